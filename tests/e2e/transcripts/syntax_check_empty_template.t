# An empty template element is counted by the reader's path (template[2]) but not by the type checker's (template[1]).
< ok
< .
> syntaxCheck
>@ ../models/empty_template_syntax.xml
> .
< ok
< error
< /nta/template[2]/transition[1]/label[1].
< 1 3 1 4
< syntax error, unexpected $end.
< .
< 0
> syntaxCheck
>@ ../models/empty_template_type.xml
> .
< ok
< error
< /nta/template[1]/location[1]/label[@kind="invariant"].
< 1 1 1 6
< Invalid invariant expression.
< .
< 0
