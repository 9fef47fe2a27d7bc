# Liveness and leads-to verdicts on Model S with trace 1: the invariant forces the move to B, where time
# passes for ever, so E[] true has the one step to B as witness and B --> A fails with the same trace.
< ok
< .
> newXMLSystem2
>@ ../models/model_s.xml
> .
< ok
< .
< 1
< i .
< t(0) x .
< Proc
< P
< .
< .
> setOptions
> trace 1
> .
< ok
< .
> modelCheck
> A<> Proc.B
> .
< ok
< T
< -1 0 
> modelCheck
> E[] Proc.A
> .
< ok
< F
< -1 0 
> modelCheck
> E[] true
> .
< ok
< T
< 1 0
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 10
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
< .
< 1
< .
< .
> modelCheck
> Proc.A --> Proc.B
> .
< ok
< T
< -1 0 
> modelCheck
> Proc.B --> Proc.A
> .
< ok
< F
< 1 0
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 10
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
< .
< 1
< .
< .
