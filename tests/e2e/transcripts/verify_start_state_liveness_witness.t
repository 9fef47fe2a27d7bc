# Liveness traces replayed from a start state are sent only where they are witnesses. P: A -> B
# resets x, B has the invariant x <= 2, B -> C sets v = 1. From the initial state each trace is the
# one state A, which delays for ever with v == 0 and not in C. From B (x = 0, v = 0) that replay is
# the one state B: time stops there at x = 2 and B -> C is enabled, so it neither delays for ever
# nor is a dead end, and it holds no P.A for the leads-to: each answers its verdict, then the error.
# A failed replay leaves the initial state as the start of the traces after it: the E[] that follows
# without startState gets the initial state's trace. From A with x >= 5 all three are witnesses.
< ok
< .
> newXMLSystem2
>@ ../models/bounded_stay_then_exit.xml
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
> A<> v == 1
> .
< ok
< F
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> modelCheck
> E[] v == 0
> .
< ok
< T
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> modelCheck
> P.A --> P.C
> .
< ok
< F
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> startState
> 1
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
> A<> v == 1
> .
< ok
< F
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
< .
> modelCheck
> E[] v == 0
> .
< ok
< T
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> startState
> 1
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
> E[] v == 0
> .
< ok
< T
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
< .
> startState
> 1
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
> P.A --> P.C
> .
< ok
< F
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
< .
> startState
> 0
> .
> 0
> 1
> -10
> .
> .
> 0
> .
< ok
< .
> modelCheck
> A<> v == 1
> .
< ok
< F
< 0 0
< 0
< .
< 0
< 1
< -10
< .
< .
< 0
< .
< .
> modelCheck
> E[] v == 0
> .
< ok
< T
< 0 0
< 0
< .
< 0
< 1
< -10
< .
< .
< 0
< .
< .
> modelCheck
> P.A --> P.C
> .
< ok
< F
< 0 0
< 0
< .
< 0
< 1
< -10
< .
< .
< 0
< .
< .
