# An element the reader does not know abandons the document with an error.
> syntaxCheck
>@ ../models/unknown_element.xml
> .
< ok
< .
< ok
< error
< /nta/template[1]/init.
< -1 -1 -1 -1
< Unknown element branchpoint.
< .
< 0
