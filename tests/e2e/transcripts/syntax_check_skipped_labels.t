# Labels that are stepped over: other kinds in a location, a kind with a capital, empty labels, no kind, no text (a comment only, blanks only); nails with and without content.
< ok
< .
> syntaxCheck
>@ ../models/skipped_labels.xml
> .
< ok
< .
< 1
< .
< .
< P
< P
< .
< .
