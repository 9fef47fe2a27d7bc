/*
 * Runs small handlers that throw or answer through runGuarded and checks what becomes of the
 * reply, the exception and the checker. Other standard exceptions are answered as text, while
 * protocol errors, input errors and std::bad_alloc travel on to the caller. The checker survives
 * only a normal answer or a protocol or input error; the model survives in each case, so
 * initialise can rebuild.
 */
#include "server/protocolerror.h"
#include "server/serverstate.h"
#include "server/tests/serverFixture.h"
#include "server/tests/stdio_redirect.h"
#include "server/verifierguard.h"

#include "verifier/model/exceptions.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

void internalError()
{
    // Written before the throw to show that the error text is appended to a partial reply, which
    // is not taken back.
    std::cout << "ok\npartial\n";
    throw Bug("Invalid property type");
}
void standardError()
{
    throw std::runtime_error("boom");
}
void protocolError()
{
    throw ProtocolError("No system received");
}
void inputError()
{
    throw InputError("Unknown identifier: q.");
}
void outOfMemory()
{
    throw std::bad_alloc();
}
void answers()
{
    std::cout << "ok\n.\n";
}

// Which exception came out of runGuarded; nothing means it returned normally.
enum class Passes { nothing, protocol, input, memory };

struct GuardCase
{
    const char* name;
    CommandHandler handler;
    std::string output;
    Passes passes;
    // Also stands for the trace start, which must be kept or dropped together with the checker.
    bool keepsChecker;
};

const GuardCase guardCases[] = {
    {"an internal error is answered after the partial reply", &internalError,
     "ok\npartial\nerror\nCAUGHT EXCEPTION: Invalid property type\n.\n", Passes::nothing, false},
    {"any standard exception", &standardError, "error\nCAUGHT EXCEPTION: boom\n.\n",
     Passes::nothing, false},
    {"protocol errors go to the loop", &protocolError, "", Passes::protocol, true},
    {"input errors go to the loop", &inputError, "", Passes::input, true},
    {"out of memory goes to the loop without the checker", &outOfMemory, "", Passes::memory, false},
    {"a handler that answers", &answers, "ok\n.\n", Passes::nothing, true},
};

class VerifierGuardTest : public ServerFixture
{ };

} // namespace

TEST_F(VerifierGuardTest, ExceptionsLeavingTheVerifier)
{
    for (const GuardCase& c : guardCases) {
        resetAll();
        // Every case needs a live checker first, or its removal could not be seen.
        accept(modelS());
        Passes passed = Passes::nothing;
        std::string output;
        {
            // The inner block restores the real streams before the checks. runGuarded is called
            // directly because runHandler does not catch std::bad_alloc.
            StdioRedirect io("");
            try {
                runGuarded(c.handler);
            } catch (const ProtocolError&) {
                passed = Passes::protocol;
            } catch (const InputError&) {
                passed = Passes::input;
            } catch (const std::bad_alloc&) {
                passed = Passes::memory;
            }
            output = io.output();
        }
        EXPECT_EQ(output, c.output) << c.name;
        EXPECT_EQ(passed, c.passes) << c.name;
        EXPECT_EQ(static_cast<bool>(serverState.checker), c.keepsChecker) << c.name;
        EXPECT_EQ(serverState.traceStart.get() != nullptr, c.keepsChecker) << c.name;
        // The model stays; a later command rebuilds the checker.
        EXPECT_TRUE(serverState.model) << c.name;
        serverState.initialise();
        EXPECT_TRUE(serverState.checker) << c.name;
    }
}
