# Refusals of the model checker end the request, not the server: fastest traces cannot serve E[] or the
# deadlock predicate, nor difference constraints; representations outside 0 to 3 are refused at the
# first search. Each is answered with the caught exception and followed by an answered request.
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
> setOptions
> trace 3
> .
< ok
< .
> modelCheck
> E[] Proc.A
> .
< error
< CAUGHT EXCEPTION: Cannot use LU extrapolation for this property
< .
> modelCheck
> E<> deadlock
> .
< error
< CAUGHT EXCEPTION: Cannot use LU extrapolation for this property
< .
> modelCheck
> E<> Proc.B
> .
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
> newXMLSystem2
>@ ../models/difference_guard.xml
> .
< ok
< .
< 1
< .
< t(0) x y .
< P
< P
< .
< .
> modelCheck
> E<> P.B
> .
< error
< CAUGHT EXCEPTION: Need difference extrapolation for system with difference constraints
< .
> setOptions
> trace 0
> .
< ok
< .
> modelCheck
> E<> P.B
> .
< ok
< M
< -1 0 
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
> setOptions
> representation 9
> .
< ok
< .
> modelCheck
> E<> Proc.B
> .
< error
< CAUGHT EXCEPTION: Representation not supported
< .
> setOptions
> representation 16
> .
< ok
< .
> modelCheck
> E<> Proc.B
> .
< error
< CAUGHT EXCEPTION: Representation not supported
< .
> setOptions
> representation -1
> .
< ok
< .
> modelCheck
> E<> Proc.B
> .
< error
< CAUGHT EXCEPTION: Representation not supported
< .
> setOptions
> representation 0
> .
< ok
< .
> modelCheck
> E<> Proc.B
> .
< ok
< T
< -1 0 
> quit
