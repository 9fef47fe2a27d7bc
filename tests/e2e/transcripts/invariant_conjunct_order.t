# B's invariant x <= 268435455 && y <= 10, entered with y - x between 1 and 5 and then
# delayed: x <= 268435455 alone would make y <= 268435460, beyond the range a zone holds,
# but the target zone, with y <= 10 in, holds no bound above 10. The range is judged on
# that finished zone: "getTransitions" lists the transition and the trace of E<> P.B is
# sent, with either order of the conjuncts, and the replies are the same. So with the two
# conjuncts in two processes (P's x <= 268435455, Q's y <= 10), in either process order.
# With x <= 268435455 alone the finished zone holds y <= 268435460: refused as before.
< ok
< .
> newXMLSystem2
> <nta><declaration>clock y;</declaration>
> <template><name>P</name><declaration>clock x;</declaration><location id="a"><name>A</name><label kind="invariant">y &lt;= 5</label></location><location id="b"><name>B</name><label kind="invariant">x &lt;= 268435455 &amp;&amp; y &lt;= 10</label></location><init ref="a"/>
> <transition><source ref="a"/><target ref="b"/><label kind="guard">y &gt;= 1</label><label kind="assignment">x = 0</label></transition></template>
> <system>system P;</system></nta>
> .
< ok
< .
< 1
< .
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
> .
< ok
< 0
< .
< 0
< 1
< -2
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
< .
< 1
< 0 1
< .
< 1
< .
< 0
< 2
< 0
< .
< 1
< 0
< 20
< .
< 1
< 2
< 10
< .
< 2
< 1
< -2
< .
< .
< .
< .
> setOptions
> trace 1
> .
< ok
< .
> modelCheck
> E<> P.B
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
< .
< 1
< 0 1
< .
< 1
< .
< 0
< 2
< 0
< .
< 1
< 0
< 20
< .
< 1
< 2
< 10
< .
< 2
< 1
< -2
< .
< .
< .
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> newXMLSystem2
> <nta><declaration>clock y;</declaration>
> <template><name>P</name><declaration>clock x;</declaration><location id="a"><name>A</name><label kind="invariant">y &lt;= 5</label></location><location id="b"><name>B</name><label kind="invariant">y &lt;= 10 &amp;&amp; x &lt;= 268435455</label></location><init ref="a"/>
> <transition><source ref="a"/><target ref="b"/><label kind="guard">y &gt;= 1</label><label kind="assignment">x = 0</label></transition></template>
> <system>system P;</system></nta>
> .
< ok
< .
< 1
< .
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
> .
< ok
< 0
< .
< 0
< 1
< -2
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
< .
< 1
< 0 1
< .
< 1
< .
< 0
< 2
< 0
< .
< 1
< 0
< 20
< .
< 1
< 2
< 10
< .
< 2
< 1
< -2
< .
< .
< .
< .
> modelCheck
> E<> P.B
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
< .
< 1
< 0 1
< .
< 1
< .
< 0
< 2
< 0
< .
< 1
< 0
< 20
< .
< 1
< 2
< 10
< .
< 2
< 1
< -2
< .
< .
< .
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> newXMLSystem2
> <nta><declaration>clock y; chan c;</declaration>
> <template><name>P</name><declaration>clock x;</declaration><location id="a"><name>A</name><label kind="invariant">y &lt;= 5</label></location><location id="b"><name>B</name><label kind="invariant">x &lt;= 268435455</label></location><init ref="a"/>
> <transition><source ref="a"/><target ref="b"/><label kind="guard">y &gt;= 1</label><label kind="synchronisation">c!</label><label kind="assignment">x = 0</label></transition></template>
> <template><name>Q</name><location id="a"><name>A</name></location><location id="b"><name>B</name><label kind="invariant">y &lt;= 10</label></location><init ref="a"/>
> <transition><source ref="a"/><target ref="b"/><label kind="synchronisation">c?</label></transition></template>
> <system>system P, Q;</system></nta>
> .
< ok
< .
< 1
< .
< t(0) y P.x .
< P
< P
< .
< Q
< Q
< .
< .
> modelCheck
> E<> P.B
> .
< ok
< T
< 1 0
< 0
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
< .
< 2
< 0 1
< 1 1
< .
< 1
< 1
< .
< 0
< 2
< 0
< .
< 1
< 0
< 20
< .
< 1
< 2
< 10
< .
< 2
< 1
< -2
< .
< .
< .
< .
> newXMLSystem2
> <nta><declaration>clock y; chan c;</declaration>
> <template><name>P</name><declaration>clock x;</declaration><location id="a"><name>A</name><label kind="invariant">y &lt;= 5</label></location><location id="b"><name>B</name><label kind="invariant">x &lt;= 268435455</label></location><init ref="a"/>
> <transition><source ref="a"/><target ref="b"/><label kind="guard">y &gt;= 1</label><label kind="synchronisation">c!</label><label kind="assignment">x = 0</label></transition></template>
> <template><name>Q</name><location id="a"><name>A</name></location><location id="b"><name>B</name><label kind="invariant">y &lt;= 10</label></location><init ref="a"/>
> <transition><source ref="a"/><target ref="b"/><label kind="synchronisation">c?</label></transition></template>
> <system>system Q, P;</system></nta>
> .
< ok
< .
< 1
< .
< t(0) y P.x .
< Q
< Q
< .
< P
< P
< .
< .
> modelCheck
> E<> P.B
> .
< ok
< T
< 1 0
< 0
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
< .
< 2
< 1 1
< 0 1
< .
< 1
< 1
< .
< 0
< 2
< 0
< .
< 1
< 0
< 20
< .
< 1
< 2
< 10
< .
< 2
< 1
< -2
< .
< .
< .
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> newXMLSystem2
> <nta><declaration>clock y;</declaration>
> <template><name>P</name><declaration>clock x;</declaration><location id="a"><name>A</name><label kind="invariant">y &lt;= 5</label></location><location id="b"><name>B</name><label kind="invariant">x &lt;= 268435455</label></location><init ref="a"/>
> <transition><source ref="a"/><target ref="b"/><label kind="guard">y &gt;= 1</label><label kind="assignment">x = 0</label></transition></template>
> <system>system P;</system></nta>
> .
< ok
< .
< 1
< .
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
> .
< ok
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> modelCheck
> E<> P.B
> .
< ok
< T
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
