# Locals are named process "." name; constants and reference parameters are not variables.
< ok
< .
> newXMLSystem2
>@ ../models/valid_with_parameters.xml
> .
< ok
< .
< 1
< n .
< t(0) x S.y .
< S
< Sender
< counter
< n.
< limit
< 3.
< .
< Receiver
< Receiver
< .
< .
