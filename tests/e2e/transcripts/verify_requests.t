# Property requests refused before any ok: two properties, an empty text, an unknown name, a side effect,
# a syntax error (its message alone, without position); each followed by an answered request. Input
# ending inside the property text is refused, and the server ends normally.
> newXMLSystem2
>@ ../models/model_s.xml
> .
> modelCheck
> E<> Proc.B
> A[] Proc.A
> .
> modelCheck
> 
> .
> modelCheck
> E<> j == 1
> .
> modelCheck
> E<> (i = 1) == 1
> .
> modelCheck
> E<> i == )
> .
> modelCheck
> E<> Proc.B
> .
> modelCheck
> E<> Proc.B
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
< error
< Can only handle one property at a time
< .
< error
< Can only handle one property at a time
< .
< error
< Unknown identifier: j
< .
< error
< Property must be side effect free
< .
< error
< syntax error, unexpected ')'
< .
< ok
< T
< -1 0 
< error
< Protocol violation when receiving property
< .
