# B's invariant x <= 268435455 && y <= 10 + 4 / (1 - v), entered with v = 1: its second
# conjunct cannot be evaluated, so the successor is dropped, as the search drops it
# (E<> P.B is F). "getTransitions" lists no transition then, never answering for the bound
# that x <= 268435455 alone would form on the delayed zone (y <= 268435460), and the trace
# of E<> deadlock is replayed through the same step. The conjuncts swapped give the same
# replies.
< ok
< .
> newXMLSystem2
> <nta><declaration>int v = 0; clock y;</declaration>
> <template><name>P</name><declaration>clock x;</declaration><location id="a"><name>A</name><label kind="invariant">y &lt;= 5</label></location><location id="b"><name>B</name><label kind="invariant">x &lt;= 268435455 &amp;&amp; y &lt;= 10 + 4 / (1 - v)</label></location><init ref="a"/>
> <transition><source ref="a"/><target ref="b"/><label kind="guard">y &gt;= 1</label><label kind="assignment">x = 0, v = 1</label></transition></template>
> <system>system P;</system></nta>
> .
< ok
< .
< 1
< v .
< t(0) y P.x .
< P
< P
< .
< .
> getTransitions
> 0
> .
> 0
> 1
> 0
> .
> 1
> 0
> 10
> .
> 1
> 2
> 0
> .
> 2
> 1
> 0
> .
> .
> 0
> .
< ok
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 10
< .
< 1
< 2
< 0
< .
< 2
< 1
< 0
< .
< .
< 0
< .
< 0
< .
< .
> setOptions
> trace 0
> .
< ok
< .
> modelCheck
> E<> P.B
> .
< ok
< F
< -1 0 
> setOptions
> trace 1
> .
< ok
< .
> modelCheck
> E<> deadlock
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
< 1
< 0
< 10
< .
< 1
< 2
< 0
< .
< 2
< 1
< 0
< .
< .
< 0
< .
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> newXMLSystem2
> <nta><declaration>int v = 0; clock y;</declaration>
> <template><name>P</name><declaration>clock x;</declaration><location id="a"><name>A</name><label kind="invariant">y &lt;= 5</label></location><location id="b"><name>B</name><label kind="invariant">y &lt;= 10 + 4 / (1 - v) &amp;&amp; x &lt;= 268435455</label></location><init ref="a"/>
> <transition><source ref="a"/><target ref="b"/><label kind="guard">y &gt;= 1</label><label kind="assignment">x = 0, v = 1</label></transition></template>
> <system>system P;</system></nta>
> .
< ok
< .
< 1
< v .
< t(0) y P.x .
< P
< P
< .
< .
> getTransitions
> 0
> .
> 0
> 1
> 0
> .
> 1
> 0
> 10
> .
> 1
> 2
> 0
> .
> 2
> 1
> 0
> .
> .
> 0
> .
< ok
< 0
< .
< 0
< 1
< 0
< .
< 1
< 0
< 10
< .
< 1
< 2
< 0
< .
< 2
< 1
< 0
< .
< .
< 0
< .
< 0
< .
< .
> setOptions
> trace 0
> .
< ok
< .
> modelCheck
> E<> P.B
> .
< ok
< F
< -1 0 
> setOptions
> trace 1
> .
< ok
< .
> modelCheck
> E<> deadlock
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
< 1
< 0
< 10
< .
< 1
< 2
< 0
< .
< 2
< 1
< 0
< .
< .
< 0
< .
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
