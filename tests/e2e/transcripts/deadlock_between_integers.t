# The L1 of deadlock_reset_invariant gains an edge at exactly x == 1 && y == 0 into L2, which loops: now
# every valuation of L1 whose clocks are both integers can move, and the deadlocks (y < x) lie between
# them. In every property kind; then the transitions of the L1 zone 0 <= y <= x <= 1 (the loop at
# x == y == 1, the edge to L2 at x == 1, y == 0) and its deadlocked pieces, y < x without that point.
< ok
< .
> newXMLSystem2
>@ ../models/deadlock_between_integers.xml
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
> E<> deadlock and (x == 0 or x == 1) and (y == 0 or y == 1)
> .
< ok
< F
< -1 0 
> modelCheck
> E<> P0.L1 and x == 1 and deadlock
> .
< ok
< T
< -1 0 
> modelCheck
> E<> P0.L1 and y == 0 and deadlock
> .
< ok
< T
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
> P0.L1 and y < x --> deadlock or P0.L2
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
< 1
< -2
< .
< 1
< 2
< 2
< .
< 2
< 0
< 0
< .
< .
< .
< 1
< 0 4
< .
< 2
< .
< 0
< 1
< -2
< .
< 1
< 2
< 2
< .
< 2
< 1
< -2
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
< 3
< .
< 2
< 1
< 1
< .
< .
< .
< 0
< .
< 1
< .
< 0
< 1
< -2
< .
< 0
< 2
< 1
< .
< 1
< 0
< 2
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
