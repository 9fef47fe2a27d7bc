# Liveness and leads-to verdicts on Model S with trace 1: the invariant forces the move to B, where time
# passes for ever, so E[] true has the one step to B as witness and B --> A fails with the same trace.
> newXMLSystem2
>@ ../models/model_s.xml
> .
> setOptions
> trace 1
> .
> modelCheck
> A<> Proc.B
> .
> modelCheck
> E[] Proc.A
> .
> modelCheck
> E[] true
> .
> modelCheck
> Proc.A --> Proc.B
> .
> modelCheck
> Proc.B --> Proc.A
> .
< ok
< .
< ok
< .
< 1
< i .
< t(0) x .
< Proc
< P
< .
< .
< ok
< .
< ok
< T
< -1 0 
< ok
< F
< -1 0 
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
< ok
< T
< -1 0 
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
