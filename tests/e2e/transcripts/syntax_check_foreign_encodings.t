# A document in an encoding that libxml2 reads only through the C library's converters is refused
# with libxml2's own record, before any converter is looked for: the statically linked server opens
# no file for it. UTF-8, UTF-16, ISO-8859-1 and ASCII are read as before.
< ok
< .
> syntaxCheck
> <?xml version="1.0" encoding="ISO-2022-JP"?>
> <nta><declaration>int x;</declaration><template><name>P</name><location id="a"/><init ref="a"/></template><system>system P;</system></nta>
> .
< ok
< error
< .
< -1 -1 -1 -1
< Malformed XML document (line 1: Unsupported encoding ISO-2022-JP).
< .
< 0
> newXMLSystem2
> <?xml version="1.0"
>   encoding='latin1'?>
> <nta><declaration>int x;</declaration><template><name>P</name><location id="a"/><init ref="a"/></template><system>system P;</system></nta>
> .
< ok
< error
< .
< -1 -1 -1 -1
< Malformed XML document (line 2: Unsupported encoding latin1).
< .
< 0
> syntaxCheck
> <?xml version="1.0" encoding="iso-8859-1"?>
> <nta><declaration>int x;</declaration><template><name>P</name><location id="a"/><init ref="a"/></template><system>system P;</system></nta>
> .
< ok
< .
< 1
< .
< .
< P
< P
< .
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
