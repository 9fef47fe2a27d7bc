# The input ends inside the document: refused before any "ok", then the server ends normally.
> newXMLSystem2
> <nta>
> <declaration>clock x;</declaration>
< ok
< .
< error
< Protocol violation when receiving system
< .
