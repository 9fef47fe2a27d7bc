# An accepted model: no records, "1", its integer variables, its clocks from the reference clock on, the process list.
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
