# An error reply does not end the session.
> hello
> version
> quit
< ok
< .
< error
< hello: Unknown command
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
