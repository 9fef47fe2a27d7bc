# A refused state is answered before ok; the rest of the request is read as commands.
# A location index equal to the location count, then a clock number equal to the clock count.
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
> 2
< error
< State inconsistent with current system
< .
> .
< error
< .: Unknown command
< .
> getTransitions
> 0
> .
> 2
> 0
> 0
< error
< State inconsistent with current system
< .
> .
< error
< .: Unknown command
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
