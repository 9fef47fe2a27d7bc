# Trace states are minimal whatever the zone format, and never show "#tau" (fastest traces); shortest
# traces add "#depth", 0 in the first state and 1 after the step.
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
> trace 3
> zoneFormat 0
> .
< ok
< .
> modelCheck
> E<> Proc.B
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
> setOptions
> trace 2
> .
< ok
< .
> modelCheck
> A[] Proc.A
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
> quit
