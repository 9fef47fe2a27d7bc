# Positions count bytes within the decoded label text: entities, CDATA merged with the text around it, a tab, a second line; a comment is skipped and the text goes on after it. Syntax errors keep the type checker from running (the invariant x >= 3 is not reported).
< ok
< .
> syntaxCheck
>@ ../models/label_text_positions.xml
> .
< ok
< error
< /nta/template[1]/location[1]/label[1].
< 1 14 1 15
< syntax error, unexpected $end.
< error
< /nta/template[1]/transition[1]/label[2].
< 1 10 1 11
< syntax error, unexpected T_LT.
< error
< /nta/template[1]/transition[1]/label[3].
< 2 7 2 8
< syntax error, unexpected T_ASSIGNMENT.
< error
< /nta/template[1]/transition[2]/label[1].
< 1 11 1 12
< syntax error, unexpected T_GT.
< error
< /nta/template[1]/transition[2]/label[2].
< 1 6 1 7
< syntax error, unexpected T_ASSIGNMENT.
< error
< /nta/template[1]/transition[2]/label[3].
< 1 5 1 6
< syntax error, unexpected ')'.
< error
< /nta/template[1]/transition[2]/label[3].
< 1 5 1 6
< '!' or '?' expected.
< .
< 0
