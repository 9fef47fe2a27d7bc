# Property requests refused before any ok: two properties, an empty text, an unknown name, a side effect,
# a syntax error (its message alone, without position); each followed by an answered request. Input
# ending inside the property text is refused, and the server ends normally.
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
> A[] Proc.A
> .
< error
< Can only handle one property at a time
< .
> modelCheck
> 
> .
< error
< Can only handle one property at a time
< .
> modelCheck
> E<> j == 1
> .
< error
< Unknown identifier: j
< .
> modelCheck
> E<> (i = 1) == 1
> .
< error
< Property must be side effect free
< .
> modelCheck
> E<> i == )
> .
< error
< syntax error, unexpected ')'
< .
> modelCheck
> E<> Proc.B
> .
< ok
< T
< -1 0 
> modelCheck
> E<> Proc.B
< error
< Protocol violation when receiving property
< .
