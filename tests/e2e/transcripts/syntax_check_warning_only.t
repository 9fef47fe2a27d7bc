# Warnings alone do not make a model faulty.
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
