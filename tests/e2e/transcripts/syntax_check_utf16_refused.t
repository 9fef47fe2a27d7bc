# A body loses its carriage returns and ends at a line holding a full stop, so a UTF-16 document,
# whose units hold those bytes anywhere (here the line ends and the characters U+010D and U+0D0A
# of a comment), cannot arrive intact: it is refused whole, told by its byte order mark or by "<?"
# in either byte order, by both commands. The same model in UTF-8 is read.
> syntaxCheck
>@ ../models/utf16le_mark.xml
>
> .
> syntaxCheck
>@ ../models/utf16be_mark.xml
>
> .
> syntaxCheck
>@ ../models/utf16le_declared.xml
>
> .
> newXMLSystem2
>@ ../models/utf16be_declared.xml
>
> .
> getInitialState
> syntaxCheck
>@ ../models/utf8_same_model.xml
> .
> version
< ok
< .
< ok
< error
< .
< -1 -1 -1 -1
< UTF-16 documents cannot be sent on the protocol; send UTF-8.
< .
< 0
< ok
< error
< .
< -1 -1 -1 -1
< UTF-16 documents cannot be sent on the protocol; send UTF-8.
< .
< 0
< ok
< error
< .
< -1 -1 -1 -1
< UTF-16 documents cannot be sent on the protocol; send UTF-8.
< .
< 0
< ok
< error
< .
< -1 -1 -1 -1
< UTF-16 documents cannot be sent on the protocol; send UTF-8.
< .
< 0
< error
< No system received
< .
< ok
< .
< 1
< .
< .
< P
< P
< .
< .
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
