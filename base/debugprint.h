#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iosfwd>

// Diagnostic printers; nothing in the verifier calls them. Each exists as a
// stream operation (debug_cpp...) and as an entry point on a C stream
// (debug_print...) that writes the same text through io::FileStreamBuffer
// and flushes the C stream at the end. Colours are ANSI escape sequences.

// The 32 bits of word from bit 0 upward as 0 and 1: bits 0-3 of each byte
// after ESC "[0;0m", bits 4-7 after ESC "[0;34m", ending with ESC "[0;0m".
std::ostream& debug_cppPrintBits(std::ostream& out, uint32_t word);
void debug_printBits(FILE* file, uint32_t word);

// As debug_cppPrintBits, a bit that differs from the same bit of other
// preceded by ESC "[0;31m".
std::ostream& debug_cppPrintDiffBits(std::ostream& out, uint32_t word, uint32_t other);
void debug_printDiffBits(FILE* file, uint32_t word, uint32_t other);

// The n words as debug_cppPrintBits writes them, separated by blanks.
std::ostream& debug_cppPrintBitstring(std::ostream& out, const uint32_t* words, size_t n);
void debug_printBitstring(FILE* file, const uint32_t* words, size_t n);

// first marked against second, a line break, second marked against first,
// a line break.
std::ostream& debug_cppPrintDiffBitstrings(std::ostream& out, const uint32_t* first,
                                           const uint32_t* second, size_t n);
void debug_printDiffBitstrings(FILE* file, const uint32_t* first, const uint32_t* second, size_t n);

// A byte count in readable units: "999B", "1.5kB", "12.3MB", ...
std::ostream& debug_cppPrintMemory(std::ostream& out, uint64_t bytes);
void debug_printMemory(FILE* file, uint64_t bytes);

// "(n){ b1 b2 ... }" with the numbers of the set bits of the n words.
std::ostream& debug_cppPrintActiveSet(std::ostream& out, const uint32_t* bits, size_t n);
void debug_printActiveSet(FILE* file, const uint32_t* bits, size_t n);

// "(n)[ v1 v2 ... ]".
std::ostream& debug_cppPrintVector(std::ostream& out, const int32_t* values, size_t n);
void debug_printVector(FILE* file, const int32_t* values, size_t n);
std::ostream& debug_cppPrintRealVector(std::ostream& out, const double* values, size_t n);
void debug_printRealVector(FILE* file, const double* values, size_t n);

// "[ a1 a2 ... ]", a line break, "[ b1 b2 ... ]", a line break; values that
// differ between the vectors are shown in red.
std::ostream& debug_cppPrintDiffVectors(std::ostream& out, const int32_t* first,
                                        const int32_t* second, size_t n);
void debug_printDiffVectors(FILE* file, const int32_t* first, const int32_t* second, size_t n);
