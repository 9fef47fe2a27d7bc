# Syntax errors in each kind of transition label and in an invariant, each with the reader's path and the position within its label.
< ok
< .
> syntaxCheck
>@ ../models/label_syntax_errors.xml
> .
< ok
< error
< /nta/template[1]/location[1]/label[1].
< 1 5 1 6
< syntax error, unexpected $end.
< error
< /nta/template[1]/transition[1]/label[1].
< 1 10 1 11
< syntax error, unexpected $end.
< error
< /nta/template[1]/transition[1]/label[2].
< 1 5 1 6
< syntax error, unexpected T_GT.
< error
< /nta/template[1]/transition[1]/label[3].
< 1 3 1 4
< syntax error, unexpected T_EXCLAM, expecting $end.
< error
< /nta/template[1]/transition[1]/label[4].
< 1 5 1 6
< syntax error, unexpected T_ASSIGNMENT.
< .
< 0
