# A liveness trace whose cycle does not close from the start state is refused. P stays in A
# (x <= 1) by a loop at x >= 1 that resets x and sets v = 0. From the initial state (v = 0) the
# E[], A<> and leads-to traces are that one-step cycle. From A with x = 0, v = 1 the replayed
# round ends with v = 0 while its loop start has v = 1 (and v == 0 fails in the first state): each
# answers its verdict, then the error. From A with x = 1, v = 0 the cycle closes: all three are sent.
< ok
< .
> newXMLSystem2
>@ ../models/loop_clears_v.xml
> .
< ok
< .
< 1
< v .
< t(0) x .
< P
< T
< .
< .
> setOptions
> trace 1
> .
< ok
< .
> modelCheck
> E[] P.A
> .
< ok
< T
< 1 1
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 2
< .
< .
< 0
< .
< 1
< 0 1
< .
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 2
< .
< .
< 0
< .
< .
> modelCheck
> A<> v == 1
> .
< ok
< F
< 1 1
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 2
< .
< .
< 0
< .
< 1
< 0 1
< .
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 2
< .
< .
< 0
< .
< .
> modelCheck
> P.A --> v == 1
> .
< ok
< F
< 1 1
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 2
< .
< .
< 0
< .
< 1
< 0 1
< .
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 2
< .
< .
< 0
< .
< .
> startState
> 0
> .
> 1
> 0
> 0
> .
> .
> 1
> .
< ok
< .
> modelCheck
> E[] P.A
> .
< ok
< T
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
< .
> startState
> 0
> .
> 1
> 0
> 0
> .
> .
> 1
> .
< ok
< .
> modelCheck
> A<> v == 1
> .
< ok
< F
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
< .
> startState
> 0
> .
> 1
> 0
> 0
> .
> .
> 1
> .
< ok
< .
> modelCheck
> P.A --> v == 1
> .
< ok
< F
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
< .
> startState
> 0
> .
> 1
> 0
> 2
> .
> 0
> 1
> -2
> .
> .
> 0
> .
< ok
< .
> modelCheck
> E[] P.A
> .
< ok
< T
< 1 1
< 0
< .
< 0
< 1
< -2
< .
< 1
< 0
< 2
< .
< .
< 0
< .
< 1
< 0 1
< .
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 2
< .
< .
< 0
< .
< .
> modelCheck
> A<> v == 1
> .
< ok
< F
< 1 1
< 0
< .
< 0
< 1
< -2
< .
< 1
< 0
< 2
< .
< .
< 0
< .
< 1
< 0 1
< .
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 2
< .
< .
< 0
< .
< .
> modelCheck
> P.A --> v == 1
> .
< ok
< F
< 1 1
< 0
< .
< 0
< 1
< -2
< .
< 1
< 0
< 2
< .
< .
< 0
< .
< 1
< 0 1
< .
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 2
< .
< .
< 0
< .
< .
