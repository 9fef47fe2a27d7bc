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
    EXPECT_LT(seconds, e2e::largeInputSeconds);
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

// libxml2 parses a CDATA section in one go, together with the input it
// held before it (at most a few kilobytes), and refuses more than
// 10,000,000 bytes of that as a lookup too large: such a section is refused
// with the record of a text too large, as one over 10,000,000 bytes is,
// and one of 9,995,000 bytes, which leaves room for that input wherever it
// stands, is read. Here the section stands at the start of the document,
// where 9,999,846 bytes are read and 9,999,847 refused.
TEST(LargeInputs, CdataSectionsNearTenMillionBytes)
{
    auto document = [](size_t bytes) {
        const std::string head = "clock x; int i;\n";
        return "<nta><declaration><![CDATA[" + head + "//" +
            std::string(bytes - head.size() - 3, 'a') +
            "\n]]></declaration><template><name>P</name><location id=\"a\"><name>A</name>"
            "</location><init ref=\"a\"/></template><system>system P;</system></nta>\n";
    };
    std::string input;
    for (size_t bytes : {9995000, 9999846, 9999847, 10000000, 10000001})
        input += "syntaxCheck\n" + document(bytes) + ".\n";
    input += "version\n";
    e2e::ServerRun run;
    ASSERT_TRUE(e2e::runServer(TAVRIN_SERVER, input, run));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    const std::string read = "ok\n.\n1\n.\n.\nP\nP\n.\n.\n";
    auto refused = [](int line) {
        return "ok\nerror\n/nta/declaration.\n-1 -1 -1 -1\nXML text too large (line " +
            std::to_string(line) + ": over 10000000 bytes).\n.\n0\n";
    };
    EXPECT_EQ(run.output, GREETING + read + read + refused(4) + refused(4) + refused(2) + VERSION);
}

} // namespace
