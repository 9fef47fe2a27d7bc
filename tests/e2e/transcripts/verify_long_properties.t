# Long properties answer at once. A contradictory conjunction of twenty clock bounds (y <= 1 and
# y >= 3 cannot both hold) on a process that only lets time pass: A<> of it fails, E[] of its
# negation holds (time passes for ever), and P.A --> it fails. Twenty two-atom disjunctions
# mixing constants, clock differences, locations and deadlock hold where both processes stopped
# in L1 with x0 - x1 == 2 (the second took its edge at x0 == 2). A product of sixteen
# disjunctions (65,536 conjunctions) is verified; one conjunction more is refused as a property
# error, and the next request is answered.
< ok
< .
> newXMLSystem2
>@ ../models/two_clocks_still.xml
> .
< ok
< .
< 1
< .
< t(0) x y .
< P
< P
< .
< .
> modelCheck
> A<> y <= 1 and x <= 2 and y >= 3 and x >= 4 and y <= 5 and x <= 6 and y >= 7 and x >= 8 and y <= 9 and x <= 10 and y >= 11 and x >= 12 and y <= 13 and x <= 14 and y >= 15 and x >= 16 and y <= 17 and x <= 18 and y >= 19 and x >= 20
> .
< ok
< F
< -1 0 
> modelCheck
> E[] y > 1 or x > 2 or y < 3 or x < 4 or y > 5 or x > 6 or y < 7 or x < 8 or y > 9 or x > 10 or y < 11 or x < 12 or y > 13 or x > 14 or y < 15 or x < 16 or y > 17 or x > 18 or y < 19 or x < 20
> .
< ok
< T
< -1 0 
> modelCheck
> P.A --> y <= 1 and x <= 2 and y >= 3 and x >= 4 and y <= 5 and x <= 6 and y >= 7 and x >= 8 and y <= 9 and x <= 10 and y >= 11 and x >= 12 and y <= 13 and x <= 14 and y >= 15 and x >= 16 and y <= 17 and x <= 18 and y >= 19 and x >= 20
> .
< ok
< F
< -1 0 
> newXMLSystem2
>@ ../models/reset_then_stop.xml
> .
< ok
< .
< 1
< .
< t(0) x0 x1 .
< P0_0
< T
< .
< P0_1
< T
< .
< .
> modelCheck
> E<> (false or deadlock) and (x0 - x1 < -10 or x1 - x0 == -2) and (P0_1.L1 or 0) and (x1 - x0 <= 4 or P0_0.L0) and (1 and x0 - x1 > -5 or deadlock) and (false or deadlock) and (x0 - x1 < -10 or x1 - x0 == -2) and (P0_1.L1 or 0) and (x1 - x0 <= 9 or P0_0.L2) and (1 and x0 - x1 > -10 or deadlock) and (false or deadlock) and (x0 - x1 < -10 or x1 - x0 == -2) and (P0_1.L1 or 0) and (x1 - x0 <= 14 or P0_0.L1) and (1 and x0 - x1 > -15 or deadlock) and (false or deadlock) and (x0 - x1 < -10 or x1 - x0 == -2) and (P0_1.L1 or 0) and (x1 - x0 <= 19 or P0_0.L0) and (1 and x0 - x1 > -20 or deadlock)
> .
< ok
< T
< -1 0 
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
> E<> (x < 1 || x > 2) && (x < 2 || x > 3) && (x < 3 || x > 4) && (x < 4 || x > 5) && (x < 5 || x > 6) && (x < 6 || x > 7) && (x < 7 || x > 8) && (x < 8 || x > 9) && (x < 9 || x > 10) && (x < 10 || x > 11) && (x < 11 || x > 12) && (x < 12 || x > 13) && (x < 13 || x > 14) && (x < 14 || x > 15) && (x < 15 || x > 16) && (x < 16 || x > 17)
> .
< ok
< T
< -1 0 
> modelCheck
> E<> ((x < 1 || x > 2) && (x < 2 || x > 3) && (x < 3 || x > 4) && (x < 4 || x > 5) && (x < 5 || x > 6) && (x < 6 || x > 7) && (x < 7 || x > 8) && (x < 8 || x > 9) && (x < 9 || x > 10) && (x < 10 || x > 11) && (x < 11 || x > 12) && (x < 12 || x > 13) && (x < 13 || x > 14) && (x < 14 || x > 15) && (x < 15 || x > 16) && (x < 16 || x > 17)) || x > 30
> .
< error
< Property is too complex
< .
> modelCheck
> A[] !(((x < 1 || x > 2) && (x < 2 || x > 3) && (x < 3 || x > 4) && (x < 4 || x > 5) && (x < 5 || x > 6) && (x < 6 || x > 7) && (x < 7 || x > 8) && (x < 8 || x > 9) && (x < 9 || x > 10) && (x < 10 || x > 11) && (x < 11 || x > 12) && (x < 12 || x > 13) && (x < 13 || x > 14) && (x < 14 || x > 15) && (x < 15 || x > 16) && (x < 16 || x > 17)) || x > 30)
> .
< error
< Property is too complex
< .
> modelCheck
> E<> Proc.B
> .
< ok
< T
< -1 0 
> quit
