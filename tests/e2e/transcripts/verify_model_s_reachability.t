# Reachability verdicts on Model S: without a trace option only the verdict and "-1 0 "; with trace 1 the
# one step from A to B, for a witness (E<>) and for a counterexample (A[]); no trace where none exists.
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
> modelCheck
> E<> Proc.B
> .
< ok
< T
< -1 0 
> setOptions
> trace 1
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
> A[] Proc.A
> .
< ok
< F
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
> A[] i <= 1
> .
< ok
< T
< -1 0 
> modelCheck
> E<> (Proc.A && x > 5)
> .
< ok
< F
< -1 0 
> modelCheck
> E<> (Proc.B && x > 100)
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
> E<> deadlock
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
> A[] not deadlock
> .
< ok
< F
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
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
