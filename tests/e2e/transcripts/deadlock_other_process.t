# P0 enters L1 (x <= 0) resetting x and stays: time stops for everybody. P1 leaves its L1 only when y >= 1,
# resetting x: with P0 in L1, P1 in L1 is deadlocked while y < 1, though its guard lies ahead in time. In
# every property kind; then the transitions of that state with y up to 3: P1 moves for y >= 1, and the
# deadlocked piece is y < 1.
< ok
< .
> newXMLSystem2
>@ ../models/deadlock_other_process.xml
> .
< ok
< .
< 1
< .
< t(0) x y .
< P0
< P0
< .
< P1
< P1
< .
< .
> modelCheck
> E<> deadlock
> .
< ok
< T
< -1 0 
> modelCheck
> A[] not deadlock
> .
< ok
< F
< -1 0 
> modelCheck
> E<> P0.L1 and P1.L1 and y >= 1 and deadlock
> .
< ok
< F
< -1 0 
> modelCheck
> E<> P0.L1 and P1.L0 and deadlock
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
> P0.L1 and P1.L1 and y < 1 --> deadlock
> .
< ok
< T
< -1 0 
> getTransitions
> 1
> 1
> .
> 1
> 0
> 0
> .
> 2
> 0
> 6
> .
> .
> .
< ok
< 1
< 1
< .
< 0
< 1
< 0
< .
< 0
< 2
< -2
< .
< 1
< 0
< 0
< .
< 2
< 0
< 6
< .
< .
< .
< 1
< 1 2
< .
< 1
< 0
< .
< 0
< 1
< 0
< .
< 0
< 2
< -2
< .
< 1
< 0
< 0
< .
< 2
< 0
< 6
< .
< .
< .
< 1
< 1
< .
< 0
< 1
< 0
< .
< 0
< 2
< 0
< .
< 1
< 0
< 0
< .
< 2
< 0
< 3
< .
< .
< .
< 0
< .
< .
> quit
