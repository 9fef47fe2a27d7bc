# An error reply does not end the session.
< ok
< .
> hello
< error
< hello: Unknown command
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> quit
