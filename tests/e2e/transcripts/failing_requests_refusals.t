# Requests that fail, three times over, each followed by one that succeeds: a constant clock bound
# beyond range in every kind of property, normal forms beyond the limit (the query, the liveness
# delay filter and the left side of leads-to), a property with a syntax error, a property fastest
# traces cannot serve, and a model whose initialiser divides by zero (the kept model stays). Run by
# the sanitizer build, the leak checker fails the transcript when any of them loses memory.
> newXMLSystem2
>@ ../models/failing_in_b.xml
> .
> modelCheck
> E<> x > 300000000
> .
> version
> modelCheck
> A[] x <= 300000000
> .
> version
> modelCheck
> E[] x <= 300000000
> .
> version
> modelCheck
> A<> x > 300000000
> .
> version
> modelCheck
> P.A --> x > 300000000
> .
> version
> modelCheck
> x > 300000000 --> P.C
> .
> version
> modelCheck
> E<> (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2)
> .
> version
> modelCheck
> E[] (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2)
> .
> version
> modelCheck
> (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) --> P.C
> .
> version
> modelCheck
> E<> P.A &&
> .
> version
> setOptions
> trace 3
> .
> modelCheck
> E[] P.A
> .
> version
> setOptions
> trace 0
> .
> newXMLSystem2
>@ ../models/initialiser_division_by_zero.xml
> .
> version
> modelCheck
> E<> P.C
> .
> modelCheck
> E<> x > 300000000
> .
> version
> modelCheck
> A[] x <= 300000000
> .
> version
> modelCheck
> E[] x <= 300000000
> .
> version
> modelCheck
> A<> x > 300000000
> .
> version
> modelCheck
> P.A --> x > 300000000
> .
> version
> modelCheck
> x > 300000000 --> P.C
> .
> version
> modelCheck
> E<> (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2)
> .
> version
> modelCheck
> E[] (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2)
> .
> version
> modelCheck
> (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) --> P.C
> .
> version
> modelCheck
> E<> P.A &&
> .
> version
> setOptions
> trace 3
> .
> modelCheck
> E[] P.A
> .
> version
> setOptions
> trace 0
> .
> newXMLSystem2
>@ ../models/initialiser_division_by_zero.xml
> .
> version
> modelCheck
> E<> P.C
> .
> modelCheck
> E<> x > 300000000
> .
> version
> modelCheck
> A[] x <= 300000000
> .
> version
> modelCheck
> E[] x <= 300000000
> .
> version
> modelCheck
> A<> x > 300000000
> .
> version
> modelCheck
> P.A --> x > 300000000
> .
> version
> modelCheck
> x > 300000000 --> P.C
> .
> version
> modelCheck
> E<> (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2)
> .
> version
> modelCheck
> E[] (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2)
> .
> version
> modelCheck
> (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) --> P.C
> .
> version
> modelCheck
> E<> P.A &&
> .
> version
> setOptions
> trace 3
> .
> modelCheck
> E[] P.A
> .
> version
> setOptions
> trace 0
> .
> newXMLSystem2
>@ ../models/initialiser_division_by_zero.xml
> .
> version
> modelCheck
> E<> P.C
> .
< ok
< .
< ok
< .
< 1
< i a[0] a[1] .
< t(0) x .
< P
< P
< .
< .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< Property is too complex
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< Property is too complex
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< Property is too complex
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< syntax error, unexpected '\\n'
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< .
< error
< CAUGHT EXCEPTION: Cannot use LU extrapolation for this property
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< .
< ok
< error
< .
< -1 -1 -1 -1
< Division by zero at line 1.
< .
< 0
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< T
< -1 0 
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< Property is too complex
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< Property is too complex
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< Property is too complex
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< syntax error, unexpected '\\n'
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< .
< error
< CAUGHT EXCEPTION: Cannot use LU extrapolation for this property
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< .
< ok
< error
< .
< -1 -1 -1 -1
< Division by zero at line 1.
< .
< 0
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< T
< -1 0 
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< Property is too complex
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< Property is too complex
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< Property is too complex
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< error
< syntax error, unexpected '\\n'
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< .
< error
< CAUGHT EXCEPTION: Cannot use LU extrapolation for this property
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< .
< ok
< error
< .
< -1 -1 -1 -1
< Division by zero at line 1.
< .
< 0
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< T
< -1 0 
