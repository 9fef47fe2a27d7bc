# A waits up to x == 3000 and moves to the urgent B, which leaves for C only at x == k, k = 1 to 2100: the
# deadlocked part of B needs a diagram node of 4201 intervals, more than a node chunk holds. The request
# fails with the caught exception naming the cause, nothing reaches standard error, and the server goes
# on: the next request is answered by a new model checker.
< ok
< .
> newXMLSystem2
>@ ../models/deadlock_node_too_large.xml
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
> E<> deadlock
> .
< error
< CAUGHT EXCEPTION: Clock difference diagram needs a node of more than 4094 intervals
< .
> modelCheck
> E<> P.C
> .
< ok
< T
< -1 0 
> modelCheck
> A[] not deadlock
> .
< error
< CAUGHT EXCEPTION: Clock difference diagram needs a node of more than 4094 intervals
< .
> modelCheck
> E<> P.B and x == 2100
> .
< ok
< T
< -1 0 
> quit
