# Elements the walk cannot follow: a reference to a location of a later template, committed before urgent, an empty system element (an empty instantiation is fine), the system before the templates, an imports element.
< ok
< .
> syntaxCheck
>@ ../models/ref_to_later_template.xml
> .
< ok
< error
< /nta/template[1]/transition[1]/target.
< -1 -1 -1 -1
< Unknown location id z.
< .
< 0
> syntaxCheck
>@ ../models/committed_before_urgent.xml
> .
< ok
< error
< /nta/template[1]/location[1]/urgent.
< -1 -1 -1 -1
< Missing initial state.
< error
< /nta/template[1]/location[1]/urgent.
< -1 -1 -1 -1
< Unexpected element urgent.
< .
< 0
> syntaxCheck
>@ ../models/empty_system_element.xml
> .
< ok
< error
< /nta/system.
< 1 1 1 1
< syntax error, unexpected $end, expecting T_CHAN_PRIORITY or T_PROC_PRIORITY or T_SYSTEM.
< error
< /nta/system.
< 1 1 1 1
< 'system' expected.
< .
< 0
> syntaxCheck
>@ ../models/system_before_templates.xml
> .
< ok
< error
< /nta/system.
< 1 8 1 9
< No such template: P.
< .
< 0
> syntaxCheck
>@ ../models/imports_element.xml
> .
< ok
< error
< /nta/imports.
< -1 -1 -1 -1
< Unexpected element imports.
< .
< 0
