# An initial state that violates its invariant: ok and the line "." alone; the server goes on.
< ok
< .
> newXMLSystem2
>@ ../models/initial_invariant_violated.xml
> .
< ok
< .
< 1
< i .
< t(0) x .
< P
< P
< .
< .
> getInitialState
< ok
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
