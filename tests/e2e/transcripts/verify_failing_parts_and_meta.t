# The answers README gives for parts of a property that fail and for meta variables.
# failing_parts.xml: P goes from A to B with v = 5, so a[v] fails in B and 3 / v0 everywhere. A
# clock-free part fails as one unit, only a not at its top stands outside it, and it runs left to
# right with short circuits; a clock comparison ends a part.
< ok
< .
> newXMLSystem2
>@ ../models/failing_parts.xml
> .
< ok
< .
< 1
< a[0] a[1] v v0 .
< t(0) x .
< P
< P
< .
< .
> setOptions
> trace 1
> .
< ok
< .
> modelCheck
> E<> not (a[v] == 0)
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
< 0
< 0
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
< 0
< 0
< 5
< 0
< .
< .
> modelCheck
> E<> P.B and not (a[v] == 0)
> .
< ok
< F
< -1 0 
> modelCheck
> E<> P.B and x >= 0 and not (a[v] == 0)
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
< 0
< 0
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
< 0
< 0
< 5
< 0
< .
< .
> modelCheck
> E<> P.B and not (a[v] == 0) and x >= 0
> .
< ok
< F
< -1 0 
> modelCheck
> E<> (3 / v0 > 4) || P.B
> .
< ok
< F
< -1 0 
> modelCheck
> E<> P.B || (3 / v0 > 4)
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
< 0
< 0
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
< 0
< 0
< 5
< 0
< .
< .
> setOptions
> trace 0
> .
< ok
< .
# meta_decides_deadlock.xml: m = m + 1 on a loop leaves [0, 2] on the third round, where the run
# stops. The passed list merges the states that differ in m only, so E<> deadlock and A[] not
# deadlock answer as if m never reached 2; the liveness stack tells m apart.
> newXMLSystem2
>@ ../models/meta_decides_deadlock.xml
> .
< ok
< .
< 1
< m .
< t(0) x .
< P0
< P0
< .
< .
> modelCheck
> E<> deadlock
> .
< ok
< F
< -1 0 
> modelCheck
> A[] not deadlock
> .
< ok
< T
< -1 0 
> modelCheck
> A<> deadlock
> .
< ok
< T
< -1 0 
> modelCheck
> E[] not deadlock
> .
< ok
< F
< -1 0 
# The same model with its two edges from L0 to L1 in the other order: from L1 with m = 0 a run keeps
# out of L3 for ever, from L1 with m = 1 it cannot. Which one the search meets first decides the
# answers that rest on no run found; E<> P0.L3 and the F of --> rest on one.
> newXMLSystem2
>@ ../models/meta_decides_edge_order_a.xml
> .
< ok
< .
< 1
< m .
< t(0) x .
< P0
< P0
< .
< .
> modelCheck
> E[] not P0.L3
> .
< ok
< F
< -1 0 
> modelCheck
> A<> P0.L3
> .
< ok
< T
< -1 0 
> modelCheck
> P0.L0 --> P0.L3
> .
< ok
< T
< -1 0 
> modelCheck
> P0.L1 --> P0.L3
> .
< ok
< F
< -1 0 
> modelCheck
> E<> P0.L3
> .
< ok
< T
< -1 0 
> newXMLSystem2
>@ ../models/meta_decides_edge_order_b.xml
> .
< ok
< .
< 1
< m .
< t(0) x .
< P0
< P0
< .
< .
> modelCheck
> E[] not P0.L3
> .
< ok
< T
< -1 0 
> modelCheck
> A<> P0.L3
> .
< ok
< F
< -1 0 
> modelCheck
> P0.L0 --> P0.L3
> .
< ok
< F
< -1 0 
> modelCheck
> P0.L1 --> P0.L3
> .
< ok
< T
< -1 0 
> modelCheck
> E<> P0.L3
> .
< ok
< T
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
