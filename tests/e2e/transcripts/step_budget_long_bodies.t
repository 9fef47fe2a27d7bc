# Model code that never ends is refused after the same work whatever its loop holds: each function
# here loops forever over 100 assignments a round, and each is refused within about a second in the
# Release build (the budget counts the code run, not the rounds; counting rounds took minutes), in a
# guard, a property atom, an invariant, an update and an initialiser, each followed by "version".
< ok
< .
> newXMLSystem2
>@ ../models/long_body_guard.xml
> .
< ok
< .
< 1
< n .
< t(0) x .
< P
< P
< .
< .
> modelCheck
> E<> P.B
> .
< error
< CAUGHT EXCEPTION: Function spinGuard did not terminate within 268435456 steps
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E<> spinProperty() == 1
> .
< error
< CAUGHT EXCEPTION: Function spinProperty did not terminate within 268435456 steps
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> newXMLSystem2
>@ ../models/long_body_invariant.xml
> .
< ok
< .
< 1
< n .
< t(0) x .
< P
< P
< .
< .
> getInitialState
< ok
< error
< CAUGHT EXCEPTION: Function spinInvariant did not terminate within 268435456 steps
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> newXMLSystem2
>@ ../models/long_body_update.xml
> .
< ok
< .
< 1
< n .
< t(0) x .
< P
< P
< .
< .
> modelCheck
> E<> P.B
> .
< error
< CAUGHT EXCEPTION: Function spinUpdate did not terminate within 268435456 steps
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> newXMLSystem2
>@ ../models/long_body_initialiser.xml
> .
< ok
< error
< .
< -1 -1 -1 -1
< Function spinInitialiser did not terminate within 268435456 steps.
< .
< 0
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
