# Two 64-character names that differ only in their last character are cut to one variable: each occurrence is warned about at its place, and the model is still accepted.
< ok
< .
> syntaxCheck
>@ ../models/long_identifiers.xml
> .
< ok
< warning
< /nta/declaration.
< 1 5 1 69
< Identifier longer than 63 characters is cut.
< warning
< /nta/template[1]/transition[1]/label[1].
< 1 1 1 65
< Identifier longer than 63 characters is cut.
< .
< 1
< .
< .
< P
< P
< .
< .
