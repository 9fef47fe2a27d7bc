# Fischer's protocol with two processes: mutual exclusion holds when a process enters only after x > K,
# and fails when it may enter at x == K; no state is deadlocked.
> newXMLSystem2
>@ ../models/fischer.xml
> .
> modelCheck
> A[] not (P1.cs && P2.cs)
> .
> modelCheck
> A[] not deadlock
> .
> modelCheck
> E<> P1.cs
> .
> newXMLSystem2
>@ ../models/fischer_enter_at_bound.xml
> .
> modelCheck
> A[] not (P1.cs && P2.cs)
> .
< ok
< .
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
< ok
< T
< -1 0 
< ok
< T
< -1 0 
< ok
< T
< -1 0 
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
< ok
< F
< -1 0 
