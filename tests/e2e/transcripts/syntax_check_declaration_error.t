# A syntax error in the global declarations and its recovery message share one position.
< ok
< .
> syntaxCheck
>@ ../models/declaration_syntax_error.xml
> .
< ok
< error
< /nta/declaration.
< 1 7 1 8
< syntax error, unexpected ']'.
< error
< /nta/declaration.
< 1 7 1 8
< constant expression expected.
< .
< 0
