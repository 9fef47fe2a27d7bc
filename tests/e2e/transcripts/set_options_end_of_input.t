# The input ends inside the option lines: the empty line read there is a syntax error, and the server ends normally.
< ok
< .
> setOptions
> trace 1
< error
< Syntax error
< .
