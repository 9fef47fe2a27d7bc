# Model code that never ends is refused once it ran 2^28 steps (words of code, checked where loops go
# back, at calls and at returns), naming the function, and the server goes on. A loop of a million
# rounds stays far under the budget, in an initialiser and in a guard (g() yields
# 1000 both times, so B is reachable). An initialiser that never ends refuses the model like one
# with errors; the model kept before stays (n == 1000 is its own). A guard that never ends ends the
# verification and the transition listing with the caught exception; a property that needs no
# successor is still answered.
< ok
< .
> newXMLSystem2
>@ ../models/function_long_loop.xml
> .
< ok
< .
< 1
< n .
< t(0) .
< P
< P
< .
< .
> modelCheck
> E<> P.B
> .
< ok
< T
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> newXMLSystem2
>@ ../models/function_never_returns_initialiser.xml
> .
< ok
< error
< .
< -1 -1 -1 -1
< Function f did not terminate within 268435456 steps.
< .
< 0
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E<> P.B && n == 1000
> .
< ok
< T
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> newXMLSystem2
>@ ../models/function_never_returns_guard.xml
> .
< ok
< .
< 1
< .
< t(0) x .
< P
< P
< .
< .
> modelCheck
> E<> P.B
> .
< error
< CAUGHT EXCEPTION: Function f did not terminate within 268435456 steps
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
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
< ok
< error
< CAUGHT EXCEPTION: Function f did not terminate within 268435456 steps
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E<> P.A
> .
< ok
< T
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
