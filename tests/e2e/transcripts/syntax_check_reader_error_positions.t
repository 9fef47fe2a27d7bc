# The reader's own errors carry the position of the last construct parsed (a declaration, then an invariant) and the path of the element the walk stands on; a template without init still has its transitions read.
< ok
< .
> syntaxCheck
>@ ../models/reader_error_positions.xml
> .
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
< error
< /nta/template[2]/transition[1]/label[1].
< 1 3 1 4
< syntax error, unexpected $end.
< .
< 0
