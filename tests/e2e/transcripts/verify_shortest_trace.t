# G is one step away (x >= 5) and three steps away (x >= 1 three times). Shortest traces take the one
# step breadth-first and depth-first; random depth-first order is checked for its verdict only.
> newXMLSystem2
>@ ../models/short_and_long_route.xml
> .
> setOptions
> trace 2
> .
> modelCheck
> E<> P.G
> .
> setOptions
> order 1
> .
> modelCheck
> E<> P.G
> .
> setOptions
> order 2
> trace 0
> .
> modelCheck
> E<> P.G
> .
> modelCheck
> A[] not P.G
> .
< ok
< .
< ok
< .
< 1
< .
< t(0) x .
< P
< P
< .
< .
< ok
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
< .
< 0
< .
< 1
< 0 1
< .
< 3
< .
< 0
< 1
< -10
< .
< .
< 1
< .
< .
< ok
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
< .
< 0
< .
< 1
< 0 1
< .
< 3
< .
< 0
< 1
< -10
< .
< .
< 1
< .
< .
< ok
< .
< ok
< T
< -1 0 
< ok
< F
< -1 0 
