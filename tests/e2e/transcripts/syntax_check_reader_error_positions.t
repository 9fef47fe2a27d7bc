# The reader's own errors carry the position of the last construct parsed (here a declaration, then an invariant), and the path of the element the walk stands on.
> syntaxCheck
>@ ../models/reader_error_positions.xml
> .
< ok
< .
< ok
< error
< /nta/template[1]/init.
< 1 1 1 7
< Duplicate definition of A.
< error
< /nta/template[2]/location[2]/name.
< 1 1 1 6
< Invalid identifier.
< error
< /nta/template[2]/transition[1].
< 1 1 1 6
< Missing initial state.
< .
< 0
