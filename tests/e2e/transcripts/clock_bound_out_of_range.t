# A clock bound fixed before the model runs must lie within +-268435455. The literal 10000000000 is
# read as 2147483647 and lies beyond: the model is refused where the bound is written, by
# "syntaxCheck" and by "newXMLSystem2", which keeps the model loaded before. That one's bound,
# 268435454, lies at the edge, and its guard can be taken.
< ok
< .
> newXMLSystem2
>@ ../models/clock_bound_at_limit.xml
> .
< ok
< .
< 1
< .
< t(0) x .
< P
< P
< .
< .
> syntaxCheck
>@ ../models/clock_bound_out_of_range.xml
> .
< ok
< error
< /nta/template[1]/transition[2]/label[@kind="guard"].
< 1 1 1 17
< Clock bound out of range.
< .
< 0
> newXMLSystem2
>@ ../models/clock_bound_out_of_range.xml
> .
< ok
< error
< /nta/template[1]/transition[2]/label[@kind="guard"].
< 1 1 1 17
< Clock bound out of range.
< .
< 0
> modelCheck
> E<> P.B
> .
< ok
< T
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
