/*
 * Runs the command loop on scripted input over a small table of handlers that succeed or throw,
 * and compares the reply and the returned status with fixed text. StdioRedirect feeds the input
 * and collects what is written. The remaining tests look words up in the server's real command
 * table and compare the handlers found there with the guarded ones, without running any of them.
 */
#include "server/commandloop.h"
#include "server/infocommands.h"
#include "server/modelcommands.h"
#include "server/options.h"
#include "server/protocolerror.h"
#include "server/simulation.h"
#include "server/tests/stdio_redirect.h"
#include "server/verification.h"
#include "server/verifierguard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>

namespace {

// A table of injected handlers, one per failure the loop must handle.
void replyOk()
{
    std::cout << "ok\n.\n";
}
// Writes before it throws: the expected reply keeps "ok" and "partial" and has the error block
// after them, so output already sent is not taken back.
void partialThenProtocolError()
{
    std::cout << "ok\npartial\n";
    throw ProtocolError("bad %s", "request");
}
void inputError()
{
    throw InputError("first error");
}
void outOfMemory()
{
    throw std::bad_alloc();
}
void internalError()
{
    throw std::runtime_error("boom");
}
void notAStandardException()
{
    throw 42;
}

// The null handler of "quit" is what ends the loop: its case expects no output and status 0.
const Command injected[] = {
    {"quit", nullptr},
    {"okay", &replyOk},
    {"protocol", &partialThenProtocolError},
    {"input", &inputError},
    {"memory", &outOfMemory},
    {"internal", &internalError},
    {"weird", &notAStandardException},
};

// Compares exactly `length` characters, so the word needs no terminator and a mere prefix such as
// "qui" finds nothing.
const Command* lookupInjected(const char* word, unsigned length)
{
    for (const Command& c : injected) {
        if (std::string(c.name) == std::string(word, length))
            return &c;
    }
    return nullptr;
}

struct LoopCase
{
    const char* name;
    std::string input;
    std::string output;
    int status;
};

} // namespace

TEST(CommandLoop, ExceptionPolicy)
{
    // An "okay" follows most failing commands to show whether the loop went on: its "ok" appears
    // after protocol, input and memory errors, with status 0, and is absent after the other
    // exceptions, with status 1.
    const LoopCase cases[] = {
        {"continues after protocol error", "protocol\nokay\n",
         "ok\npartial\nerror\nbad request\n.\nok\n.\n", 0},
        {"continues after input error", "input\nokay\n", "error\nfirst error\n.\nok\n.\n", 0},
        {"continues after out of memory", "memory\nokay\n",
         "error\nOut of memory. See \nREADME.md\nfor more information.\n.\nok\n.\n", 0},
        {"ends after other exception", "internal\nokay\n", "error\nCAUGHT EXCEPTION: boom\n.\n", 1},
        {"ends after non-standard exception", "weird\nokay\n",
         "error\nCAUGHT EXCEPTION: unknown exception\n.\n", 1},
        {"quit ends the loop", "quit\nokay\n", "", 0},
        {"empty lines are skipped", "\n\nokay\n\n", "ok\n.\n", 0},
        {"unknown command", "nope\n", "error\nnope: Unknown command\n.\n", 0},
        {"last line without break", "okay", "ok\n.\n", 0},
    };
    for (const LoopCase& c : cases) {
        StdioRedirect io(c.input);
        int status = runCommandLoop(&lookupInjected);
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(io.output(), c.output) << c.name;
    }
}

TEST(CommandLoop, QuitLeavesTheRestOfTheInputUnread)
{
    StdioRedirect io("quit\nokay\n");
    EXPECT_EQ(runCommandLoop(&lookupInjected), 0);
    EXPECT_EQ(io.rest(), "okay\n");
}

TEST(CommandTable, ExactNamesOnly)
{
    EXPECT_NE(Services::in_word_set("quit", 4), nullptr);
    EXPECT_EQ(Services::in_word_set("quit", 4)->handler, nullptr);
    EXPECT_NE(Services::in_word_set("version", 7), nullptr);
    EXPECT_NE(Services::in_word_set("getOptionsInfo", 14), nullptr);
    // Near misses in case, trailing characters and length; a carriage return is not stripped by
    // the lookup either.
    for (const char* word : {"Quit", "quit ", "quit\r", ".", "qui", "versio", "versionx"}) {
        EXPECT_EQ(Services::in_word_set(word, std::strlen(word)), nullptr) << word;
    }
    EXPECT_EQ(Services::in_word_set("quitx", 4)->name, std::string("quit")); // length decides
}

// A stray exception in any handler must be answered, not end the process:
// each command's entry is its handler under the verifier guard.
TEST(CommandTable, EveryHandlerRunsGuarded)
{
    // Names the expected instantiation of the guard for each command. A table entry holding the
    // bare handler, or the guard around another handler, has a different address and fails the
    // comparison.
    struct Entry
    {
        const char* name;
        CommandHandler guardedHandler;
    } entries[] = {
        {"newXMLSystem2", &guarded<&processXMLSystem2>},
        {"syntaxCheck", &guarded<&processSyntaxCheck>},
        {"setOptions", &guarded<&processOptions>},
        {"version", &guarded<&processVersion>},
        {"getOptionsInfo", &guarded<&processGetOptionsInfo>},
        {"getInitialState", &guarded<&processInitial>},
        {"getTransitions", &guarded<&processTransitions>},
        {"startState", &guarded<&processStartState>},
        {"modelCheck", &guarded<&processModelCheck>},
    };
    for (const Entry& e : entries) {
        const Command* command = Services::in_word_set(e.name, std::strlen(e.name));
        // Stops the test here when a name is missing, since the next line dereferences the entry.
        ASSERT_NE(command, nullptr) << e.name;
        EXPECT_EQ(command->handler, e.guardedHandler) << e.name;
    }
}
