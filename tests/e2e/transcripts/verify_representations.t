# Approximating representations. Over-approximation (3): a reachable goal is only maybe, never with a
# trace; a property it proves holds. Bit-state hashing (2): what it finds is reached, what it misses is
# maybe. The hull of x <= 1 and 3 <= x <= 4 in the committed L meets x == 2, which no exact zone does.
# Difference guards with a non-zero clock assignment make every search over-approximate; bit-state
# hashing refuses them as fatal for the property, and the checker goes on.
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
> representation 3
> trace 1
> .
< ok
< .
> modelCheck
> E<> Proc.B
> .
< ok
< M
< -1 0 
> modelCheck
> A[] i <= 1
> .
< ok
< T
< -1 0 
> setOptions
> representation 2
> .
< ok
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
> modelCheck
> E<> (Proc.A && x > 5)
> .
< ok
< M
< -1 0 
> newXMLSystem2
>@ ../models/convex_hull_gap.xml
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
> representation 0
> .
< ok
< .
> modelCheck
> E<> P.C
> .
< ok
< F
< -1 0 
> modelCheck
> A[] !P.C
> .
< ok
< T
< -1 0 
> setOptions
> representation 3
> .
< ok
< .
> modelCheck
> E<> P.C
> .
< ok
< M
< -1 0 
> modelCheck
> A[] !P.C
> .
< ok
< M
< -1 0 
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
> setOptions
> representation 1
> .
< ok
< .
> modelCheck
> E<> P.B
> .
< ok
< M
< -1 0 
> setOptions
> representation 2
> .
< ok
< .
> modelCheck
> E<> P.B
> .
< error
< Cannot use under-approximation for system with expressions over clock differences and non-zero assignments to clocks.
< .
> setOptions
> representation 1
> .
< ok
< .
> modelCheck
> E<> P.B
> .
< ok
< M
< -1 0 
