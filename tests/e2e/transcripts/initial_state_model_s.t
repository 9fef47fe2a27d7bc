# The initial state of Model S after delay: location A, 0 <= x <= 5 under the invariant, i = 0;
# minimal constraints first, then every finite bound with zone format 0. Without a model: No system received.
< ok
< .
> getInitialState
< error
< No system received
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
> getInitialState
< ok
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 10
< .
< .
< 0
< .
> setOptions
> zoneFormat 0
> .
< ok
< .
> getInitialState
< ok
< 0
< .
< 0
< 0
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 10
< .
< 1
< 1
< 0
< .
< .
< 0
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
