# A document that is not well-formed XML is refused, never accepted as a partial model.
> syntaxCheck
>@ ../models/malformed.xml
> .
< ok
< .
< ok
< error
< .
< -1 -1 -1 -1
< Malformed XML document.
< .
< 0
