# Before any model is accepted, every command that needs one answers "No system received" before reading
# its request, so the request's lines are answered as commands.
> getInitialState
> getTransitions
> 0
> .
> startState
> 0
> .
> modelCheck
> E<> true
> .
> version
< ok
< .
< error
< No system received
< .
< error
< No system received
< .
< error
< 0: Unknown command
< .
< error
< .: Unknown command
< .
< error
< No system received
< .
< error
< 0: Unknown command
< .
< error
< .: Unknown command
< .
< error
< No system received
< .
< error
< E<> true: Unknown command
< .
< error
< .: Unknown command
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
