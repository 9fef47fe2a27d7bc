# Fischer's protocol with two processes: mutual exclusion holds when a process enters only after x > K,
# and fails when it may enter at x == K; no state is deadlocked. A request need not lead to the critical
# section (the process may wait for ever), but always leads to waiting (the invariant of req).
< ok
< .
> newXMLSystem2
>@ ../models/fischer.xml
> .
< ok
< .
< 1
< id .
< t(0) P1.x P2.x .
< P1
< F
< pid
< 1.
< .
< P2
< F
< pid
< 2.
< .
< .
> modelCheck
> A[] not (P1.cs && P2.cs)
> .
< ok
< T
< -1 0 
> modelCheck
> A[] not deadlock
> .
< ok
< T
< -1 0 
> modelCheck
> E<> P1.cs
> .
< ok
< T
< -1 0 
> modelCheck
> P1.req --> P1.cs
> .
< ok
< F
< -1 0 
> modelCheck
> P1.req --> P1.wait
> .
< ok
< T
< -1 0 
> newXMLSystem2
>@ ../models/fischer_enter_at_bound.xml
> .
< ok
< .
< 1
< id .
< t(0) P1.x P2.x .
< P1
< F
< pid
< 1.
< .
< P2
< F
< pid
< 2.
< .
< .
> modelCheck
> A[] not (P1.cs && P2.cs)
> .
< ok
< F
< -1 0 
