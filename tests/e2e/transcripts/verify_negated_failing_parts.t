# A user's not above a part of the property that cannot be evaluated. In failing_parts_one_location.xml
# (one process, one location, no edges; v = 0, so 6 / v fails in every state) x <= 6 / v,
# 6 / v <= 2 and x >= 0, the clock-free 6 / v <= 2 and deadlock and 6 / v <= 2 count as false
# everywhere, so their negations hold everywhere: each property answers F and its negation T under
# E<>, A[], E[], A<> and P0.L0 -->, as the verdict rule lets each representation answer (bit-state
# hashing: what it misses is maybe; the convex hull: what it finds is maybe), for the default
# options and three settings of order, reduction, representation and trace.
< ok
< .
> newXMLSystem2
>@ ../models/failing_parts_one_location.xml
> .
< ok
< .
< 1
< v .
< t(0) x .
< P0
< P0
< .
< .
> modelCheck
> E<> x <= 6 / v
> .
< ok
< F
< -1 0 
> modelCheck
> E<> not (x <= 6 / v)
> .
< ok
< T
< -1 0 
> modelCheck
> A[] x <= 6 / v
> .
< ok
< F
< -1 0 
> modelCheck
> A[] not (x <= 6 / v)
> .
< ok
< T
< -1 0 
> modelCheck
> E[] x <= 6 / v
> .
< ok
< F
< -1 0 
> modelCheck
> E[] not (x <= 6 / v)
> .
< ok
< T
< -1 0 
> modelCheck
> A<> x <= 6 / v
> .
< ok
< F
< -1 0 
> modelCheck
> A<> not (x <= 6 / v)
> .
< ok
< T
< -1 0 
> modelCheck
> P0.L0 --> x <= 6 / v
> .
< ok
< F
< -1 0 
> modelCheck
> P0.L0 --> not (x <= 6 / v)
> .
< ok
< T
< -1 0 
> modelCheck
> E<> 6 / v <= 2 and x >= 0
> .
< ok
< F
< -1 0 
> modelCheck
> E<> not (6 / v <= 2 and x >= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> A[] 6 / v <= 2 and x >= 0
> .
< ok
< F
< -1 0 
> modelCheck
> A[] not (6 / v <= 2 and x >= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> E[] 6 / v <= 2 and x >= 0
> .
< ok
< F
< -1 0 
> modelCheck
> E[] not (6 / v <= 2 and x >= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> A<> 6 / v <= 2 and x >= 0
> .
< ok
< F
< -1 0 
> modelCheck
> A<> not (6 / v <= 2 and x >= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> P0.L0 --> 6 / v <= 2 and x >= 0
> .
< ok
< F
< -1 0 
> modelCheck
> P0.L0 --> not (6 / v <= 2 and x >= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> E<> 6 / v <= 2 and x <= 0
> .
< ok
< F
< -1 0 
> modelCheck
> E<> not (6 / v <= 2 and x <= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> A[] 6 / v <= 2 and x <= 0
> .
< ok
< F
< -1 0 
> modelCheck
> A[] not (6 / v <= 2 and x <= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> E[] 6 / v <= 2 and x <= 0
> .
< ok
< F
< -1 0 
> modelCheck
> E[] not (6 / v <= 2 and x <= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> A<> 6 / v <= 2 and x <= 0
> .
< ok
< F
< -1 0 
> modelCheck
> A<> not (6 / v <= 2 and x <= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> P0.L0 --> 6 / v <= 2 and x <= 0
> .
< ok
< F
< -1 0 
> modelCheck
> P0.L0 --> not (6 / v <= 2 and x <= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> E<> 6 / v <= 2
> .
< ok
< F
< -1 0 
> modelCheck
> E<> not (6 / v <= 2)
> .
< ok
< T
< -1 0 
> modelCheck
> A[] 6 / v <= 2
> .
< ok
< F
< -1 0 
> modelCheck
> A[] not (6 / v <= 2)
> .
< ok
< T
< -1 0 
> modelCheck
> E[] 6 / v <= 2
> .
< ok
< F
< -1 0 
> modelCheck
> E[] not (6 / v <= 2)
> .
< ok
< T
< -1 0 
> modelCheck
> A<> 6 / v <= 2
> .
< ok
< F
< -1 0 
> modelCheck
> A<> not (6 / v <= 2)
> .
< ok
< T
< -1 0 
> modelCheck
> P0.L0 --> 6 / v <= 2
> .
< ok
< F
< -1 0 
> modelCheck
> P0.L0 --> not (6 / v <= 2)
> .
< ok
< T
< -1 0 
> modelCheck
> E<> deadlock and 6 / v <= 2
> .
< ok
< F
< -1 0 
> modelCheck
> E<> not (deadlock and 6 / v <= 2)
> .
< ok
< T
< -1 0 
> modelCheck
> A[] deadlock and 6 / v <= 2
> .
< ok
< F
< -1 0 
> modelCheck
> A[] not (deadlock and 6 / v <= 2)
> .
< ok
< T
< -1 0 
> modelCheck
> E[] deadlock and 6 / v <= 2
> .
< ok
< F
< -1 0 
> modelCheck
> E[] not (deadlock and 6 / v <= 2)
> .
< ok
< T
< -1 0 
> modelCheck
> A<> deadlock and 6 / v <= 2
> .
< ok
< F
< -1 0 
> modelCheck
> A<> not (deadlock and 6 / v <= 2)
> .
< ok
< T
< -1 0 
> modelCheck
> P0.L0 --> deadlock and 6 / v <= 2
> .
< ok
< F
< -1 0 
> modelCheck
> P0.L0 --> not (deadlock and 6 / v <= 2)
> .
< ok
< T
< -1 0 
> setOptions
> order 1
> reduction 0
> representation 0
> trace 1
> .
< ok
< .
> modelCheck
> E<> x <= 6 / v
> .
< ok
< F
< -1 0 
> modelCheck
> E<> not (x <= 6 / v)
> .
< ok
< T
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> modelCheck
> A[] x <= 6 / v
> .
< ok
< F
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> modelCheck
> A[] not (x <= 6 / v)
> .
< ok
< T
< -1 0 
> modelCheck
> E[] x <= 6 / v
> .
< ok
< F
< -1 0 
> modelCheck
> E[] not (x <= 6 / v)
> .
< ok
< T
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> modelCheck
> A<> x <= 6 / v
> .
< ok
< F
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> modelCheck
> A<> not (x <= 6 / v)
> .
< ok
< T
< -1 0 
> modelCheck
> P0.L0 --> x <= 6 / v
> .
< ok
< F
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> modelCheck
> P0.L0 --> not (x <= 6 / v)
> .
< ok
< T
< -1 0 
> modelCheck
> E<> 6 / v <= 2 and x >= 0
> .
< ok
< F
< -1 0 
> modelCheck
> E<> not (6 / v <= 2 and x >= 0)
> .
< ok
< T
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> modelCheck
> A[] 6 / v <= 2 and x >= 0
> .
< ok
< F
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> modelCheck
> A[] not (6 / v <= 2 and x >= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> E[] 6 / v <= 2 and x >= 0
> .
< ok
< F
< -1 0 
> modelCheck
> E[] not (6 / v <= 2 and x >= 0)
> .
< ok
< T
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> modelCheck
> A<> 6 / v <= 2 and x >= 0
> .
< ok
< F
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> modelCheck
> A<> not (6 / v <= 2 and x >= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> P0.L0 --> 6 / v <= 2 and x >= 0
> .
< ok
< F
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> modelCheck
> P0.L0 --> not (6 / v <= 2 and x >= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> E<> deadlock and 6 / v <= 2
> .
< ok
< F
< -1 0 
> modelCheck
> E<> not (deadlock and 6 / v <= 2)
> .
< ok
< T
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> modelCheck
> A[] deadlock and 6 / v <= 2
> .
< ok
< F
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> modelCheck
> A[] not (deadlock and 6 / v <= 2)
> .
< ok
< T
< -1 0 
> modelCheck
> E[] deadlock and 6 / v <= 2
> .
< ok
< F
< -1 0 
> modelCheck
> E[] not (deadlock and 6 / v <= 2)
> .
< ok
< T
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> modelCheck
> A<> deadlock and 6 / v <= 2
> .
< ok
< F
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> modelCheck
> A<> not (deadlock and 6 / v <= 2)
> .
< ok
< T
< -1 0 
> modelCheck
> P0.L0 --> deadlock and 6 / v <= 2
> .
< ok
< F
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> modelCheck
> P0.L0 --> not (deadlock and 6 / v <= 2)
> .
< ok
< T
< -1 0 
> setOptions
> order 2
> reduction 2
> representation 2
> trace 0
> .
< ok
< .
> modelCheck
> E<> x <= 6 / v
> .
< ok
< M
< -1 0 
> modelCheck
> E<> not (x <= 6 / v)
> .
< ok
< T
< -1 0 
> modelCheck
> A[] x <= 6 / v
> .
< ok
< F
< -1 0 
> modelCheck
> A[] not (x <= 6 / v)
> .
< ok
< M
< -1 0 
> modelCheck
> E[] x <= 6 / v
> .
< ok
< M
< -1 0 
> modelCheck
> E[] not (x <= 6 / v)
> .
< ok
< T
< -1 0 
> modelCheck
> A<> x <= 6 / v
> .
< ok
< F
< -1 0 
> modelCheck
> A<> not (x <= 6 / v)
> .
< ok
< M
< -1 0 
> modelCheck
> P0.L0 --> x <= 6 / v
> .
< ok
< F
< -1 0 
> modelCheck
> P0.L0 --> not (x <= 6 / v)
> .
< ok
< M
< -1 0 
> modelCheck
> E<> 6 / v <= 2 and x >= 0
> .
< ok
< M
< -1 0 
> modelCheck
> E<> not (6 / v <= 2 and x >= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> A[] 6 / v <= 2 and x >= 0
> .
< ok
< F
< -1 0 
> modelCheck
> A[] not (6 / v <= 2 and x >= 0)
> .
< ok
< M
< -1 0 
> modelCheck
> E[] 6 / v <= 2 and x >= 0
> .
< ok
< M
< -1 0 
> modelCheck
> E[] not (6 / v <= 2 and x >= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> A<> 6 / v <= 2 and x >= 0
> .
< ok
< F
< -1 0 
> modelCheck
> A<> not (6 / v <= 2 and x >= 0)
> .
< ok
< M
< -1 0 
> modelCheck
> P0.L0 --> 6 / v <= 2 and x >= 0
> .
< ok
< F
< -1 0 
> modelCheck
> P0.L0 --> not (6 / v <= 2 and x >= 0)
> .
< ok
< M
< -1 0 
> modelCheck
> E<> deadlock and 6 / v <= 2
> .
< ok
< M
< -1 0 
> modelCheck
> E<> not (deadlock and 6 / v <= 2)
> .
< ok
< T
< -1 0 
> modelCheck
> A[] deadlock and 6 / v <= 2
> .
< ok
< F
< -1 0 
> modelCheck
> A[] not (deadlock and 6 / v <= 2)
> .
< ok
< M
< -1 0 
> modelCheck
> E[] deadlock and 6 / v <= 2
> .
< ok
< M
< -1 0 
> modelCheck
> E[] not (deadlock and 6 / v <= 2)
> .
< ok
< T
< -1 0 
> modelCheck
> A<> deadlock and 6 / v <= 2
> .
< ok
< F
< -1 0 
> modelCheck
> A<> not (deadlock and 6 / v <= 2)
> .
< ok
< M
< -1 0 
> modelCheck
> P0.L0 --> deadlock and 6 / v <= 2
> .
< ok
< F
< -1 0 
> modelCheck
> P0.L0 --> not (deadlock and 6 / v <= 2)
> .
< ok
< M
< -1 0 
> setOptions
> order 0
> reduction 1
> representation 3
> trace 1
> .
< ok
< .
> modelCheck
> E<> x <= 6 / v
> .
< ok
< F
< -1 0 
> modelCheck
> E<> not (x <= 6 / v)
> .
< ok
< M
< -1 0 
> modelCheck
> A[] x <= 6 / v
> .
< ok
< M
< -1 0 
> modelCheck
> A[] not (x <= 6 / v)
> .
< ok
< T
< -1 0 
> modelCheck
> E[] x <= 6 / v
> .
< ok
< F
< -1 0 
> modelCheck
> E[] not (x <= 6 / v)
> .
< ok
< M
< -1 0 
> modelCheck
> A<> x <= 6 / v
> .
< ok
< M
< -1 0 
> modelCheck
> A<> not (x <= 6 / v)
> .
< ok
< T
< -1 0 
> modelCheck
> P0.L0 --> x <= 6 / v
> .
< ok
< M
< -1 0 
> modelCheck
> P0.L0 --> not (x <= 6 / v)
> .
< ok
< T
< -1 0 
> modelCheck
> E<> 6 / v <= 2 and x >= 0
> .
< ok
< F
< -1 0 
> modelCheck
> E<> not (6 / v <= 2 and x >= 0)
> .
< ok
< M
< -1 0 
> modelCheck
> A[] 6 / v <= 2 and x >= 0
> .
< ok
< M
< -1 0 
> modelCheck
> A[] not (6 / v <= 2 and x >= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> E[] 6 / v <= 2 and x >= 0
> .
< ok
< F
< -1 0 
> modelCheck
> E[] not (6 / v <= 2 and x >= 0)
> .
< ok
< M
< -1 0 
> modelCheck
> A<> 6 / v <= 2 and x >= 0
> .
< ok
< M
< -1 0 
> modelCheck
> A<> not (6 / v <= 2 and x >= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> P0.L0 --> 6 / v <= 2 and x >= 0
> .
< ok
< M
< -1 0 
> modelCheck
> P0.L0 --> not (6 / v <= 2 and x >= 0)
> .
< ok
< T
< -1 0 
> modelCheck
> E<> deadlock and 6 / v <= 2
> .
< ok
< F
< -1 0 
> modelCheck
> E<> not (deadlock and 6 / v <= 2)
> .
< ok
< M
< -1 0 
> modelCheck
> A[] deadlock and 6 / v <= 2
> .
< ok
< M
< -1 0 
> modelCheck
> A[] not (deadlock and 6 / v <= 2)
> .
< ok
< T
< -1 0 
> modelCheck
> E[] deadlock and 6 / v <= 2
> .
< ok
< F
< -1 0 
> modelCheck
> E[] not (deadlock and 6 / v <= 2)
> .
< ok
< M
< -1 0 
> modelCheck
> A<> deadlock and 6 / v <= 2
> .
< ok
< M
< -1 0 
> modelCheck
> A<> not (deadlock and 6 / v <= 2)
> .
< ok
< T
< -1 0 
> modelCheck
> P0.L0 --> deadlock and 6 / v <= 2
> .
< ok
< M
< -1 0 
> modelCheck
> P0.L0 --> not (deadlock and 6 / v <= 2)
> .
< ok
< T
< -1 0 
