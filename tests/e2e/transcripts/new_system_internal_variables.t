# Shortest traces add "#depth"; fastest traces add "#tau", which is never listed; bit 4 of the representation adds "#passed mode" after "#depth".
> setOptions
> trace 2
> .
> newXMLSystem2
>@ ../models/model_s.xml
> .
> setOptions
> trace 3
> .
> newXMLSystem2
>@ ../models/model_s.xml
> .
> setOptions
> trace 2
> representation 16
> .
> newXMLSystem2
>@ ../models/model_s.xml
> .
< ok
< .
< ok
< .
< ok
< .
< 1
< i #depth .
< t(0) x .
< Proc
< P
< .
< .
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
< .
< 1
< i #depth #passed mode .
< t(0) x .
< Proc
< P
< .
< .
