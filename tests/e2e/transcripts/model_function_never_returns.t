# Model code that never ends is refused once it ran 2^28 steps (words of code, checked where loops go
# back, at calls and at returns), naming the function, and the server goes on. A loop of a million
# rounds stays far under the budget, in an initialiser and in a guard (g() yields
# 1000 both times, so B is reachable). An initialiser that never ends refuses the model like one
# with errors; the model kept before stays (n == 1000 is its own). A guard that never ends ends the
# verification and the transition listing with the caught exception; a property that needs no
# successor is still answered.
> newXMLSystem2
>@ ../models/function_long_loop.xml
> .
> modelCheck
> E<> P.B
> .
> version
> newXMLSystem2
>@ ../models/function_never_returns_initialiser.xml
> .
> version
> modelCheck
> E<> P.B && n == 1000
> .
> version
> newXMLSystem2
>@ ../models/function_never_returns_guard.xml
> .
> modelCheck
> E<> P.B
> .
> version
> getTransitions
> 0
> .
> 0
> 1
> 0
> .
> 1
> 0
> 4
> .
> .
> .
> version
> modelCheck
> E<> P.A
> .
> version
< ok
< .
< ok
< .
< 1
< n .
< t(0) .
< P
< P
< .
< .
< ok
< T
< -1 0 
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< error
< .
< -1 -1 -1 -1
< Function f did not terminate within 268435456 steps.
< .
< 0
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< T
< -1 0 
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< .
< 1
< .
< t(0) x .
< P
< P
< .
< .
< error
< CAUGHT EXCEPTION: Function f did not terminate within 268435456 steps
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< error
< CAUGHT EXCEPTION: Function f did not terminate within 268435456 steps
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< T
< -1 0 
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
