# Type checker paths: templates, locations and transitions numbered from 1, local declarations and function bodies, parameters, labels by kind, the instantiation; a message ending in a full stop has it doubled.
< ok
< .
> syntaxCheck
>@ ../models/checker_paths.xml
> .
< ok
< error
< /nta/declaration.
< 1 48 1 49
< Initialiser is out of range.
< error
< /nta/template[2]/declaration.
< 1 14 1 15
< Initialiser is out of range.
< error
< /nta/template[2]/declaration.
< 3 7 3 12
< Boolean expected here.
< error
< /nta/template[2]/location[2]/label[@kind="invariant"].
< 1 1 1 6
< Invalid invariant expression.
< error
< /nta/template[2]/transition[2]/label[@kind="synchronisation"].
< 1 1 1 3
< Clock guards are not allowed on broadcast receivers...
< error
< /nta/template[2]/transition[3]/label[@kind="guard"].
< 1 1 1 15
< Invalid guard.
< error
< /nta/template[3]/parameter.
< 1 7 1 8
< Constant expression expected.
< error
< /nta/instantiation.
< 1 7 1 8
< Range of argument does not match range of formal parameter.
< error
< /nta/instantiation.
< 1 10 1 11
< Incompatible argument.
< warning
< /nta/template[2]/transition[3]/label[@kind="assignment"].
< 1 1 1 6
< Expression does not have any effect.
< .
< 0
