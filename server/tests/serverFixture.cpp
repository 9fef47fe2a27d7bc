/*
 * Builds the test model, runs a handler on fixed input and loads models for the fixture. accept
 * goes through runHandler, so a refusal arrives as text in run.error instead of an exception.
 */
#include "server/tests/serverFixture.h"

#include "server/modelcommands.h"
#include "server/protocolerror.h"
#include "server/serverstate.h"
#include "server/tests/stdio_redirect.h"

std::string modelS(const std::string& instantiation, const std::string& system,
                   const std::string& declarations)
{
    return "<nta>\n"
           "<declaration>" +
        declarations +
        "</declaration>\n"
        "<template><name>P</name>\n"
        "<location id=\"a\"><name>A</name><label kind=\"invariant\">x &lt;= 5</label>"
        "</location>\n"
        "<location id=\"b\"><name>B</name></location>\n"
        "<init ref=\"a\"/>\n"
        "<transition><source ref=\"a\"/><target ref=\"b\"/>"
        "<label kind=\"guard\">x &gt;= 2</label>"
        "<label kind=\"assignment\">i = 1, x = 0</label></transition>\n"
        "</template>\n"
        "<instantiation>" +
        instantiation + "</instantiation>\n<system>" + system + "</system>\n</nta>\n";
}

HandlerRun runHandler(CommandHandler handler, const std::string& input)
{
    // Must outlive the handler call and both reads below; its destructor then restores the real
    // streams.
    StdioRedirect io(input);
    HandlerRun run;
    try {
        handler();
    } catch (const ProtocolError& e) {
        run.error = e.what();
    } catch (const InputError& e) {
        run.error = e.what();
    }
    run.output = io.output();
    run.rest = io.rest();
    return run;
}

void ServerFixture::resetAll()
{
    resetServerState();
}

void ServerFixture::accept(const std::string& document)
{
    // The closing "." needs a line of its own, so the document must end in a newline.
    HandlerRun run = runHandler(&processXMLSystem2, document + ".\n");
    // A failing ASSERT returns from accept only; the calling test runs on.
    ASSERT_EQ(run.error, "");
    ASSERT_NE(run.output.find("\n.\n1\n"), std::string::npos) << run.output;
    ASSERT_TRUE(serverState.checker);
}
