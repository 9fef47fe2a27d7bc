# Words not in the table, exactly as read, are refused and the loop goes on.
> Quit
> quit 
> quit\r
> qui
> .
> versionversionversionversion
> syntaxcheck
> version
< ok
< .
< error
< Quit: Unknown command
< .
< error
< quit : Unknown command
< .
< error
< quit\r: Unknown command
< .
< error
< qui: Unknown command
< .
< error
< .: Unknown command
< .
< error
< versionversionvers: Unknown command
< .
< error
< syntaxcheck: Unknown command
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
