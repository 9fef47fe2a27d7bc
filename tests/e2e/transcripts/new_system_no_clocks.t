# Without clocks the clock vector holds the reference clock alone; booleans are integer variables.
< ok
< .
> newXMLSystem2
>@ ../models/no_clocks.xml
> .
< ok
< .
< 1
< k b .
< t(0) .
< T
< T
< .
< .
