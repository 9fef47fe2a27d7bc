# Instantiations with too few or too many arguments, or of an unknown template, each at the position of the whole instantiation.
< ok
< .
> syntaxCheck
>@ ../models/instantiation_arity.xml
> .
< ok
< error
< /nta/instantiation.
< 1 1 1 10
< Too few arguments.
< error
< /nta/instantiation.
< 2 1 2 16
< Too many arguments.
< error
< /nta/instantiation.
< 3 1 3 10
< Unknown identifier.
< .
< 0
