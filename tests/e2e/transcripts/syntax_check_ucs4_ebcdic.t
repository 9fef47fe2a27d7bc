# UCS-4 in either byte order and EBCDIC without a declaration (which libxml2 would take for bytes
# without markup) are refused by their encoding's name before anything of them is read.
< ok
< .
> syntaxCheck
>@ ../models/ucs4be_declared.xml
>
> .
< ok
< error
< .
< -1 -1 -1 -1
< Malformed XML document (line 1: Unsupported encoding ISO-10646-UCS-4).
< .
< 0
> syntaxCheck
>@ ../models/ucs4le_declared.xml
>
> .
< ok
< error
< .
< -1 -1 -1 -1
< Malformed XML document (line 1: Unsupported encoding ISO-10646-UCS-4).
< .
< 0
> newXMLSystem2
>@ ../models/ebcdic_undeclared.xml
>
> .
< ok
< error
< .
< -1 -1 -1 -1
< Malformed XML document (line 1: Unsupported encoding EBCDIC).
< .
< 0
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
