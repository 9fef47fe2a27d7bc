# A body loses its carriage returns and ends at a line holding a full stop, so a UTF-16 document,
# whose units hold those bytes anywhere (here the line ends and the characters U+010D and U+0D0A
# of a comment), cannot arrive intact: it is refused whole, told by its byte order mark or by "<?"
# in either byte order, by both commands. The same model in UTF-8 is read.
< ok
< .
> syntaxCheck
>@ ../models/utf16le_mark.xml
>
> .
< ok
< error
< .
< -1 -1 -1 -1
< UTF-16 documents cannot be sent on the protocol; send UTF-8.
< .
< 0
> syntaxCheck
>@ ../models/utf16be_mark.xml
>
> .
< ok
< error
< .
< -1 -1 -1 -1
< UTF-16 documents cannot be sent on the protocol; send UTF-8.
< .
< 0
> syntaxCheck
>@ ../models/utf16le_declared.xml
>
> .
< ok
< error
< .
< -1 -1 -1 -1
< UTF-16 documents cannot be sent on the protocol; send UTF-8.
< .
< 0
> newXMLSystem2
>@ ../models/utf16be_declared.xml
>
> .
< ok
< error
< .
< -1 -1 -1 -1
< UTF-16 documents cannot be sent on the protocol; send UTF-8.
< .
< 0
> getInitialState
< error
< No system received
< .
> syntaxCheck
>@ ../models/utf8_same_model.xml
> .
< ok
< .
< 1
< .
< .
< P
< P
< .
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
