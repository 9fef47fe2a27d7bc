# The guard x <= 268435455 && y <= 10 taken from a client's state with y - x between 1 and
# 5 and no upper bounds: x <= 268435455 alone would make y <= 268435460, beyond the range,
# but the zone the whole guard leaves holds no bound above 10. "getTransitions" lists the
# transition with either order of the conjuncts, alike. The guard x <= 268435455 alone
# leaves y <= 268435460 in the source zone: refused.
< ok
< .
> newXMLSystem2
> <nta><declaration>clock y;</declaration>
> <template><name>P</name><declaration>clock x;</declaration><location id="a"><name>A</name></location><location id="b"><name>B</name></location><init ref="a"/>
> <transition><source ref="a"/><target ref="b"/><label kind="guard">x &lt;= 268435455 &amp;&amp; y &lt;= 10</label></transition></template>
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
> 0
> 2
> 0
> .
> 2
> 1
> -2
> .
> 1
> 2
> 10
> .
> .
> .
< ok
< 0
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
< 2
< 10
< .
< 2
< 1
< -2
< .
< .
< .
< 0
< .
< 0
< 1
< -19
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
< 0
< .
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> newXMLSystem2
> <nta><declaration>clock y;</declaration>
> <template><name>P</name><declaration>clock x;</declaration><location id="a"><name>A</name></location><location id="b"><name>B</name></location><init ref="a"/>
> <transition><source ref="a"/><target ref="b"/><label kind="guard">y &lt;= 10 &amp;&amp; x &lt;= 268435455</label></transition></template>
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
> 0
> 2
> 0
> .
> 2
> 1
> -2
> .
> 1
> 2
> 10
> .
> .
> .
< ok
< 0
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
< 2
< 10
< .
< 2
< 1
< -2
< .
< .
< .
< 0
< .
< 0
< 1
< -19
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
< 0
< .
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
> newXMLSystem2
> <nta><declaration>clock y;</declaration>
> <template><name>P</name><declaration>clock x;</declaration><location id="a"><name>A</name></location><location id="b"><name>B</name></location><init ref="a"/>
> <transition><source ref="a"/><target ref="b"/><label kind="guard">x &lt;= 268435455</label></transition></template>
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
> 0
> 2
> 0
> .
> 2
> 1
> -2
> .
> 1
> 2
> 10
> .
> .
> .
< ok
< error
< CAUGHT EXCEPTION: Clock bound out of range
< .
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
