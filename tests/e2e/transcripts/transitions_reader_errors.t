# A refused state is answered before ok; the rest of the request is read as commands.
# A location index equal to the location count, then a clock number equal to the clock count.
> newXMLSystem2
>@ ../models/model_s.xml
> .
> getTransitions
> 2
> .
> getTransitions
> 0
> .
> 2
> 0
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
< State inconsistent with current system
< .
< error
< .: Unknown command
< .
< error
< State inconsistent with current system
< .
< error
< .: Unknown command
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
