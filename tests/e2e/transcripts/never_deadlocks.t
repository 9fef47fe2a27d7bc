# A (x <= 12) loops at 5 <= x, resetting x: no valuation is ever deadlocked, also where the guard lies
# ahead in time, so E[] not deadlock holds and A<> deadlock and A --> deadlock fail. Then the transitions
# of the initial zone x == 0 before any delay: the loop is not enabled yet, and no piece is deadlocked.
< ok
< .
> newXMLSystem2
>@ ../models/never_deadlocks.xml
> .
< ok
< .
< 1
< .
< t(0) x .
< P
< P
< .
< .
> modelCheck
> A[] not deadlock
> .
< ok
< T
< -1 0 
> modelCheck
> E<> deadlock
> .
< ok
< F
< -1 0 
> modelCheck
> E[] not deadlock
> .
< ok
< T
< -1 0 
> modelCheck
> A<> deadlock
> .
< ok
< F
< -1 0 
> modelCheck
> P.A --> deadlock
> .
< ok
< F
< -1 0 
> modelCheck
> E[] not deadlock and x <= 12
> .
< ok
< T
< -1 0 
> getTransitions
> 0
> .
> 1
> 0
> 0
> .
> .
> .
< ok
< .
> quit
