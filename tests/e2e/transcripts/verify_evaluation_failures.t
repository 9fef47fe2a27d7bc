# Atoms that cannot be evaluated count as false in the states where they fail, for every kind of
# property: in failing_in_b.xml a[i] == 0 holds in A and C and fails in B (i is -1 there), a[i] != 0
# holds nowhere, and every run goes A, B, C and then delays for ever in C. A negated search (A[], A<>,
# the right side of leads-to) counts the negated atom as true where it fails, so A[] a[i] == 0 fails
# in B and A<> a[i] != 0 fails on the run that waits in C. A constant clock bound beyond 2^28 - 1 is
# refused before the search by every kind; 2^28 - 1 itself is taken. Counterexamples and witnesses
# of these properties replay into traces.
> newXMLSystem2
>@ ../models/failing_in_b.xml
> .
> modelCheck
> E<> i / 0 == 1
> .
> version
> modelCheck
> E<> a[i] == 0
> .
> version
> modelCheck
> A[] a[i] == 0
> .
> version
> modelCheck
> A[] (x > 5 || a[i] == 0)
> .
> version
> modelCheck
> E[] a[i] == 0
> .
> version
> modelCheck
> E[] (x <= 3 || a[i] == 0)
> .
> version
> modelCheck
> A<> a[i] != 0
> .
> version
> modelCheck
> A<> (x > 5 && a[i] == 0)
> .
> version
> modelCheck
> P.A --> a[i] != 0
> .
> version
> modelCheck
> P.B --> a[i] == 0
> .
> version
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
> E<> x > 268435455
> .
> version
> setOptions
> trace 1
> .
> modelCheck
> E<> a[i] == 0
> .
> version
> modelCheck
> A[] (x > 5 || a[i] == 0)
> .
> version
> modelCheck
> A<> a[i] != 0
> .
> version
> modelCheck
> P.A --> a[i] != 0
> .
> version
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
< ok
< F
< -1 0 
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< T
< -1 0 
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< F
< -1 0 
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< F
< -1 0 
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< F
< -1 0 
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< T
< -1 0 
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< F
< -1 0 
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< T
< -1 0 
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< F
< -1 0 
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< T
< -1 0 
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
< ok
< T
< -1 0 
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< .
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
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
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
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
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
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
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
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
