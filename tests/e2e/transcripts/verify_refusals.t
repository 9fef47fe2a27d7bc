# Refusals of the model checker end the request, not the server: fastest traces cannot serve E[] or the
# deadlock predicate, nor difference constraints; representations outside 0 to 3 are refused at the
# first search. Each is answered with the caught exception and followed by an answered request.
> newXMLSystem2
>@ ../models/model_s.xml
> .
> setOptions
> trace 3
> .
> modelCheck
> E[] Proc.A
> .
> modelCheck
> E<> deadlock
> .
> modelCheck
> E<> Proc.B
> .
> newXMLSystem2
>@ ../models/difference_guard.xml
> .
> modelCheck
> E<> P.B
> .
> setOptions
> trace 0
> .
> modelCheck
> E<> P.B
> .
> newXMLSystem2
>@ ../models/model_s.xml
> .
> setOptions
> representation 9
> .
> modelCheck
> E<> Proc.B
> .
> setOptions
> representation 16
> .
> modelCheck
> E<> Proc.B
> .
> setOptions
> representation -1
> .
> modelCheck
> E<> Proc.B
> .
> setOptions
> representation 0
> .
> modelCheck
> E<> Proc.B
> .
> quit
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
< ok
< .
< error
< CAUGHT EXCEPTION: Cannot use LU extrapolation for this property
< .
< error
< CAUGHT EXCEPTION: Cannot use LU extrapolation for this property
< .
< ok
< T
< 1 0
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
< 1
< 0 1
< .
< 1
< .
< 0
< 1
< 0
< .
< .
< 1
< .
< .
< ok
< .
< 1
< .
< t(0) x y .
< P
< P
< .
< .
< error
< CAUGHT EXCEPTION: Need difference extrapolation for system with difference constraints
< .
< ok
< .
< ok
< M
< -1 0 
< ok
< .
< 1
< i .
< t(0) x .
< Proc
< P
< .
< .
< ok
< .
< error
< CAUGHT EXCEPTION: Representation not supported
< .
< ok
< .
< error
< CAUGHT EXCEPTION: Representation not supported
< .
< ok
< .
< error
< CAUGHT EXCEPTION: Representation not supported
< .
< ok
< .
< ok
< T
< -1 0 
