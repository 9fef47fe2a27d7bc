# Counterexamples and witnesses of the liveness search: without the invariant A may be kept for ever
# (no step, no cycle); a reset self-loop under x <= 5 is a cycle of one step after an empty tail; a
# leads-to counterexample may end where neither side holds (C, after B was entered), its goal being not q.
< ok
< .
> newXMLSystem2
>@ ../models/model_s_no_invariant.xml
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
> trace 1
> .
< ok
< .
> modelCheck
> A<> Proc.B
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
> newXMLSystem2
>@ ../models/reset_self_loop.xml
> .
< ok
< .
< 1
< .
< t(0) x .
< Proc
< P
< .
< .
> modelCheck
> E[] Proc.A
> .
< ok
< T
< 1 1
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
< .
< 1
< 0 1
< .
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
< .
< .
> newXMLSystem2
>@ ../models/leads_to_dead_end.xml
> .
< ok
< .
< 1
< .
< t(0) x .
< Proc
< P
< .
< .
> modelCheck
> Proc.B --> Proc.A
> .
< ok
< F
< 2 0
< 0
< .
< 0
< 1
< 0
< .
< .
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
< 1
< 0
< 2
< .
< .
< .
< 1
< 0 2
< .
< 2
< .
< 0
< 1
< 0
< .
< .
< .
< .
