# A document without errors whose initialiser cannot be evaluated is refused like a document with errors, and the server goes on.
> newXMLSystem2
>@ ../models/initialiser_division_by_zero.xml
> .
> version
> newXMLSystem2
>@ ../models/model_s.xml
> .
< ok
< .
< ok
< error
< .
< -1 -1 -1 -1
< Division by zero at line 1.
< .
< 0
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
< ok
< .
< 1
< i .
< t(0) x .
< Proc
< P
< .
< .
