// Inputs of a few megabytes are answered within seconds, made here rather
// than kept as files: a model of 100,000 separate declarations is accepted
// with its whole variable list (its activation looked each declaration up
// from the first, minutes of work), and a declaration of more than
// 10,000,000 bytes is refused as too large, not as out of memory.

#include <gtest/gtest.h>

#include <string>

#include "serverprocess.h"

#ifndef TAVRIN_SERVER
#error "TAVRIN_SERVER names the server binary"
#endif

namespace {

const char* const GREETING = "ok\n.\n";
const char* const VERSION = "ok\nTAVRIN version 3..5..6, Apr 2005 -- server...\n";

std::string document(const std::string& declarations)
{
    return "<nta>\n<declaration>" + declarations +
        "</declaration>\n<template><name>P</name><location id=\"a\"/><init ref=\"a\"/>"
        "</template><system>system P;</system></nta>\n";
}

TEST(LargeInputs, HundredThousandDeclarationsActivateInLinearTime)
{
    const int n = 100000;
    std::string declarations, names;
    for (int k = 0; k < n; ++k) {
        declarations += "int v" + std::to_string(k) + ";\n";
        names += "v" + std::to_string(k) + " ";
    }
    const std::string input = "newXMLSystem2\n" + document(declarations) + ".\nversion\n";
    const double before = e2e::childProcessorSeconds();
    e2e::ServerRun run;
    ASSERT_TRUE(e2e::runServer(TAVRIN_SERVER, input, run));
    const double seconds = e2e::childProcessorSeconds() - before;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output,
              std::string(GREETING) + "ok\n.\n1\n" + names + ".\nt(0) .\nP\nP\n.\n.\n" + VERSION);
    // About a second in the Release build; looking each declaration up
    // from the first took 45 s there.
#ifdef NDEBUG
    const double bound = 10;
#else
    const double bound = 120; // unoptimised, maybe with sanitizers
#endif
    EXPECT_LT(seconds, bound);
}

TEST(LargeInputs, TextOverTenMillionBytesIsRefusedAsTooLarge)
{
    const std::string text = "int x;" + std::string(10000000 - 5, ' ');
    std::string input;
    for (const char* command : {"syntaxCheck", "newXMLSystem2"})
        input += std::string(command) + "\n" + document(text) + ".\n";
    input += "version\n";
    e2e::ServerRun run;
    ASSERT_TRUE(e2e::runServer(TAVRIN_SERVER, input, run));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    const std::string refused = "ok\nerror\n/nta/declaration.\n-1 -1 -1 -1\n"
                                "XML text too large (line 2: over 10000000 bytes).\n.\n0\n";
    EXPECT_EQ(run.output, GREETING + refused + refused + VERSION);
}

} // namespace
