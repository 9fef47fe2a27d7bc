# Option requests: accepted lines, unknown keys skipped, each refusal followed by an answered command.
< ok
< .
> setOptions
> .
< ok
< .
# Unknown keys and a line of blanks are skipped.
> setOptions
> order 2
> colour red
>  5
> reuse True
> representation 9
> .
< ok
< .
# A refused line ends its request: the next line is read as a command.
> setOptions
> reduction 3
< error
< Invalid reduction
< .
> setOptions
> trace 4
< error
< Invalid setting for trace option
< .
> setOptions
> trace abc
< error
< Bad integer value
< .
> setOptions
> reuse yes
< error
< Protocol violation: T, F, 0 or 1 expected
< .
> setOptions
> zoneFormat 2
< error
< Invalid zone format
< .
> setOptions
> zoneFormat
< error
< Syntax error
< .
> setOptions
> colour
< error
< Syntax error
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
