#pragma once
// A model text loaded, checked, compiled by CommonBuilder and constructed,
// with a text dump of what the compiled model holds: registries, processes,
// locations and edges, and the initial state.

#include <string>
#include <vector>

#include "base/Pointer.h"
#include "modellang/error.h"
#include "modellang/system.h"
#include "verifier/model/compiler/CommonBuilder.h"
#include "verifier/model/network/System.h"

class BuiltModel
{
public:
    // Resets the verifier's and the parser's globals, loads `text` (the
    // test fails on load errors), builds and constructs the system.
    explicit BuiltModel(const std::string& text);
    ~BuiltModel();

    // One item a line:
    //   clocks <name>...
    //   channel <id> <name> [urgent] [broadcast]
    //   int <name> [lo,hi] / meta <name> [lo,hi]
    //   process <index> <name> initial <location>
    //   location <global index> <name> [committed] [urgent] [loop]
    //     inv <text> (true | clock) out{ids} in{ids} urgent-out{ids}
    //     urgent-edges <n> broadcast-edges <n>
    //   edge <edge index> <source>-><target> guard <text> (const <v> | code)
    //     (true | clock) sync <text> {signed ids} update <text> writes{clocks}
    std::vector<std::string> dump() const;
    // "<process>=<location name>" per process, then "<name>=<value>" per
    // integer and meta variable, of a fresh initial state.
    std::vector<std::string> initial() const;

    ORKA::TimedAutomataSystem network;
    ORKA::ErrorHandler handler;
    base::Pointer<CommonBuilder> builder;
    base::Pointer<System> system;
};

// Loads `text` and answers the messages of the errors recorded, in order.
std::vector<std::string> loadErrors(const std::string& text);
