# An element the reader does not know abandons the document with an error.
< ok
< .
> syntaxCheck
>@ ../models/unknown_element.xml
> .
< ok
< error
< /nta/template[1]/init.
< -1 -1 -1 -1
< Unknown element branchpoint.
< .
< 0
