# A document without errors whose initialiser cannot be evaluated is refused like a document with errors, and the server goes on.
< ok
< .
> newXMLSystem2
>@ ../models/initialiser_division_by_zero.xml
> .
< ok
< error
< .
< -1 -1 -1 -1
< Division by zero at line 1.
< .
< 0
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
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
