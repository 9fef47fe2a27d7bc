# Nothing is kept between two checks: the second model does not see the first one's declarations.
< ok
< .
> syntaxCheck
>@ ../models/warning_only.xml
> .
< ok
< warning
< /nta/template[1]/transition[1]/label[@kind="assignment"].
< 1 1 1 6
< Expression does not have any effect.
< .
< 1
< .
< .
< P
< P
< .
< .
> syntaxCheck
>@ ../models/uses_undeclared.xml
> .
< ok
< error
< /nta/template[1]/transition[1]/label[1].
< 1 1 1 2
< Unknown identifier: n.
< .
< 0
