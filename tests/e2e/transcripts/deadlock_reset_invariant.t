# L0 resets y at will before moving to L1 (x <= 1), whose only edge needs y >= 1 and resets x: wherever
# y < x in L1 the guard lies beyond the invariant, a deadlock the reset must not hide. In every property
# kind; then the transitions of the L1 zone 0 <= y <= x <= 1: the loop at x == y == 1, and the one
# deadlocked piece y < x.
< ok
< .
> newXMLSystem2
>@ ../models/deadlock_reset_invariant.xml
> .
< ok
< .
< 1
< .
< t(0) x y .
< P0
< P0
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
> E<> P0.L1 and x == 1 and y == 0 and deadlock
> .
< ok
< T
< -1 0 
> modelCheck
> E<> P0.L1 and x == y and deadlock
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
> P0.L1 --> deadlock
> .
< ok
< F
< -1 0 
> modelCheck
> P0.L1 and y < x --> deadlock
> .
< ok
< T
< -1 0 
> getTransitions
> 1
> .
> 1
> 0
> 2
> .
> 2
> 1
> 0
> .
> 0
> 2
> 0
> .
> .
> .
< ok
< 1
< .
< 0
< 1
< -2
< .
< 1
< 2
< 0
< .
< 2
< 0
< 2
< .
< .
< .
< 1
< 0 3
< .
< 1
< .
< 0
< 1
< 0
< .
< 1
< 0
< 2
< .
< 1
< 2
< -2
< .
< 2
< 1
< 2
< .
< .
< .
< 1
< .
< 0
< 2
< 0
< .
< 1
< 0
< 2
< .
< 2
< 1
< 1
< .
< .
< .
< 0
< .
< .
> quit
