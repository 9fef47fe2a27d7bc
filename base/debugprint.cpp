/*
 * Prints words, bit strings, vectors and byte counts as readable text, with ANSI colours for bits
 * and differences. The formatting is done by the functions that take a C++ stream; each FILE* twin
 * wraps its call in a lambda for onFile, which runs it on a temporary stream over the C stream.
 * The two-line difference printers call one helper twice with the operands swapped, so each line
 * shows one operand marked against the other. Nothing is kept between calls.
 */
#include "base/debugprint.h"

#include "base/FileStreamBuffer.h"
#include "base/bitstring.h"

#include <ostream>

namespace {

const char* const NORMAL = "\033[0;0m";
const char* const BLUE = "\033[0;34m";
const char* const RED = "\033[0;31m";
const char* const BRIGHT_RED = "\033[1;31m ";

// Runs a stream printer on a C stream; the buffer's destructor flushes.
template <class Printer>
void onFile(FILE* file, Printer print)
{
    io::FileStreamBuffer buffer(file);
    // Declared after the buffer, so it is destroyed first and never refers to a buffer that is
    // gone.
    std::ostream out(&buffer);
    print(out);
}

// differing is a mask made by the caller, usually word ^ other: 5 against 4 gives 1, which marks
// bit 0. A mask of 0 gives plain output.
std::ostream& printMarkedBits(std::ostream& out, uint32_t word, uint32_t differing)
{
    for (int b = 0; b < 32; ++b) {
        if (b % 8 == 0)
            out << NORMAL;
        else if (b % 8 == 4)
            out << BLUE;
        if ((differing >> b) & 1)
            out << RED;
        out << (((word >> b) & 1) ? '1' : '0');
    }
    return out << NORMAL;
}

// other may be null, which prints the words without marks; otherwise it must hold n words as well.
std::ostream& printMarkedBitstring(std::ostream& out, const uint32_t* words, const uint32_t* other,
                                   size_t n)
{
    for (size_t w = 0; w < n; ++w) {
        if (w > 0)
            out << ' ';
        printMarkedBits(out, words[w], other ? words[w] ^ other[w] : 0);
    }
    return out;
}

// Serves both integers and doubles; the digits of a double follow the precision set on the stream.
// An empty vector prints as "(0)[ ]".
template <class T>
std::ostream& printVector(std::ostream& out, const T* values, size_t n)
{
    out << '(' << n << ")[";
    for (size_t k = 0; k < n; ++k)
        out << ' ' << values[k];
    return out << " ]";
}

// Writes one line, for values only. Since inequality is symmetric, a second call with the vectors
// swapped marks the same positions. Both arrays must hold n values.
void printDiffVector(std::ostream& out, const int32_t* values, const int32_t* other, size_t n)
{
    out << '[';
    for (size_t k = 0; k < n; ++k) {
        out << ' ';
        if (values[k] != other[k])
            out << BRIGHT_RED << values[k] << NORMAL;
        else
            out << values[k];
    }
    out << " ]\n";
}

} // namespace

std::ostream& debug_cppPrintBits(std::ostream& out, uint32_t word)
{
    return printMarkedBits(out, word, 0);
}

void debug_printBits(FILE* file, uint32_t word)
{
    onFile(file, [&](std::ostream& out) { debug_cppPrintBits(out, word); });
}

std::ostream& debug_cppPrintDiffBits(std::ostream& out, uint32_t word, uint32_t other)
{
    return printMarkedBits(out, word, word ^ other);
}

void debug_printDiffBits(FILE* file, uint32_t word, uint32_t other)
{
    onFile(file, [&](std::ostream& out) { debug_cppPrintDiffBits(out, word, other); });
}

std::ostream& debug_cppPrintBitstring(std::ostream& out, const uint32_t* words, size_t n)
{
    return printMarkedBitstring(out, words, nullptr, n);
}

void debug_printBitstring(FILE* file, const uint32_t* words, size_t n)
{
    onFile(file, [&](std::ostream& out) { debug_cppPrintBitstring(out, words, n); });
}

std::ostream& debug_cppPrintDiffBitstrings(std::ostream& out, const uint32_t* first,
                                           const uint32_t* second, size_t n)
{
    printMarkedBitstring(out, first, second, n) << '\n';
    return printMarkedBitstring(out, second, first, n) << '\n';
}

void debug_printDiffBitstrings(FILE* file, const uint32_t* first, const uint32_t* second, size_t n)
{
    onFile(file, [&](std::ostream& out) { debug_cppPrintDiffBitstrings(out, first, second, n); });
}

std::ostream& debug_cppPrintMemory(std::ostream& out, uint64_t bytes)
{
    if (bytes < 1000)
        return out << bytes << 'B';
    static const char* const units[] = {"kB", "MB", "GB", "TB"};
    // unit: 1024^(i-1) for the smallest i (at most 4) that brings bytes
    // below 1024000.
    int i = 1;
    uint64_t unit = 1;
    // The bound on i keeps units[i - 1] inside the four names, so very large counts stay in TB.
    // For 2097152 bytes the first test holds and unit becomes 1024; the quotient 2048 then ends
    // the loop with i = 2, which selects MB.
    while (i < 4 && bytes / unit >= 1024000) {
        ++i;
        unit *= 1024;
    }
    // unit is one step below the unit shown, hence the extra factor 1024: 2097152 / (1024 * 1024)
    // = 2.
    const uint64_t whole = bytes / (unit * 1024);
    const uint64_t decimal = ((bytes - whole * unit * 1024) / unit + 50) / 100;
    return out << whole << '.' << decimal << units[i - 1];
}

void debug_printMemory(FILE* file, uint64_t bytes)
{
    onFile(file, [&](std::ostream& out) { debug_cppPrintMemory(out, bytes); });
}

// n counts words, not set bits, and it is n that appears in the parentheses. Bits are numbered
// through all words: the two words 1 and 8 print as "(2){ 0 35 }", as bit 3 of the second word is
// 32 + 3.
std::ostream& debug_cppPrintActiveSet(std::ostream& out, const uint32_t* bits, size_t n)
{
    out << '(' << n << "){";
    for (size_t b = 0; b < 32 * n; ++b) {
        if (base_readOneBit(bits, b))
            out << ' ' << b;
    }
    return out << " }";
}

void debug_printActiveSet(FILE* file, const uint32_t* bits, size_t n)
{
    onFile(file, [&](std::ostream& out) { debug_cppPrintActiveSet(out, bits, n); });
}

std::ostream& debug_cppPrintVector(std::ostream& out, const int32_t* values, size_t n)
{
    return printVector(out, values, n);
}

void debug_printVector(FILE* file, const int32_t* values, size_t n)
{
    onFile(file, [&](std::ostream& out) { debug_cppPrintVector(out, values, n); });
}

std::ostream& debug_cppPrintRealVector(std::ostream& out, const double* values, size_t n)
{
    return printVector(out, values, n);
}

void debug_printRealVector(FILE* file, const double* values, size_t n)
{
    onFile(file, [&](std::ostream& out) { debug_cppPrintRealVector(out, values, n); });
}

std::ostream& debug_cppPrintDiffVectors(std::ostream& out, const int32_t* first,
                                        const int32_t* second, size_t n)
{
    // The first line shows the values of first, the second those of second, each ended by the
    // helper's own line break.
    printDiffVector(out, first, second, n);
    printDiffVector(out, second, first, n);
    return out;
}

void debug_printDiffVectors(FILE* file, const int32_t* first, const int32_t* second, size_t n)
{
    onFile(file, [&](std::ostream& out) { debug_cppPrintDiffVectors(out, first, second, n); });
}
