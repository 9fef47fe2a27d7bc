/*
 * Builds protocol replies for std::cout and turns protocol input into values. The writers assemble
 * a reply in a string and send it with one insertion. The integer and flag readers work on
 * characters already read, whereas the body and line readers consume std::cin and stop just behind
 * their end mark.
 */
#include "server/textio.h"

#include "server/protocolerror.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <new>

void writeBlock(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        out += c;
        if (c == '.')
            out += '.';
    }
    out += ".\n";
    std::cout << out;
}

void writeVector(const std::vector<std::string>& names)
{
    std::string out;
    for (const auto& name : names) {
        out += name;
        out += ' ';
    }
    out += ".\n";
    std::cout << out;
}

int getInteger(const char* text)
{
    const char* p = text;
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const char* digits = p;
    if (*digits == '+' || *digits == '-')
        ++digits;
    // strtoll gives 0 for text without a number, so a digit is required first: "-" throws, "-4x"
    // gives -4.
    if (!std::isdigit(static_cast<unsigned char>(*digits))) {
        throw ProtocolError("Bad integer value");
    }
    errno = 0;
    long long value = std::strtoll(p, nullptr, 10);
    // strtoll itself clamps to the long long range, so longer numbers saturate here too:
    // 2147483648 gives 2147483647.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool getBool(char c)
{
    switch (c) {
    case '0':
    case 'F': return false;
    case '1':
    case 'T': return true;
    default: throw ProtocolError("Protocol violation: T, F, 0 or 1 expected");
    }
}

char get(std::istream& in)
{
    char c = 0;
    do {
        in.get(c);
    } while (in.good() && c == '\r');
    return c;
}

bool spoolToTemp(std::ostream& out)
{
    std::istream& in = std::cin;
    char window[3];
    for (char& c : window)
        c = get(in);
    // The string stream's buffer may run out of memory, which the stream
    // swallows: the rest of the body is still read, so that the next
    // command starts where the client sent it.
    for (;;) {
        if (!in.good())
            return false;
        // For "a\n.\n" the 'a' is written and the window slides to "\n.\n"; the match then writes
        // the body's last line break and drops the dot.
        if (window[0] == '\n' && window[1] == '.' && window[2] == '\n') {
            out << '\n';
            if (out.bad())
                throw std::bad_alloc();
            return true;
        }
        if (!out.bad())
            out << window[0];
        window[0] = window[1];
        window[1] = window[2];
        window[2] = get(in);
    }
}

bool readLimitedLine(std::string& line, std::size_t maxLength)
{
    line.clear();
    std::istream& in = std::cin;
    int c = in.get();
    if (c == std::char_traits<char>::eof())
        return false;
    // Runs on past maxLength so that the next read starts on a new line.
    while (c != std::char_traits<char>::eof() && c != '\n') {
        if (line.size() < maxLength)
            line += static_cast<char>(c);
        c = in.get();
    }
    return true;
}
