# Under an address-space limit of 300 MB the server starts (its command loop's stack sized
# to what the limit leaves), greets, takes a model and verifies a property. A search that
# outgrows the limit (three counters up to 30000 each, looking for all three at the top in
# breadth-first order) is answered with the out-of-memory reply, and the next requests are
# answered as before.
ulimit -v 300000
< ok
< .
> newXMLSystem2
>@ ../models/counters_unbounded_search.xml
> .
< ok
< .
< 1
< a b c .
< t(0) .
< Proc
< P
< .
< .
> modelCheck
> E<> a == 3 && b == 2
> .
< ok
< T
< -1 0 
> modelCheck
> E<> a == 30000 && b == 30000 && c == 30000
> .
< error
< Out of memory. See 
< README.md
< for more information.
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E<> a == 3 && b == 2
> .
< ok
< T
< -1 0 
