# A template without an initial location.
< ok
< .
> syntaxCheck
>@ ../models/missing_initial_state.xml
> .
< ok
< error
< /nta/system.
< -1 -1 -1 -1
< Missing initial state.
< .
< 0
