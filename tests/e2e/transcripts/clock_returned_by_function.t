# A function declared int or bool that returns a clock or a clock constraint is refused where it
# returns it: its calls would give a plain number and never bound the zone where they stand.
# "syntaxCheck" and "newXMLSystem2" report the returned value, and the model loaded before (its
# function compares an integer, its guard bounds the clock itself) is kept: there
# E<> P.B and y == 0 and x > 2 stays F, where the refused model's early() would let it be T.
< ok
< .
> newXMLSystem2
> <nta><declaration>clock x, y; int i;
> bool early() { return i &lt;= 2; }</declaration>
> <template><name>P</name>
> <location id="a"><name>A</name><label kind="invariant">x &lt;= 5</label></location>
> <location id="b"><name>B</name></location>
> <init ref="a"/>
> <transition><source ref="a"/><target ref="b"/><label kind="guard">early() &amp;&amp; x &lt;= 2</label><label kind="assignment">y = 0</label></transition>
> </template>
> <system>system P;</system></nta>
> .
< ok
< .
< 1
< i .
< t(0) x y .
< P
< P
< .
< .
> modelCheck
> E<> P.B and y == 0 and x > 2
> .
< ok
< F
< -1 0 
> syntaxCheck
> <nta><declaration>clock x, y;
> bool early() { return x &lt;= 2; }</declaration>
> <template><name>P</name>
> <location id="a"><name>A</name><label kind="invariant">x &lt;= 5</label></location>
> <location id="b"><name>B</name></location>
> <init ref="a"/>
> <transition><source ref="a"/><target ref="b"/><label kind="guard">early()</label><label kind="assignment">y = 0</label></transition>
> </template>
> <system>system P;</system></nta>
> .
< ok
< error
< /nta/declaration.
< 2 23 2 29
< Incompatible types.
< .
< 0
> newXMLSystem2
> <nta><declaration>clock x, y;
> bool early() { return x &lt;= 2; }</declaration>
> <template><name>P</name>
> <location id="a"><name>A</name><label kind="invariant">x &lt;= 5</label></location>
> <location id="b"><name>B</name></location>
> <init ref="a"/>
> <transition><source ref="a"/><target ref="b"/><label kind="guard">early()</label><label kind="assignment">y = 0</label></transition>
> </template>
> <system>system P;</system></nta>
> .
< ok
< error
< /nta/declaration.
< 2 23 2 29
< Incompatible types.
< .
< 0
# A clock read as an integer: int val() { return x; }.
> newXMLSystem2
> <nta><declaration>clock x; int v;
> int val() { return x; }</declaration>
> <template><name>P</name>
> <location id="a"><name>A</name><label kind="invariant">x &lt;= 5</label></location>
> <location id="b"><name>B</name></location>
> <init ref="a"/>
> <transition><source ref="a"/><target ref="b"/><label kind="guard">x &gt;= 1</label><label kind="assignment">v = val()</label></transition>
> </template>
> <system>system P;</system></nta>
> .
< ok
< error
< /nta/declaration.
< 2 20 2 21
< Incompatible types.
< .
< 0
> modelCheck
> E<> P.B and y == 0 and x > 2
> .
< ok
< F
< -1 0 
> modelCheck
> E<> P.B and i == 0
> .
< ok
< T
< -1 0 
# A clock function without return: clock c() { }. Its call is refused where it stands, at c() in
# the guard; the kept model still answers F where c() <= 2 would bound nothing and give T.
> newXMLSystem2
> <nta><declaration>clock x, y;
> clock c() { }</declaration>
> <template><name>P</name>
> <location id="a"><name>A</name><label kind="invariant">x &lt;= 5</label></location>
> <location id="b"><name>B</name></location>
> <init ref="a"/>
> <transition><source ref="a"/><target ref="b"/><label kind="guard">c() &lt;= 2</label><label kind="assignment">y = 0</label></transition>
> </template>
> <system>system P;</system></nta>
> .
< ok
< error
< /nta/template[1]/transition[1]/label[@kind="guard"].
< 1 1 1 4
< Invalid operation for type.
< .
< 0
> modelCheck
> E<> P.B and y == 0 and x > 2
> .
< ok
< F
< -1 0 
> version
< ok
< TAVRIN version 3..5..6, Apr 2005 -- server...
