# Each model reads its own declared constants: K bounds A's invariant and, through the
# parameter bound = K + 1, B's. B is reachable from x >= 4 only where K >= 4, so the answers
# follow the K of the model loaded last, however often the models take turns.
< ok
< .
> newXMLSystem2
>@ ../models/bounded_by_k2.xml
> .
< ok
< .
< 1
< .
< t(0) x P1.y .
< P1
< P
< bound
< K + 1.
< .
< .
> modelCheck
> E<> P1.B
> .
< ok
< F
< -1 0 
> modelCheck
> E<> P1.A && x > 3
> .
< ok
< F
< -1 0 
> modelCheck
> A[] x <= 2
> .
< ok
< T
< -1 0 
> newXMLSystem2
>@ ../models/bounded_by_k6.xml
> .
< ok
< .
< 1
< .
< t(0) x P1.y .
< P1
< P
< bound
< K + 1.
< .
< .
> modelCheck
> E<> P1.B
> .
< ok
< T
< -1 0 
> modelCheck
> E<> P1.B && P1.y > 6
> .
< ok
< T
< -1 0 
> modelCheck
> E<> P1.B && P1.y > 7
> .
< ok
< F
< -1 0 
> modelCheck
> A[] x <= 2
> .
< ok
< F
< -1 0 
> newXMLSystem2
>@ ../models/bounded_by_k2.xml
> .
< ok
< .
< 1
< .
< t(0) x P1.y .
< P1
< P
< bound
< K + 1.
< .
< .
> modelCheck
> E<> P1.A && x > 3
> .
< ok
< F
< -1 0 
> modelCheck
> A[] x <= 2
> .
< ok
< T
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
