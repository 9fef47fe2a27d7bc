# The input ends inside the document: refused before any "ok", then the server ends normally.
< ok
< .
> syntaxCheck
> <?xml version="1.0" encoding="utf-8"?>
> <nta>
< error
< Protocol violation when receiving system
< .
