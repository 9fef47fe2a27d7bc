# Searches that end for a function that never returns (hang(k, at) loops while k >= at), each
# followed by version and a search that succeeds: the property's own atom refuses once n reaches 2
# (E<> and A[]), the edge's guard once n reaches 4. Run by the sanitizer build, the leak
# checker fails the transcript when a failed search loses memory.
< ok
< .
> newXMLSystem2
>@ ../models/hangs_after_steps.xml
> .
< ok
< .
< 1
< n .
< t(0) x .
< P
< P
< .
< .
> modelCheck
> E<> hang(n, 2) == 1
> .
< error
< CAUGHT EXCEPTION: Function hang did not terminate within 268435456 steps
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E<> n == 3
> .
< ok
< T
< -1 0 
> modelCheck
> A[] hang(n, 2) == 0
> .
< error
< CAUGHT EXCEPTION: Function hang did not terminate within 268435456 steps
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E<> n == 3
> .
< ok
< T
< -1 0 
> modelCheck
> E<> n == 10
> .
< error
< CAUGHT EXCEPTION: Function hang did not terminate within 268435456 steps
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> modelCheck
> E<> n == 3
> .
< ok
< T
< -1 0 
