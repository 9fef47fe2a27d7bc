# Reachability verdicts on Model S: without a trace option only the verdict and "-1 0 "; with trace 1 the
# one step from A to B, for a witness (E<>) and for a counterexample (A[]); no trace where none exists.
> newXMLSystem2
>@ ../models/model_s.xml
> .
> modelCheck
> E<> Proc.B
> .
> setOptions
> trace 1
> .
> modelCheck
> E<> Proc.B
> .
> modelCheck
> A[] Proc.A
> .
> modelCheck
> A[] i <= 1
> .
> modelCheck
> E<> (Proc.A && x > 5)
> .
> modelCheck
> E<> (Proc.B && x > 100)
> .
> modelCheck
> E<> deadlock
> .
> modelCheck
> A[] not deadlock
> .
> version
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
< ok
< T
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
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
