# Atoms that cannot be evaluated count as false in the states where they fail, for every kind of
# property: in failing_in_b.xml a[i] == 0 holds in A and C and fails in B (i is -1 there), a[i] != 0
# holds nowhere, and every run goes A, B, C and then delays for ever in C. A negated search (A[], A<>,
# the right side of leads-to) counts the negated atom as true where it fails, so A[] a[i] == 0 fails
# in B and A<> a[i] != 0 fails on the run that waits in C. A constant clock bound beyond 2^28 - 1 is
# refused before the search by every kind; 2^28 - 1 itself is taken. Counterexamples and witnesses
# of these properties replay into traces.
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
> E<> i / 0 == 1
> .
< ok
< F
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E<> a[i] == 0
> .
< ok
< T
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> A[] a[i] == 0
> .
< ok
< F
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> A[] (x > 5 || a[i] == 0)
> .
< ok
< F
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E[] a[i] == 0
> .
< ok
< F
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E[] (x <= 3 || a[i] == 0)
> .
< ok
< T
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> A<> a[i] != 0
> .
< ok
< F
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> A<> (x > 5 && a[i] == 0)
> .
< ok
< T
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> P.A --> a[i] != 0
> .
< ok
< F
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> P.B --> a[i] == 0
> .
< ok
< T
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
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
> E<> x > 268435455
> .
< ok
< T
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> setOptions
> trace 1
> .
< ok
< .
> modelCheck
> E<> a[i] == 0
> .
< ok
< T
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 4
< .
< .
< 0
< 0
< 0
< .
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> A[] (x > 5 || a[i] == 0)
> .
< ok
< F
< 1 0
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 4
< .
< .
< 0
< 0
< 0
< .
< 1
< 0 1
< .
< 1
< .
< 0
< 1
< 0
< .
< 1
< 0
< 6
< .
< .
< -1
< 0
< 0
< .
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> A<> a[i] != 0
> .
< ok
< F
< 2 0
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 4
< .
< .
< 0
< 0
< 0
< .
< 1
< 0 1
< .
< 1
< .
< 0
< 1
< 0
< .
< 1
< 0
< 6
< .
< .
< -1
< 0
< 0
< .
< 1
< 0 2
< .
< 2
< .
< 0
< 1
< -2
< .
< .
< 1
< 0
< 0
< .
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> P.A --> a[i] != 0
> .
< ok
< F
< 2 0
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 4
< .
< .
< 0
< 0
< 0
< .
< 1
< 0 1
< .
< 1
< .
< 0
< 1
< 0
< .
< 1
< 0
< 6
< .
< .
< -1
< 0
< 0
< .
< 1
< 0 2
< .
< 2
< .
< 0
< 1
< -2
< .
< .
< 1
< 0
< 0
< .
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
