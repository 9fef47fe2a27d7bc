# Texts split by comments are read whole: the declaration after a comment declares b, the guard and the update after a comment are checked (positions within the joined text); an element inside a label refuses that label at the element's path.
< ok
< .
> syntaxCheck
>@ ../models/split_label_texts.xml
> .
< ok
< error
< /nta/template[1]/transition[1]/label[1].
< 1 10 1 20
< Unknown identifier: undeclared.
< error
< /nta/template[1]/transition[1]/label[2].
< 1 8 1 10
< Unknown identifier: zz.
< error
< /nta/template[1]/transition[2]/label[1]/b.
< -1 -1 -1 -1
< Unexpected element b.
< .
< 0
