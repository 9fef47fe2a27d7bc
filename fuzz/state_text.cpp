// A state text through the state reader of "getTransitions" and
// "startState", against one fixed kept model: two processes with clocks,
// integers, an array and a meta variable.

#include "fuzz/fuzz_target.h"
#include "fuzz/stream_seam.h"

#include "server/modelcommands.h"
#include "server/protocolerror.h"
#include "server/serverstate.h"
#include "server/wireformat.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* const fixedModel =
    "<nta><declaration>clock x, y; int[-3,3] i; int a[2]; meta int m;</declaration>"
    "<template><name>P</name><declaration>clock z;</declaration>"
    "<location id=\"a\"><name>A</name><label kind=\"invariant\">x &lt;= 5</label></location>"
    "<location id=\"b\"><name>B</name></location><location id=\"c\"><name>C</name>"
    "<committed/></location><init ref=\"a\"/>"
    "<transition><source ref=\"a\"/><target ref=\"b\"/>"
    "<label kind=\"guard\">x &gt;= 2 &amp;&amp; x - y &lt; 3</label>"
    "<label kind=\"assignment\">i = 1, a[1] = 2, z = 0</label></transition>"
    "<transition><source ref=\"b\"/><target ref=\"c\"/></transition>"
    "<transition><source ref=\"c\"/><target ref=\"a\"/>"
    "<label kind=\"assignment\">m = m + 1, x = 0</label></transition>"
    "</template><instantiation>P1 = P(); P2 = P();</instantiation>"
    "<system>system P1, P2;</system></nta>\n.\n";

void keepFixedModel()
{
    StreamSeam io(fixedModel);
    processXMLSystem2();
    if (!serverState.checker) {
        std::fprintf(stderr, "fixed model refused:\n%s\n", io.output().c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Kept afresh for every input and dropped after it: a kept model refers
    // to process-wide tables, which must not outlive it into the next input
    // or into static destruction at exit.
    keepFixedModel();
    {
        StreamSeam io(inputText(data, size));
        try {
            GlobalState* state = read();
            state->release();
        } catch (const ProtocolError&) {
            // A malformed state is the client's fault and answered as such.
        }
    }
    resetServerState();
    return 0;
}
