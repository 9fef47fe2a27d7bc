# A refused line stops the handler: the order stays changed and the lines after it, "." included, are read as commands.
> setOptions
> order 1
> reduction 5
> trace 2
> .
< ok
< .
< error
< Invalid reduction
< .
< error
< trace 2: Unknown command
< .
< error
< .: Unknown command
< .
