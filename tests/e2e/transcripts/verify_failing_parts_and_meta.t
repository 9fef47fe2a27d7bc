# The answers README gives for parts of a property that fail and for meta variables.
# failing_parts.xml: P goes from A to B with v = 5, so a[v] fails in B and 3 / v0 everywhere. A
# clock-free part fails as one unit, only a not at its top stands outside it, and it runs left to
# right with short circuits; a clock comparison ends a part.
> newXMLSystem2
>@ ../models/failing_parts.xml
> .
> setOptions
> trace 1
> .
> modelCheck
> E<> not (a[v] == 0)
> .
> modelCheck
> E<> P.B and not (a[v] == 0)
> .
> modelCheck
> E<> P.B and x >= 0 and not (a[v] == 0)
> .
> modelCheck
> E<> P.B and not (a[v] == 0) and x >= 0
> .
> modelCheck
> E<> (3 / v0 > 4) || P.B
> .
> modelCheck
> E<> P.B || (3 / v0 > 4)
> .
> setOptions
> trace 0
> .
# meta_decides_deadlock.xml: m = m + 1 on a loop leaves [0, 2] on the third round, where the run
# stops. The passed list merges the states that differ in m only, so E<> deadlock and A[] not
# deadlock answer as if m never reached 2; the liveness stack tells m apart.
> newXMLSystem2
>@ ../models/meta_decides_deadlock.xml
> .
> modelCheck
> E<> deadlock
> .
> modelCheck
> A[] not deadlock
> .
> modelCheck
> A<> deadlock
> .
> modelCheck
> E[] not deadlock
> .
# The same model with its two edges from L0 to L1 in the other order: from L1 with m = 0 a run keeps
# out of L3 for ever, from L1 with m = 1 it cannot. Which one the search meets first decides the
# answers that rest on no run found; E<> P0.L3 and the F of --> rest on one.
> newXMLSystem2
>@ ../models/meta_decides_edge_order_a.xml
> .
> modelCheck
> E[] not P0.L3
> .
> modelCheck
> A<> P0.L3
> .
> modelCheck
> P0.L0 --> P0.L3
> .
> modelCheck
> P0.L1 --> P0.L3
> .
> modelCheck
> E<> P0.L3
> .
> newXMLSystem2
>@ ../models/meta_decides_edge_order_b.xml
> .
> modelCheck
> E[] not P0.L3
> .
> modelCheck
> A<> P0.L3
> .
> modelCheck
> P0.L0 --> P0.L3
> .
> modelCheck
> P0.L1 --> P0.L3
> .
> modelCheck
> E<> P0.L3
> .
> version
< ok
< .
< ok
< .
< 1
< a[0] a[1] v v0 .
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
< ok
< F
< -1 0 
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
< ok
< F
< -1 0 
< ok
< F
< -1 0 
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
< ok
< .
< ok
< .
< 1
< m .
< t(0) x .
< P0
< P0
< .
< .
< ok
< F
< -1 0 
< ok
< T
< -1 0 
< ok
< T
< -1 0 
< ok
< F
< -1 0 
< ok
< .
< 1
< m .
< t(0) x .
< P0
< P0
< .
< .
< ok
< F
< -1 0 
< ok
< T
< -1 0 
< ok
< T
< -1 0 
< ok
< F
< -1 0 
< ok
< T
< -1 0 
< ok
< .
< 1
< m .
< t(0) x .
< P0
< P0
< .
< .
< ok
< T
< -1 0 
< ok
< F
< -1 0 
< ok
< F
< -1 0 
< ok
< T
< -1 0 
< ok
< T
< -1 0 
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
