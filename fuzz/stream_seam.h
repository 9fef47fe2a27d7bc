#pragma once
// Points std::cin at one input and collects std::cout while it lives, so
// that server code reading the protocol streams runs without a process.

#include <iostream>
#include <sstream>
#include <string>

class StreamSeam
{
public:
    explicit StreamSeam(const std::string& input)
        : in(input), oldIn(std::cin.rdbuf(in.rdbuf())), oldOut(std::cout.rdbuf(out.rdbuf()))
    {
        std::cin.clear();
    }
    ~StreamSeam()
    {
        std::cin.rdbuf(oldIn);
        std::cout.rdbuf(oldOut);
        std::cin.clear();
        std::cout.clear();
    }
    StreamSeam(const StreamSeam&) = delete;
    StreamSeam& operator=(const StreamSeam&) = delete;

    std::string output() const { return out.str(); }

private:
    std::istringstream in;
    std::ostringstream out;
    std::streambuf* oldIn;
    std::streambuf* oldOut;
};
