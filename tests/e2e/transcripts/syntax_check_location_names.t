# Location names: no name gives "_" and the id, blanks around a name are dropped, bad names and old keywords are refused, a new-syntax keyword passes; duplicates carry the path of the following element; an init without ref.
< ok
< .
> syntaxCheck
>@ ../models/location_names.xml
> .
< ok
< error
< /nta/template[1]/location[3].
< -1 -1 -1 -1
< Duplicate definition of _a.
< error
< /nta/template[1]/location[5].
< -1 -1 -1 -1
< Duplicate definition of B.
< error
< /nta/template[1]/location[5]/name.
< -1 -1 -1 -1
< Invalid identifier.
< error
< /nta/template[1]/location[6]/name.
< -1 -1 -1 -1
< Invalid identifier.
< error
< /nta/template[1]/location[7]/name.
< -1 -1 -1 -1
< Keywords are not allowed here.
< error
< /nta/template[1]/init.
< -1 -1 -1 -1
< Missing initial state.
< .
< 0
