# Before any model is accepted, every command that needs one answers "No system received" before reading
# its request, so the request's lines are answered as commands.
< ok
< .
> getInitialState
< error
< No system received
< .
> getTransitions
< error
< No system received
< .
> 0
< error
< 0: Unknown command
< .
> .
< error
< .: Unknown command
< .
> startState
< error
< No system received
< .
> 0
< error
< 0: Unknown command
< .
> .
< error
< .: Unknown command
< .
> modelCheck
< error
< No system received
< .
> E<> true
< error
< E<> true: Unknown command
< .
> .
< error
< .: Unknown command
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
