/*
 * Answers one request at a time from standard input. serverMain writes the greeting and hands
 * runCommandLoop the lookup function; the loop passes each non-empty line to serveOneCommand,
 * whose Outcome decides whether to read on or which exit status to return. Handlers write their
 * own replies to std::cout, while failures that escape them are turned into error replies here.
 */
#include "server/commandloop.h"

#include "server/protocolerror.h"
#include "server/serverstate.h"
#include "server/textio.h"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <new>
#include <string>

void writeErrorReply(const char* message)
{
    std::cout << "error\n" << message << "\n.\n";
}

namespace {

enum class Outcome { next, quit, fatal };

// InputError and std::bad_alloc derive from std::exception, so their handlers must stand before
// the general one; otherwise a refused property text or a lack of memory would end the loop.
Outcome serveOneCommand(CommandLookup lookup, const std::string& line)
{
    try {
        const Command* command = lookup(line.c_str(), static_cast<unsigned>(line.size()));
        if (command == nullptr)
            throw ProtocolError("%s: Unknown command", line.c_str());
        // A null entry means an unknown name, a null handler means "quit", which gets no reply.
        if (command->handler == nullptr)
            return Outcome::quit;
        command->handler();
    } catch (const ProtocolError& e) {
        writeErrorReply(e.what());
    } catch (const InputError& e) {
        writeErrorReply(e.what());
    } catch (const std::bad_alloc&) {
        writeErrorReply("Out of memory. See \nREADME.md\nfor more information.");
    } catch (const std::exception& e) {
        std::cout << "error\nCAUGHT EXCEPTION: " << e.what() << "\n.\n";
        return Outcome::fatal;
    } catch (...) {
        std::cout << "error\nCAUGHT EXCEPTION: unknown exception\n.\n";
        return Outcome::fatal;
    }
    return Outcome::next;
}

} // namespace

int runCommandLoop(CommandLookup lookup)
{
    std::string line;
    while (!std::cin.eof()) {
        if (!readLimitedLine(line, maxCommandLine))
            return 0;
        if (line.empty())
            continue;
        Outcome outcome = serveOneCommand(lookup, line);
        // Flushed before the outcome is examined, so a fatal reply also reaches the client before
        // the loop returns 1.
        std::cout.flush();
        if (outcome == Outcome::quit)
            return 0;
        if (outcome == Outcome::fatal)
            return 1;
    }
    return 0;
}

namespace {

// The model checker refers to process-wide tables that static destruction
// would tear down in no particular order; the reset releases it first and
// then clears every layer below.
struct ServerStateTeardown
{
    ~ServerStateTeardown() { resetServerState(); }
};

} // namespace

int serverMain()
{
    // Declared first, so its destructor runs after the loop has returned, or while an exception
    // unwinds this function.
    ServerStateTeardown teardown;
    srand48(static_cast<long>(std::time(nullptr)));
    std::cout << "ok\n.\n";
    std::cout.flush();
    return runCommandLoop(&Services::in_word_set);
}
