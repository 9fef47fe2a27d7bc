# The input ends inside the document: refused before any "ok", then the server ends normally.
< ok
< .
> newXMLSystem2
> <nta>
> <declaration>clock x;</declaration>
< error
< Protocol violation when receiving system
< .
