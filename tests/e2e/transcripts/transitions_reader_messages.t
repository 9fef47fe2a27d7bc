# Each refusal of the state reader comes before ok; the rest of the request (a line ".") is answered as
# a command. Wire bounds: 2000000000, -2147483648 and 536870912 lie outside the clock constants; the
# extreme constants 268435455 on both sides (536870910, -536870910) are read and listed.
> newXMLSystem2
>@ ../models/model_s.xml
> .
> getTransitions
> -1
> .
> getTransitions
> 0
> x
> .
> getTransitions
> 0
> .
> -1
> 0
> 0
> .
> getTransitions
> 0
> .
> 0
> 1
> 0
> x
> .
> getTransitions
> 0
> .
> .
> 0
> x
> .
> getTransitions
> 0
> .
> .
> abc
> .
> getTransitions
> 0
> .
> 1
> 0
> 2000000000
> .
> getTransitions
> 0
> .
> 0
> 1
> -2147483648
> .
> getTransitions
> 0
> .
> 1
> 0
> 536870912
> .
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
> version
< ok
< .
< ok
< .
< 1
< i .
< t(0) x .
< Proc
< P
< .
< .
< error
< Bad control state
< .
< error
< .: Unknown command
< .
< error
< No terminating . after control state
< .
< error
< .: Unknown command
< .
< error
< Bad constraint
< .
< error
< .: Unknown command
< .
< error
< No terminating . after constraint
< .
< error
< .: Unknown command
< .
< error
< No terminating . after integer assignment
< .
< error
< .: Unknown command
< .
< error
< Bad integer value
< .
< error
< .: Unknown command
< .
< error
< Bad constraint
< .
< error
< .: Unknown command
< .
< error
< Bad constraint
< .
< error
< .: Unknown command
< .
< error
< Bad constraint
< .
< error
< .: Unknown command
< .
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
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
