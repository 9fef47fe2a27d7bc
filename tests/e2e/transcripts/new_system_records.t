# One error: "0" ends the reply. Warnings alone: accepted, listed before the ".".
< ok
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
> newXMLSystem2
>@ ../models/warning_only.xml
> .
< ok
< warning
< /nta/template[1]/transition[1]/label[@kind="assignment"].
< 1 1 1 6
< Expression does not have any effect.
< .
< 1
< n .
< t(0) .
< P
< P
< .
< .
