# Words not in the table, exactly as read, are refused and the loop goes on.
< ok
< .
> Quit
< error
< Quit: Unknown command
< .
> quit 
< error
< quit : Unknown command
< .
> quit\r
< error
< quit\r: Unknown command
< .
> qui
< error
< qui: Unknown command
< .
> .
< error
< .: Unknown command
< .
# Only the first 18 characters of a command line are kept.
> versionversionversionversion
< error
< versionversionvers: Unknown command
< .
> syntaxcheck
< error
< syntaxcheck: Unknown command
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
