# A document that is not well-formed XML is refused, never accepted as a partial model; the record names libxml2's message and line.
< ok
< .
> syntaxCheck
>@ ../models/malformed.xml
> .
< ok
< error
< .
< -1 -1 -1 -1
< Malformed XML document (line 8: Opening and ending tag mismatch: template line 4 and templat).
< .
< 0
