/*
 * Maps a command name to its handler by a linear search through a constant table. The entries,
 * except "quit", are instances of the guarded template, so the command loop calls the guard, which
 * is given the real handler at compile time.
 */
#include "server/commandtable.h"

#include "server/infocommands.h"
#include "server/modelcommands.h"
#include "server/options.h"
#include "server/simulation.h"
#include "server/verification.h"
#include "server/verifierguard.h"

#include <cstring>

namespace {

// Every handler runs under the guard: no request ends the server.
const Command commands[] = {
    {"newXMLSystem2", &guarded<&processXMLSystem2>},
    {"syntaxCheck", &guarded<&processSyntaxCheck>},
    {"setOptions", &guarded<&processOptions>},
    {"quit", nullptr},
    {"version", &guarded<&processVersion>},
    {"getOptionsInfo", &guarded<&processGetOptionsInfo>},
    {"getInitialState", &guarded<&processInitial>},
    {"getTransitions", &guarded<&processTransitions>},
    {"startState", &guarded<&processStartState>},
    {"modelCheck", &guarded<&processModelCheck>},
};

} // namespace

const Command* Services::in_word_set(const char* word, unsigned length)
{
    // The bounds are the lengths of "quit" and "getInitialState"; a longer name needs a wider
    // bound. A line cut to maxCommandLine still has 18 characters, so it fails here and cannot
    // pass for a shorter command.
    if (length < 4 || length > 15)
        return nullptr;
    for (const Command& command : commands) {
        if (std::strlen(command.name) == length && std::memcmp(command.name, word, length) == 0) {
            return &command;
        }
    }
    return nullptr;
}
