#ifndef MODELLANG_TESTS_SYSTEMBUILDER_FIXTURE_H
#define MODELLANG_TESTS_SYSTEMBUILDER_FIXTURE_H

// One load through a system builder: texts parsed into one network, then
// the network and the error records as text.

#include <string>
#include <vector>

#include "modellang/error.h"
#include "modellang/parser.h"
#include "modellang/system.h"
#include "modellang/systembuilder.h"
#include "networkdumper.h"

namespace buildertest {

using Lines = std::vector<std::string>;

struct Load {
    ORKA::TimedAutomataSystem system;
    ORKA::ErrorHandler handler;
    ORKA::SystemBuilder builder{&system}; // destroyed before the network

    int parse(const char* text, ORKA::qol_part_t part)
    {
        return ::parseQOL(text, &builder, &handler, true, part);
    }
    Lines network() { return dump::network(system); }
    Lines errors() const { return dump::errors(handler); }
};

// A table row: a text in one mode, the network it gives and its errors.
struct TextCase {
    const char* name;
    ORKA::qol_part_t part;
    const char* text;
    Lines network;
    Lines errors;
};

inline void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

inline std::string caseName(const ::testing::TestParamInfo<TextCase>& info)
{
    return info.param.name;
}

} // namespace buildertest

#endif
