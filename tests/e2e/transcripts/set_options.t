# Option requests: accepted lines, unknown keys skipped, each refusal followed by an answered command.
> setOptions
> .
> setOptions
> order 2
> colour red
>  5
> reuse True
> representation 9
> .
> setOptions
> reduction 3
> setOptions
> trace 4
> setOptions
> trace abc
> setOptions
> reuse yes
> setOptions
> zoneFormat 2
> setOptions
> zoneFormat
> setOptions
> colour
> version
< ok
< .
< ok
< .
< ok
< .
< error
< Invalid reduction
< .
< error
< Invalid setting for trace option
< .
< error
< Bad integer value
< .
< error
< Protocol violation: T, F, 0 or 1 expected
< .
< error
< Invalid zone format
< .
< error
< Syntax error
< .
< error
< Syntax error
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
