# One location whose self-loop (x > 1) updates the meta variable m in [0, 2] twice, so that only m = 0
# can take it: from m = 2 the update leaves the range and that successor is dropped. The loop back to
# the start (same locations and integers, m aside) is stepped back from m = 2, where the update fails
# too: no run stays within x <= 10 for ever. With the invariant x <= 10 on the location, the run that
# took the loop once stops at x = 10 and cannot go on: its trace ends there. Run by the sanitizer
# build, the leak checker fails the transcript when a search loses a state.
< ok
< .
> newXMLSystem2
>@ ../models/meta_update_out_of_range.xml
> .
< ok
< .
< 1
< m .
< t(0) x .
< P
< P
< .
< .
> modelCheck
> E<> x > 10
> .
< ok
< T
< -1 0 
> modelCheck
> E[] x <= 10
> .
< ok
< F
< -1 0 
> modelCheck
> A<> x > 10
> .
< ok
< T
< -1 0 
> modelCheck
> P.A --> x > 10
> .
< ok
< T
< -1 0 
> setOptions
> trace 1
> .
< ok
< .
> modelCheck
> E[] x <= 10
> .
< ok
< F
< -1 0 
> modelCheck
> P.A --> x > 10
> .
< ok
< T
< -1 0 
> modelCheck
> E[] true
> .
< ok
< T
< 0 0
< 0
< .
< 0
< 1
< 0
< .
< .
< 0
< .
< .
> newXMLSystem2
>@ ../models/meta_update_out_of_range_invariant.xml
> .
< ok
< .
< 1
< m .
< t(0) x .
< P
< P
< .
< .
> modelCheck
> E[] x <= 10
> .
< ok
< T
< 1 0
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 20
< .
< .
< 0
< .
< 1
< 0 1
< .
< 0
< .
< 0
< 1
< -1
< .
< 1
< 0
< 20
< .
< .
< 2
< .
< .
> modelCheck
> A<> x > 10
> .
< ok
< F
< 1 0
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 20
< .
< .
< 0
< .
< 1
< 0 1
< .
< 0
< .
< 0
< 1
< -1
< .
< 1
< 0
< 20
< .
< .
< 2
< .
< .
> quit
