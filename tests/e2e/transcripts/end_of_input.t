# The end of input after a reply ends the server with status 0, also without a last line break.
< ok
< .
>| version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
