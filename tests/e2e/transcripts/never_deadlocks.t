# A (x <= 12) loops at 5 <= x, resetting x: no valuation is ever deadlocked, also where the guard lies
# ahead in time, so E[] not deadlock holds and A<> deadlock and A --> deadlock fail. Then the transitions
# of the initial zone x == 0 before any delay: the loop is not enabled yet, and no piece is deadlocked.
> newXMLSystem2
>@ ../models/never_deadlocks.xml
> .
> modelCheck
> A[] not deadlock
> .
> modelCheck
> E<> deadlock
> .
> modelCheck
> E[] not deadlock
> .
> modelCheck
> A<> deadlock
> .
> modelCheck
> P.A --> deadlock
> .
> modelCheck
> E[] not deadlock and x <= 12
> .
> getTransitions
> 0
> .
> 1
> 0
> 0
> .
> .
> .
> quit
< ok
< .
< ok
< .
< 1
< .
< t(0) x .
< P
< P
< .
< .
< ok
< T
< -1 0 
< ok
< F
< -1 0 
< ok
< T
< -1 0 
< ok
< F
< -1 0 
< ok
< F
< -1 0 
< ok
< T
< -1 0 
< ok
< .
