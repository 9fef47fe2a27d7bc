# Each refusal of the state reader comes before ok; the rest of the request (a line ".") is answered as
# a command. Wire bounds: 2000000000, -2147483648 and 536870912 lie outside the clock constants; the
# extreme constants 268435455 on both sides (536870910, -536870910) are read and listed.
< ok
< .
> newXMLSystem2
>@ ../models/model_s.xml
> .
< ok
< .
< 1
< i .
< t(0) x .
< Proc
< P
< .
< .
> getTransitions
> -1
< error
< Bad control state
< .
> .
< error
< .: Unknown command
< .
> getTransitions
> 0
> x
< error
< No terminating . after control state
< .
> .
< error
< .: Unknown command
< .
> getTransitions
> 0
> .
> -1
> 0
> 0
< error
< Bad constraint
< .
> .
< error
< .: Unknown command
< .
> getTransitions
> 0
> .
> 0
> 1
> 0
> x
< error
< No terminating . after constraint
< .
> .
< error
< .: Unknown command
< .
> getTransitions
> 0
> .
> .
> 0
> x
< error
< No terminating . after integer assignment
< .
> .
< error
< .: Unknown command
< .
> getTransitions
> 0
> .
> .
> abc
< error
< Bad integer value
< .
> .
< error
< .: Unknown command
< .
> getTransitions
> 0
> .
> 1
> 0
> 2000000000
< error
< Bad constraint
< .
> .
< error
< .: Unknown command
< .
> getTransitions
> 0
> .
> 0
> 1
> -2147483648
< error
< Bad constraint
< .
> .
< error
< .: Unknown command
< .
> getTransitions
> 0
> .
> 1
> 0
> 536870912
< error
< Bad constraint
< .
> .
< error
< .: Unknown command
< .
> getTransitions
> 0
> .
> 1
> 0
> 536870910
> .
> 0
> 1
> -536870910
> .
> .
> 0
> .
< ok
< 0
< .
< 0
< 1
< -536870910
< .
< 1
< 0
< 536870910
< .
< .
< 0
< .
< 1
< 0 1
< .
< 1
< .
< 0
< 1
< 0
< .
< .
< 1
< .
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
