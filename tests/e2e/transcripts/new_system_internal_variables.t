# Shortest traces add "#depth"; fastest traces add "#tau", which is never listed; bit 4 of the representation adds "#passed mode" after "#depth".
< ok
< .
> setOptions
> trace 2
> .
< ok
< .
> newXMLSystem2
>@ ../models/model_s.xml
> .
< ok
< .
< 1
< i #depth .
< t(0) x .
< Proc
< P
< .
< .
> setOptions
> trace 3
> .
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
> trace 2
> representation 16
> .
< ok
< .
> newXMLSystem2
>@ ../models/model_s.xml
> .
< ok
< .
< 1
< i #depth #passed mode .
< t(0) x .
< Proc
< P
< .
< .
