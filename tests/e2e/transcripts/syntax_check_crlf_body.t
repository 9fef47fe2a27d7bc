# A body with carriage-return line ends is received as if it had plain line breaks.
< ok
< .
> syntaxCheck
> <nta><template><name>P</name><location id="a"/><init ref="a"/></template>\r
> <system>system P;</system></nta>\r
> .\r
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
