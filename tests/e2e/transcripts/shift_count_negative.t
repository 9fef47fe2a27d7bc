# A shift by a negative constant count is refused where it is written, with its path and the position of the count: in an initialiser and in a constant that a guard reads; in a property, as the property's error.
< ok
< .
> newXMLSystem2
>@ ../models/shift_count_negative_initialiser.xml
> .
< ok
< error
< /nta/declaration.
< 1 14 1 16
< Left shift count is negative.
< .
< 0
> newXMLSystem2
>@ ../models/shift_count_negative_guard.xml
> .
< ok
< error
< /nta/declaration.
< 1 20 1 22
< Right shift count is negative.
< .
< 0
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
> modelCheck
> E<> (i << -1) == 0
> .
< error
< Left shift count is negative
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
