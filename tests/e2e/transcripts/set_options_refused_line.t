# A refused line stops the handler: the order stays changed and the lines after it, "." included, are read as commands.
< ok
< .
> setOptions
> order 1
> reduction 5
< error
< Invalid reduction
< .
> trace 2
< error
< trace 2: Unknown command
< .
> .
< error
< .: Unknown command
< .
