# G is one step away (x >= 5) and three steps away (x >= 1 three times). Shortest traces take the one
# step breadth-first and depth-first; random depth-first order is checked for its verdict only.
< ok
< .
> newXMLSystem2
>@ ../models/short_and_long_route.xml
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
> setOptions
> trace 2
> .
< ok
< .
> modelCheck
> E<> P.G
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
> setOptions
> order 1
> .
< ok
< .
> modelCheck
> E<> P.G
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
> setOptions
> order 2
> trace 0
> .
< ok
< .
> modelCheck
> E<> P.G
> .
< ok
< T
< -1 0 
> modelCheck
> A[] not P.G
> .
< ok
< F
< -1 0 
