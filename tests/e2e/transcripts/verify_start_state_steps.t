# A trace is replayed from the start state only through transitions enabled there. P's edge A -> B
# is guarded by v == 0: from (A, v = 1) "getTransitions" offers nothing, and the E<> and A[] traces
# of the initial state do not replay; from (B, v = 0) the edge does not leave P's location; from
# (A, v = 0), the initial state, the trace is the initial state's. A handshake whose receiver is not
# where its edge leaves is no transition either. A refused replay answers the verdict, then the
# error; the checker is rebuilt and the server goes on.
> newXMLSystem2
>@ ../models/int_guard_step.xml
> .
> setOptions
> trace 1
> .
> modelCheck
> E<> P.B
> .
> getTransitions
> 0
> .
> .
> 1
> .
> startState
> 0
> .
> .
> 1
> .
> modelCheck
> E<> P.B
> .
> startState
> 0
> .
> .
> 1
> .
> modelCheck
> A[] P.A
> .
> startState
> 1
> .
> .
> 0
> .
> modelCheck
> E<> P.B
> .
> startState
> 0
> .
> .
> 0
> .
> modelCheck
> E<> P.B
> .
> newXMLSystem2
>@ ../models/handshake_named.xml
> .
> modelCheck
> E<> S.B && R.B
> .
> getTransitions
> 0
> 1
> .
> .
> .
> startState
> 0
> 1
> .
> .
> .
> modelCheck
> E<> S.B && R.B
> .
> startState
> 0
> 0
> .
> .
> .
> modelCheck
> E<> S.B && R.B
> .
< ok
< .
< ok
< .
< 1
< v .
< t(0) .
< P
< T
< .
< .
< ok
< .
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
< ok
< 0
< .
< .
< 1
< .
< 0
< .
< .
< ok
< .
< ok
< T
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
< .
< ok
< .
< ok
< F
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
< .
< ok
< .
< ok
< T
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
< .
< ok
< .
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
< ok
< 0
< 1
< .
< .
< .
< 0
< .
< .
< ok
< .
< ok
< T
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
< .
< ok
< .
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
