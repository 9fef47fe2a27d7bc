# Requests that fail, three times over, each followed by one that succeeds: a constant clock bound
# beyond range in every kind of property, normal forms beyond the limit (the query, the liveness
# delay filter and the left side of leads-to), a property with a syntax error, a property fastest
# traces cannot serve, and a model whose initialiser divides by zero (the kept model stays). Run by
# the sanitizer build, the leak checker fails the transcript when any of them loses memory.
< ok
< .
> newXMLSystem2
>@ ../models/failing_in_b.xml
> .
< ok
< .
< 1
< i a[0] a[1] .
< t(0) x .
< P
< P
< .
< .
> modelCheck
> E<> x > 300000000
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> A[] x <= 300000000
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E[] x <= 300000000
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> A<> x > 300000000
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> P.A --> x > 300000000
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> x > 300000000 --> P.C
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E<> (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2)
> .
< error
< Property is too complex
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E[] (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2)
> .
< error
< Property is too complex
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) --> P.C
> .
< error
< Property is too complex
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E<> P.A &&
> .
< error
< syntax error, unexpected '\\n'
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> setOptions
> trace 3
> .
< ok
< .
> modelCheck
> E[] P.A
> .
< error
< CAUGHT EXCEPTION: Cannot use LU extrapolation for this property
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> setOptions
> trace 0
> .
< ok
< .
> newXMLSystem2
>@ ../models/initialiser_division_by_zero.xml
> .
< ok
< error
< .
< -1 -1 -1 -1
< Division by zero at line 1.
< .
< 0
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E<> P.C
> .
< ok
< T
< -1 0 
> modelCheck
> E<> x > 300000000
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> A[] x <= 300000000
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E[] x <= 300000000
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> A<> x > 300000000
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> P.A --> x > 300000000
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> x > 300000000 --> P.C
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E<> (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2)
> .
< error
< Property is too complex
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E[] (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2)
> .
< error
< Property is too complex
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) --> P.C
> .
< error
< Property is too complex
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E<> P.A &&
> .
< error
< syntax error, unexpected '\\n'
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> setOptions
> trace 3
> .
< ok
< .
> modelCheck
> E[] P.A
> .
< error
< CAUGHT EXCEPTION: Cannot use LU extrapolation for this property
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> setOptions
> trace 0
> .
< ok
< .
> newXMLSystem2
>@ ../models/initialiser_division_by_zero.xml
> .
< ok
< error
< .
< -1 -1 -1 -1
< Division by zero at line 1.
< .
< 0
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E<> P.C
> .
< ok
< T
< -1 0 
> modelCheck
> E<> x > 300000000
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> A[] x <= 300000000
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E[] x <= 300000000
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> A<> x > 300000000
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> P.A --> x > 300000000
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> x > 300000000 --> P.C
> .
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E<> (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2)
> .
< error
< Property is too complex
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E[] (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2)
> .
< error
< Property is too complex
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) && (x < 1 || x > 2) --> P.C
> .
< error
< Property is too complex
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E<> P.A &&
> .
< error
< syntax error, unexpected '\\n'
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> setOptions
> trace 3
> .
< ok
< .
> modelCheck
> E[] P.A
> .
< error
< CAUGHT EXCEPTION: Cannot use LU extrapolation for this property
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> setOptions
> trace 0
> .
< ok
< .
> newXMLSystem2
>@ ../models/initialiser_division_by_zero.xml
> .
< ok
< error
< .
< -1 -1 -1 -1
< Division by zero at line 1.
< .
< 0
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E<> P.C
> .
< ok
< T
< -1 0 
