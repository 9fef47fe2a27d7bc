# Refusals of the builder recorded by the reader: committed and urgent together; edge ends in another template, after which the rest of the template is not read.
< ok
< .
> syntaxCheck
>@ ../models/location_flags_and_refs.xml
> .
< ok
< error
< /nta/template[1]/location[1]/committed.
< 1 1 1 7
< States cannot be committed and urgent at the same time...
< error
< /nta/template[2]/transition[1]/target.
< 1 1 1 7
< No such location (destination).
< error
< /nta/template[2]/transition[2]/target.
< 1 1 1 7
< No such location (source).
< .
< 0
