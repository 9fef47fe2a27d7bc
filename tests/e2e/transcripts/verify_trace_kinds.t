# Trace states are minimal whatever the zone format, and never show "#tau" (fastest traces); shortest
# traces add "#depth", 0 in the first state and 1 after the step.
> newXMLSystem2
>@ ../models/model_s.xml
> .
> setOptions
> trace 3
> zoneFormat 0
> .
> modelCheck
> E<> Proc.B
> .
> setOptions
> trace 2
> .
> modelCheck
> A[] Proc.A
> .
> quit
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
< .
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
< 1
< .
< .
