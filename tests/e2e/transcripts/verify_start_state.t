# Traces are replayed from the start state: set to i = 7, the trace starts there (the search itself
# starts from the model's initial state). An option sent with its current value keeps the start state,
# a changed one (even normalise, which nothing reads) forgets it; so does a faulty startState. A start
# from which the trace cannot reach its goal (an empty zone, a zone outside the invariant): the verdict
# stands, then the error; the checker is rebuilt and the next trace starts from the initial state.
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
> trace 1
> .
< ok
< .
> startState
> 0
> .
> .
> 7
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
< 7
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
> setOptions
> trace 1
> .
< ok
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
< 7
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
> setOptions
> normalise 1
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
> startState
> 0
> .
> .
> 7
> .
< ok
< .
> startState
> 0
> .
> .
> 7
> x
< error
< No terminating . after integer assignment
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
> startState
> 0
> .
> 1
> 0
> -2
> .
> .
> 7
> .
< ok
< .
> modelCheck
> E<> Proc.B
> .
< ok
< T
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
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
> startState
> 0
> .
> 0
> 1
> -12
> .
> .
> 0
> .
< ok
< .
> modelCheck
> E<> Proc.B
> .
< ok
< T
< error
< CAUGHT EXCEPTION: Goal state does not satisfy property
< .
> modelCheck
> A[] i <= 1
> .
< ok
< T
< -1 0 
