# One location whose self-loop (x > 1) updates the meta variable m in [0, 2] twice, so that only m = 0
# can take it: from m = 2 the update leaves the range and that successor is dropped. The loop back to the
# start (same locations and integers, m aside) is stepped back from m = 2, where the update fails too:
# no run stays within x <= 10 for ever. Run by the sanitizer build, the leak checker fails the
# transcript when a search loses a state.
> newXMLSystem2
>@ ../models/meta_update_out_of_range.xml
> .
> modelCheck
> E<> x > 10
> .
> modelCheck
> E[] x <= 10
> .
> modelCheck
> A<> x > 10
> .
> modelCheck
> P.A --> x > 10
> .
> modelCheck
> E<> m == 2
> .
> setOptions
> trace 1
> .
> modelCheck
> E[] x <= 10
> .
> modelCheck
> P.A --> x > 10
> .
> modelCheck
> E[] true
> .
> quit
