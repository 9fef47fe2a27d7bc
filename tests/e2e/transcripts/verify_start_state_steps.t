# A trace is replayed from the start state only through transitions enabled there. P's edge A -> B
# is guarded by v == 0: from (A, v = 1) "getTransitions" offers nothing, and the E<> and A[] traces
# of the initial state do not replay; from (B, v = 0) the edge does not leave P's location; from
# (A, v = 0), the initial state, the trace is the initial state's. A handshake whose receiver is not
# where its edge leaves is no transition either. A refused replay answers the verdict, then the
# error; the checker is rebuilt and the server goes on.
< ok
< .
> newXMLSystem2
>@ ../models/int_guard_step.xml
> .
< ok
< .
< 1
< v .
< t(0) .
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
> E<> P.B
> .
< ok
< T
< 1 0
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
< .
< 0
< .
< .
> getTransitions
> 0
> .
> .
> 1
> .
< ok
< 0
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
> E<> P.B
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
> A[] P.A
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
> E<> P.B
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
> 0
> .
< ok
< .
> modelCheck
> E<> P.B
> .
< ok
< T
< 1 0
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
< .
< 0
< .
< .
> newXMLSystem2
>@ ../models/handshake_named.xml
> .
< ok
< .
< 1
< .
< t(0) .
< S
< Sender
< .
< R
< Receiver
< .
< .
> modelCheck
> E<> S.B && R.B
> .
< ok
< T
< 1 0
< 0
< 0
< .
< .
< .
< 2
< 0 1
< 1 1
< .
< 1
< 1
< .
< .
< .
< .
> getTransitions
> 0
> 1
> .
> .
> .
< ok
< 0
< 1
< .
< .
< .
< 0
< .
< .
> startState
> 0
> 1
> .
> .
> .
< ok
< .
> modelCheck
> E<> S.B && R.B
> .
< ok
< T
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
< .
> startState
> 0
> 0
> .
> .
> .
< ok
< .
> modelCheck
> E<> S.B && R.B
> .
< ok
< T
< 1 0
< 0
< 0
< .
< .
< .
< 2
< 0 1
< 1 1
< .
< 1
< 1
< .
< .
< .
< .
