#pragma once

// One load through a system builder: texts parsed into one network, then
// the network and the error records as text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modellang/error.h"
#include "modellang/parser.h"
#include "modellang/system.h"
#include "modellang/systembuilder.h"
#include "networkdumper.h"

namespace buildertest {

using Lines = std::vector<std::string>;

struct Load
{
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
struct TextCase
{
    const char* name;
    ORKA::qol_part_t part;
    const char* text;
    Lines network;
    Lines errors;
};

// The int type with the default range, as the dumper writes it.
#define DEFAULT_INT "int[-32767,32767]"

// Parses the row's text into a fresh network and compares what it built.
inline void expectNetworkAndErrors(const TextCase& c)
{
    Load load;
    load.parse(c.text, c.part);
    EXPECT_EQ(load.network(), c.network);
    EXPECT_EQ(load.errors(), c.errors);
}

inline void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

inline std::string caseName(const ::testing::TestParamInfo<TextCase>& info)
{
    return info.param.name;
}

} // namespace buildertest
