/*
 * Swaps the stream buffers on construction and puts the old ones back on destruction, so nested
 * objects must end in reverse order.
 */
#pragma once
// Points std::cin at a fixed text and collects std::cout for one test.

#include <iostream>
#include <sstream>
#include <string>

class StdioRedirect
{
public:
    explicit StdioRedirect(const std::string& input)
        : in(input), oldIn(std::cin.rdbuf(in.rdbuf())), oldOut(std::cout.rdbuf(out.rdbuf()))
    {
        std::cin.clear();
    }
    ~StdioRedirect()
    {
        std::cin.rdbuf(oldIn);
        std::cout.rdbuf(oldOut);
        std::cin.clear();
    }
    std::string output() const { return out.str(); }
    std::string rest() { return std::string(std::istreambuf_iterator<char>(in), {}); }

private:
    // Declared before oldIn and oldOut, whose initialisers already use these buffers; members are
    // built in declaration order.
    std::istringstream in;
    std::ostringstream out;
    std::streambuf* oldIn;
    std::streambuf* oldOut;
};
