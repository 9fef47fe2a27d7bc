# "quit" writes nothing; what follows it is never read.
> quit
> version
< ok
< .
