# A body with carriage-return line ends is received as if it had plain line breaks.
> syntaxCheck
> <nta><template><name>P</name><location id="a"/><init ref="a"/></template>\r
> <system>system P;</system></nta>\r
> .\r
> version
< ok
< .
< ok
< .
< 1
< .
< .
< P
< P
< .
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
