# A broadcast sender takes one enabled receiver of every other process that has one, as an odometer over
# the processes, the lowest changing fastest. R2's first receiver fails its guard: the last one takes its
# place, so R2 offers its edges 4, 2, 3. Without any enabled receiver the sender fires alone.
< ok
< .
> newXMLSystem2
>@ ../models/broadcast_odometer.xml
> .
< ok
< .
< 1
< i .
< t(0) .
< S
< S
< .
< R1
< R1
< .
< R2
< R2
< .
< .
> getTransitions
> 0
> 0
> 0
> .
> .
> 0
> .
< ok
< 0
< 0
< 0
< .
< .
< 0
< .
< 3
< 0 1
< 1 1
< 2 4
< .
< 1
< 1
< 4
< .
< .
< 0
< .
< 0
< 0
< 0
< .
< .
< 0
< .
< 3
< 0 1
< 1 2
< 2 4
< .
< 1
< 2
< 4
< .
< .
< 0
< .
< 0
< 0
< 0
< .
< .
< 0
< .
< 3
< 0 1
< 1 1
< 2 2
< .
< 1
< 1
< 2
< .
< .
< 0
< .
< 0
< 0
< 0
< .
< .
< 0
< .
< 3
< 0 1
< 1 2
< 2 2
< .
< 1
< 2
< 2
< .
< .
< 0
< .
< 0
< 0
< 0
< .
< .
< 0
< .
< 3
< 0 1
< 1 1
< 2 3
< .
< 1
< 1
< 3
< .
< .
< 0
< .
< 0
< 0
< 0
< .
< .
< 0
< .
< 3
< 0 1
< 1 2
< 2 3
< .
< 1
< 2
< 3
< .
< .
< 0
< .
< .
> getTransitions
> 0
> 1
> 1
> .
> .
> 0
> .
< ok
< 0
< 1
< 1
< .
< .
< 0
< .
< 1
< 0 1
< .
< 1
< 1
< 1
< .
< .
< 0
< .
< .
> quit
