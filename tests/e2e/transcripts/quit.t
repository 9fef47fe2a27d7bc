# "quit" writes nothing; what follows it is never read.
< ok
< .
> quit
> version
