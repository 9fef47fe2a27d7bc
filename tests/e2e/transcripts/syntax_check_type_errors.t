# Type errors carry the checker's paths (labels named by kind); the warning comes after the errors.
< ok
< .
> syntaxCheck
>@ ../models/type_errors.xml
> .
< ok
< error
< /nta/template[1]/location[1]/label[@kind="invariant"].
< 1 1 1 7
< Invalid invariant expression.
< error
< /nta/template[1]/transition[1]/label[@kind="guard"].
< 1 1 1 2
< Invalid guard.
< warning
< /nta/template[1]/transition[1]/label[@kind="assignment"].
< 1 1 1 6
< Expression does not have any effect.
< .
< 0
