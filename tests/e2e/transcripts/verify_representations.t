# Approximating representations. Over-approximation (3): a reachable goal is only maybe, never with a
# trace; a property it proves holds. Bit-state hashing (2): what it finds is reached, what it misses is
# maybe. The hull of x <= 1 and 3 <= x <= 4 in the committed L meets x == 2, which no exact zone does.
# Difference guards with a non-zero clock assignment make every search over-approximate; bit-state
# hashing refuses them as fatal for the property, and the checker goes on.
> newXMLSystem2
>@ ../models/model_s.xml
> .
> setOptions
> representation 3
> trace 1
> .
> modelCheck
> E<> Proc.B
> .
> modelCheck
> A[] i <= 1
> .
> setOptions
> representation 2
> .
> modelCheck
> E<> Proc.B
> .
> modelCheck
> E<> (Proc.A && x > 5)
> .
> newXMLSystem2
>@ ../models/convex_hull_gap.xml
> .
> setOptions
> representation 0
> .
> modelCheck
> E<> P.C
> .
> modelCheck
> A[] !P.C
> .
> setOptions
> representation 3
> .
> modelCheck
> E<> P.C
> .
> modelCheck
> A[] !P.C
> .
> newXMLSystem2
>@ ../models/difference_guard.xml
> .
> setOptions
> representation 1
> .
> modelCheck
> E<> P.B
> .
> setOptions
> representation 2
> .
> modelCheck
> E<> P.B
> .
> setOptions
> representation 1
> .
> modelCheck
> E<> P.B
> .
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
< ok
< M
< -1 0 
< ok
< T
< -1 0 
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
< M
< -1 0 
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
< F
< -1 0 
< ok
< T
< -1 0 
< ok
< .
< ok
< M
< -1 0 
< ok
< M
< -1 0 
< ok
< .
< 1
< .
< t(0) x y .
< P
< P
< .
< .
< ok
< .
< ok
< M
< -1 0 
< ok
< .
< error
< Cannot use under-approximation for system with expressions over clock differences and non-zero assignments to clocks.
< .
< ok
< .
< ok
< M
< -1 0 
