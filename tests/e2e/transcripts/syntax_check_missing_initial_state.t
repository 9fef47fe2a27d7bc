# A template without an initial location.
> syntaxCheck
>@ ../models/missing_initial_state.xml
> .
< ok
< .
< ok
< error
< /nta/system.
< -1 -1 -1 -1
< Missing initial state.
< .
< 0
