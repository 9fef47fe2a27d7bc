# Depth-first, some trace takes the first route it dives into (three steps through B and C); the shortest
# trace takes the two steps through M, depth-first and breadth-first.
< ok
< .
> newXMLSystem2
>@ ../models/two_and_three_step_routes.xml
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
> order 1
> trace 1
> .
< ok
< .
> modelCheck
> E<> P.G
> .
< ok
< T
< 3 0
< 0
< .
< 0
< 1
< 0
< .
< .
< .
< 1
< 0 3
< .
< 2
< .
< 0
< 1
< 0
< .
< .
< .
< 1
< 0 4
< .
< 3
< .
< 0
< 1
< 0
< .
< .
< .
< 1
< 0 5
< .
< 4
< .
< 0
< 1
< 0
< .
< .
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
< 2 0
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
< 1
< .
< 0
< 1
< -10
< .
< .
< 1
< .
< 1
< 0 2
< .
< 4
< .
< 0
< 1
< -10
< .
< .
< 2
< .
< .
> setOptions
> order 0
> .
< ok
< .
> modelCheck
> E<> P.G
> .
< ok
< T
< 2 0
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
< 1
< .
< 0
< 1
< -10
< .
< .
< 1
< .
< 1
< 0 2
< .
< 4
< .
< 0
< 1
< -10
< .
< .
< 2
< .
< .
