// A clock compared with what a function returns: its bound, and so how far
// extrapolation keeps its zones apart, comes from the function's return
// expression, not from the whole range of its result type. With the type's
// range (up to 32767 here) every lap of the network below widened a zone
// by three time units until the bound, and a depth-first search went
// through the lattice of such zones point by point.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verifier/check/tests/checkerFixture.h"
#include "verifier/check/tests/countingStage.h"

namespace {

// Three processes, a difference guard and a zero-time self-loop that
// resets a clock; P0.b's invariant is g0 <= bnd(v1), bnd(p) = p % 3 + 4.
const char* const NETWORK = R"xml(<?xml version="1.0" encoding="utf-8"?>
<nta>
  <declaration>const int K1 = 3;
const int CI[3] = {1, 0, 1};
clock g0, g1;
int[0,1] v0 = 1;
int[0,1] v1 = 1;
int[0,1] arr[3] = {0, 1, 1};
broadcast chan c0[2];
int ix(int p) { return ((p + v0) % 3); }
bool gb(int p) { return (3 == 2); }
bool ga(int p, int q) { return (gb(((q + 1) % 4)) || (arr[ix(v0)] &gt; 0)); }
void ub(int p) {  arr[(p % 3)] = ((arr[(p % 3)] + v1) % 2); }
void ua(int p, int q) { int i; int t; t = (p + 2); for (i = 0; i &lt; 3; i++) { t = ((t + arr[i]) % 7); } if ((t &gt;= 3)) { arr[(q % 3)] = ((arr[(t % 3)] + q) % 2); } else { v1 = ((arr[(p % 3)] + v0) % 2); } }
int bnd(int p) { return ((p % 3) + 4); }</declaration>
  <template>
    <name>T0</name>
    <parameter>const int id</parameter>
    <location id="T0_0"><name>a</name><label kind="invariant">g1 &lt;= 3</label></location>
    <location id="T0_1"><name>b</name><label kind="invariant">g0 &lt;= bnd(v1)</label></location>
    <location id="T0_2"><name>c</name></location>
    <location id="T0_3"><name>d</name><label kind="invariant">g0 &lt;= 2</label></location>
    <init ref="T0_0"/>
    <transition><source ref="T0_0"/><target ref="T0_1"/><label kind="select">s : int[0,2]</label><label kind="assignment">g0 = 0, ua(s, v1)</label></transition>
    <transition><source ref="T0_1"/><target ref="T0_2"/><label kind="select">s : int[0,1]</label><label kind="guard">g1 &gt;= 5 &amp;&amp; (v0 == 0)</label><label kind="assignment">g0 = 0, ua(id, id)</label></transition>
    <transition><source ref="T0_2"/><target ref="T0_3"/><label kind="guard">(v0 &lt;= 0)</label><label kind="synchronisation">c0[(K1 % 3)]?</label></transition>
    <transition><source ref="T0_3"/><target ref="T0_0"/><label kind="synchronisation">c0[(v0 % 2)]?</label><label kind="assignment">g0 = 0, g1 = 0</label></transition>
    <transition><source ref="T0_3"/><target ref="T0_2"/><label kind="select">s : int[0,1]</label><label kind="guard">(v1 &lt; 0)</label><label kind="synchronisation">c0[1]?</label></transition>
    <transition><source ref="T0_3"/><target ref="T0_2"/><label kind="guard">g0 &gt;= 0 &amp;&amp; g1 == 7 &amp;&amp; g0 - g1 &lt;= 2</label><label kind="assignment">v0 = ((v0 + 1) % 2)</label></transition>
  </template>
  <template>
    <name>T1</name>
    <parameter>const int id</parameter>
    <location id="T1_0"><name>a</name><label kind="invariant">K1 - 2</label></location>
    <init ref="T1_0"/>
    <transition><source ref="T1_0"/><target ref="T1_0"/><label kind="assignment">g1 = 0</label></transition>
    <transition><source ref="T1_0"/><target ref="T1_0"/><label kind="guard">g0 &lt;= 6 &amp;&amp; g0 == 1 &amp;&amp; ga(id, id)</label><label kind="assignment">arr[(id % 3)] = ((v1 + 1) % 2)</label></transition>
  </template>
  <template>
    <name>T2</name>
    <parameter>int[0,1] &amp;r</parameter>
    <declaration>clock y;</declaration>
    <location id="T2_0"><name>a</name></location>
    <location id="T2_1"><name>b</name></location>
    <location id="T2_2"><name>c</name><label kind="invariant">gb(2) &amp;&amp; y &lt;= 1</label></location>
    <location id="T2_3"><name>d</name></location>
    <init ref="T2_0"/>
    <transition><source ref="T2_0"/><target ref="T2_1"/><label kind="assignment">y = 0, ub(2)</label></transition>
    <transition><source ref="T2_1"/><target ref="T2_2"/><label kind="guard">g1 - y == 2</label><label kind="assignment">g0 = 0, g1 = 0, arr[(r % 3)] = ((v1 + 1) % 2)</label></transition>
    <transition><source ref="T2_2"/><target ref="T2_3"/><label kind="synchronisation">c0[(r % 2)]?</label><label kind="assignment">g1 = 0, ub(1)</label></transition>
    <transition><source ref="T2_3"/><target ref="T2_0"/><label kind="select">s : int[0,1]</label><label kind="guard">g0 == 4 &amp;&amp; (arr[(r % 3)] &lt; 1)</label><label kind="assignment">y = 0, g0 = 0, v0 = s</label></transition>
    <transition><source ref="T2_2"/><target ref="T2_2"/><label kind="select">s : int[0,1]</label><label kind="assignment">ub(s)</label></transition>
  </template>
  <instantiation>P0 = T0(0); P1 = T1(0); P2 = T2(v0);</instantiation>
  <system>system P0, P1, P2;</system>
</nta>
)xml";

// The same network with the invariant's call written out in place.
std::string inlined()
{
    std::string xml = NETWORK;
    const std::string call = "g0 &lt;= bnd(v1)";
    const size_t at = xml.find(call);
    EXPECT_NE(at, std::string::npos);
    return xml.replace(at, call.size(), "g0 &lt;= ((v1 % 3) + 4)");
}

// Beyond this the search is taken as not converging and stopped.
constexpr long EXPLORED_CAP = 20000;
class FunctionBoundOrders : public CheckerFixture
{
protected:
    // The verdict letter of the property on a new checker over xml, and the
    // states its searches explored.
    std::string check(const std::string& xml, int order, const std::string& property)
    {
        VerificationOptions options;
        options.order = order;
        srand48(11);
        ModelChecker* checker = this->checker(xml, options);
        EXPECT_NE(checker, nullptr);
        if (checker == nullptr)
            return "none";
        countSearches(checker, EXPLORED_CAP);
        const std::string verdict = verify(checker, property);
        systems.clear();
        return verdict;
    }
};

// 68 states are stored in the end under every order; breadth first took
// 76,512 of them from the list, a stack did not end.
TEST_F(FunctionBoundOrders, EveryOrderExploresAboutAsMuchAsTheStatesItStores)
{
    for (const std::string& xml : {std::string(NETWORK), inlined()}) {
        SCOPED_TRACE(xml == NETWORK ? "call" : "written out");
        long breadthFirst = 0;
        for (int order = 0; order <= 2; ++order) {
            SCOPED_TRACE("order " + std::to_string(order));
            EXPECT_EQ(check(xml, order, "E<> false"), "F");
            if (order == 0) {
                breadthFirst = stageCounts.explored;
                EXPECT_LE(breadthFirst, 4 * 68);
            } else {
                EXPECT_LE(stageCounts.explored, 3 * breadthFirst)
                    << "breadth first " << breadthFirst;
            }
        }
    }
}

// The narrower bound decides nothing differently: the verdicts of the
// network with the call are those of the network with the body written
// out, under every order.
TEST_F(FunctionBoundOrders, VerdictsAreThoseOfTheWrittenOutBound)
{
    const std::vector<std::string> properties = {
        "E<> P0.c",
        "E<> P0.d",
        "E<> P2.d",
        "E<> P0.b && g0 > 4",
        "E<> P0.b && g0 > 5",
        "E<> P0.d && g1 == 7 && g0 - g1 <= 2",
        "E<> P2.c && g1 - P2.y == 2",
        "A[] not deadlock",
        "A[] P0.b imply g0 <= 5",
        "E<> v0 == 0 && P0.c",
    };
    const std::string written = inlined();
    for (const std::string& property : properties) {
        SCOPED_TRACE(property);
        const std::string expected = check(written, 0, property);
        EXPECT_TRUE(expected == "T" || expected == "F") << expected;
        for (int order = 0; order <= 2; ++order) {
            SCOPED_TRACE("order " + std::to_string(order));
            EXPECT_EQ(check(NETWORK, order, property), expected);
            EXPECT_EQ(check(written, order, property), expected);
        }
    }
}

} // namespace
