# Liveness witnesses and counterexamples replay only through enabled transitions, in their tail and in
# their cycle. P leaves C for A (x <= 1) resetting x, and loops in A by an edge guarded by v == 0
# that resets x: the E[], A<> and leads-to traces are the tail C -> A and the cycle A -> A. From
# (C, v = 1) the tail replays but the cycle's loop is disabled ("getTransitions" in A offers nothing);
# from (A, v = 0) the tail's edge does not leave P's location. Each answers its verdict, then the error.
# From the initial state given as the start, all three traces are the initial state's.
< ok
< .
> newXMLSystem2
>@ ../models/guarded_loop.xml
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
> E[] x <= 1
> .
< ok
< T
< 2 1
< 0
< .
< 0
< 1
< 0
< .
< .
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
< 2
< .
< .
< 0
< .
< 1
< 0 2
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
< .
< 0
< .
< .
> modelCheck
> A<> x > 1
> .
< ok
< F
< 2 1
< 0
< .
< 0
< 1
< 0
< .
< .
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
< 2
< .
< .
< 0
< .
< 1
< 0 2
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
< .
< 0
< .
< .
> modelCheck
> P.C --> x > 1
> .
< ok
< F
< 2 1
< 0
< .
< 0
< 1
< 0
< .
< .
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
< 2
< .
< .
< 0
< .
< 1
< 0 2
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
< .
< 0
< .
< .
> getTransitions
> 1
> .
> 1
> 0
> 2
> .
> .
> 1
> .
< ok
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
< .
< 1
< .
< 0
< .
< .
> startState
> 0
> .
> .
> 1
> .
< ok
< .
> modelCheck
> E[] x <= 1
> .
< ok
< T
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
< .
> startState
> 0
> .
> .
> 1
> .
< ok
< .
> modelCheck
> A<> x > 1
> .
< ok
< F
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
< .
> startState
> 0
> .
> .
> 1
> .
< ok
< .
> modelCheck
> P.C --> x > 1
> .
< ok
< F
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
< .
> startState
> 1
> .
> .
> 0
> .
< ok
< .
> modelCheck
> E[] x <= 1
> .
< ok
< T
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
< .
> startState
> 1
> .
> .
> 0
> .
< ok
< .
> modelCheck
> A<> x > 1
> .
< ok
< F
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
< .
> startState
> 1
> .
> .
> 0
> .
< ok
< .
> modelCheck
> P.C --> x > 1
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
> 0
> .
< ok
< .
> modelCheck
> E[] x <= 1
> .
< ok
< T
< 2 1
< 0
< .
< 0
< 1
< 0
< .
< .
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
< 2
< .
< .
< 0
< .
< 1
< 0 2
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
< .
< 0
< .
< .
> modelCheck
> A<> x > 1
> .
< ok
< F
< 2 1
< 0
< .
< 0
< 1
< 0
< .
< .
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
< 2
< .
< .
< 0
< .
< 1
< 0 2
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
< .
< 0
< .
< .
> modelCheck
> P.C --> x > 1
> .
< ok
< F
< 2 1
< 0
< .
< 0
< 1
< 0
< .
< .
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
< 2
< .
< .
< 0
< .
< 1
< 0 2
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
< .
< 0
< .
< .
