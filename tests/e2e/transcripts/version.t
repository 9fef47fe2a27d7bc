< ok
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> quit
