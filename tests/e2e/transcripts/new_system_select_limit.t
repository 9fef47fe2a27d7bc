# Select values unfold into one compiled edge each; a model of more than 65535 compiled edges is
# refused at once with an error record, before any unfolding: one select over a huge range
# (which unfolded without end) and two selects multiplying to a million. A select of exactly 65535
# values is accepted, and the model kept before a refusal stays in place.
< ok
< .
> newXMLSystem2
>@ ../models/select_at_limit.xml
> .
< ok
< .
< 1
< x .
< t(0) .
< P
< P
< .
< .
> newXMLSystem2
>@ ../models/select_huge_range.xml
> .
< ok
< error
< .
< -1 -1 -1 -1
< Cannot handle systems with more than 65535 edges.
< .
< 0
> newXMLSystem2
>@ ../models/select_million.xml
> .
< ok
< error
< .
< -1 -1 -1 -1
< Cannot handle systems with more than 65535 edges.
< .
< 0
> getInitialState
< ok
< 0
< .
< .
< 0
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
