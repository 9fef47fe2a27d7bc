/*
 * Compares the text of the debug printers with exact expectations, colour escape sequences
 * included. Checks pass a lambda to onStream or onFile, which supplies the destination and returns
 * what was written as a string. Memory sizes and single words go through both the stream and the
 * FILE printer against one expected text, so the two formats have to stay alike. The last test
 * mixes stdio and stream output on one FILE and checks the order.
 */
#include "base/debugprint.h"

#include "base/FileStreamBuffer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

namespace {

const std::string E = "\033";

std::string onStream(const std::function<void(std::ostream&)>& print)
{
    std::ostringstream out;
    print(out);
    return out.str();
}

// Reads back what a C-stream printer wrote into a temporary file.
std::string onFile(const std::function<void(FILE*)>& print)
{
    FILE* file = std::tmpfile();
    print(file);
    // C requires a flush or a repositioning between writing and reading one stream; this also goes
    // back to the first byte.
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

TEST(DebugPrint, MemorySizes)
{
    struct Case
    {
        uint64_t bytes;
        const char* text;
    };
    // The unit changes once the value reaches 1000, not 1024: 1023999 bytes are still 999 whole
    // kB, while 1024000 bytes are 1000 kB and print as MB.
    const Case cases[] = {
        {0, "0B"},
        {999, "999B"},
        {1000, "0.10kB"}, // 976 / 1024 ... the decimal is (976 + 50) / 100
        {1536, "1.5kB"},
        {10 * 1024 + 1000, "10.10kB"},
        {1023999, "999.10kB"},
        {1024000, "0.10MB"},
        {5ull * 1024 * 1024, "5.0MB"},
        {3ull * 1024 * 1024 * 1024, "3.0GB"},
        {2ull * 1024 * 1024 * 1024 * 1024, "2.0TB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(onStream([&](std::ostream& o) { debug_cppPrintMemory(o, c.bytes); }), c.text);
        EXPECT_EQ(onFile([&](FILE* f) { debug_printMemory(f, c.bytes); }), c.text);
    }
}

TEST(DebugPrint, BitsWithColourPerNibble)
{
    std::string expected;
    const uint32_t word = 0x000000f1u;
    // Bits are printed from the lowest up, so 0xf1 begins with 1000, then 1111 in blue, then
    // zeros.
    for (int b = 0; b < 32; ++b) {
        if (b % 8 == 0)
            expected += E + "[0;0m";
        if (b % 8 == 4)
            expected += E + "[0;34m";
        expected += ((word >> b) & 1) ? '1' : '0';
    }
    expected += E + "[0;0m";
    EXPECT_EQ(onStream([&](std::ostream& o) { debug_cppPrintBits(o, word); }), expected);
    EXPECT_EQ(onFile([&](FILE* f) { debug_printBits(f, word); }), expected);

    const std::string twoWords = expected + " " + expected;
    const uint32_t words[2] = {word, word};
    EXPECT_EQ(onFile([&](FILE* f) { debug_printBitstring(f, words, 2); }), twoWords);
}

TEST(DebugPrint, DiffBitsMarksOnlyDifferingBits)
{
    const std::string text =
        onStream([](std::ostream& o) { debug_cppPrintDiffBits(o, 0x1u, 0x3u); });
    const std::string same = onStream([](std::ostream& o) { debug_cppPrintBits(o, 0x1u); });
    // Bit 1 differs and shows the first argument's 0 in red. No reset follows it: bits 2 and 3
    // come straight after, up to the next nibble's colour code.
    EXPECT_EQ(text, E + "[0;0m1" + E + "[0;31m0" + same.substr((E + "[0;0m10").size()));
    const uint32_t a[1] = {0x1u}, b[1] = {0x3u};
    const std::string both = onFile([&](FILE* f) { debug_printDiffBitstrings(f, a, b, 1); });
    const std::string reverse =
        onStream([](std::ostream& o) { debug_cppPrintDiffBits(o, 0x3u, 0x1u); });
    EXPECT_EQ(both, text + "\n" + reverse + "\n");
}

TEST(DebugPrint, SetsAndVectors)
{
    const uint32_t bits[2] = {0x5u, 0x1u};
    // The leading 2 counts words, not members; bit 0 of the second word is member 32.
    EXPECT_EQ(onFile([&](FILE* f) { debug_printActiveSet(f, bits, 2); }), "(2){ 0 2 32 }");
    const int32_t v[3] = {4, -1, 7};
    EXPECT_EQ(onFile([&](FILE* f) { debug_printVector(f, v, 3); }), "(3)[ 4 -1 7 ]");
    EXPECT_EQ(onFile([&](FILE* f) { debug_printVector(f, v, 0); }), "(0)[ ]");
    const double r[2] = {0.5, 2};
    EXPECT_EQ(onFile([&](FILE* f) { debug_printRealVector(f, r, 2); }), "(2)[ 0.5 2 ]");
    const int32_t w[3] = {4, 2, 7};
    EXPECT_EQ(onFile([&](FILE* f) { debug_printDiffVectors(f, v, w, 3); }),
              "[ 4 " + E + "[1;31m -1" + E + "[0;0m 7 ]\n[ 4 " + E + "[1;31m 2" + E +
                  "[0;0m 7 ]\n");
}

TEST(FileStreamBuffer, InterleavesWithStdioAndFlushes)
{
    const std::string text = onFile([](FILE* f) {
        std::fputs("a", f);
        {
            io::FileStreamBuffer buffer(f);
            std::ostream out(&buffer);
            // This text has to reach the FILE before the c below, so the buffer must not hold it
            // back until its destruction.
            out << "b" << 12;
            std::fputs("c", f);
            out << 'd';
        }
        std::fputs("e", f);
    });
    EXPECT_EQ(text, "ab12cde");
}

} // namespace
