# A refused document leaves the model accepted before in place for the simulator.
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
> newXMLSystem2
>@ ../models/uses_undeclared.xml
> .
< ok
< error
< /nta/template[1]/transition[1]/label[1].
< 1 1 1 2
< Unknown identifier: n.
< .
< 0
> getInitialState
< ok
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
