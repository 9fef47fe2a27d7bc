/*
 * Applies option lines to serverState as they are read. processOptions splits a line into key and
 * value, Options::in_word_set finds the key's entry, and its setter converts the value and stores
 * it through change. That last step discards the model checker when the value differs, for every
 * key in the table.
 */
#include "server/options.h"

#include "server/protocolerror.h"
#include "server/serverstate.h"
#include "server/textio.h"

#include <cstring>
#include <iostream>
#include <string>

namespace {

// A checker is built from the options once, so only a real change may
// discard it (and with it the explored state space).
template <typename T>
void change(T& field, T value)
{
    if (field == value)
        return;
    // Runs only after the setter has converted and accepted the value, so a refused value leaves
    // both the checker and the field as they were.
    serverState.finalise();
    field = value;
}

// Both bounds are accepted; the refusal text becomes the client's error message.
int integerIn(const char* value, int low, int high, const char* refusal)
{
    int v = getInteger(value);
    if (v < low || v > high)
        throw ProtocolError("%s", refusal);
    return v;
}

void setOrder(const char* value)
{
    // An unknown order is not refused but falls back to breadth first, unlike reduction or trace.
    int v = getInteger(value);
    change(serverState.searchOptions.order,
           v == ORDER_DEPTH_FIRST || v == ORDER_RANDOM_DEPTH_FIRST ? v : ORDER_BREADTH_FIRST);
}
void setReduction(const char* value)
{
    change(serverState.searchOptions.reduction,
           integerIn(value, REDUCTION_NONE, REDUCTION_ANY, "Invalid reduction"));
}
void setRepresentation(const char* value)
{
    change(serverState.searchOptions.representation, getInteger(value));
}
void setReuse(const char* value)
{
    // Only the first character counts. It exists because processOptions passes text starting at a
    // non-blank.
    change(serverState.searchOptions.reuse, getBool(value[0]));
}
void setTrace(const char* value)
{
    change(serverState.searchOptions.trace,
           integerIn(value, TRACE_NONE, TRACE_FASTEST, "Invalid setting for trace option"));
}
void setNormalise(const char* value)
{
    change(serverState.normalise, getBool(value[0]));
}
void setZoneFormat(const char* value)
{
    change(serverState.zoneFormat, integerIn(value, 0, 1, "Invalid zone format"));
}
void setStoreFlag(const char* value)
{
    change(serverState.storeFlag, getBool(value[0]));
}

const Option keys[] = {
    {"order", &setOrder},
    {"reduction", &setReduction},
    {"representation", &setRepresentation},
    {"reuse", &setReuse},
    {"trace", &setTrace},
    {"normalise", &setNormalise},
    {"zoneFormat", &setZoneFormat},
    {"storeFlag", &setStoreFlag},
};

} // namespace

const Option* Options::in_word_set(const char* key, unsigned length)
{
    // "order" and "representation" set these bounds; a key outside them needs the bounds changed
    // too.
    if (length < 5 || length > 14)
        return nullptr;
    for (const Option& option : keys) {
        if (std::strlen(option.name) == length && std::memcmp(option.name, key, length) == 0) {
            return &option;
        }
    }
    return nullptr;
}

void processOptions()
{
    std::string line;
    for (;;) {
        // The end of input reads as an empty line, refused below.
        readLimitedLine(line, maxRequestLine);
        // Tested before the search for a blank, since "." has none and would be refused as a
        // syntax error.
        if (line == ".") {
            std::cout << "ok\n.\n";
            return;
        }
        std::size_t blank = line.find(' ');
        if (blank == std::string::npos)
            throw ProtocolError("Syntax error");
        // Skips any run of blanks: for "order  1" with two blanks, blank is 5 and value is 7. A
        // key followed by blanks alone finds nothing and is refused.
        std::size_t value = line.find_first_not_of(' ', blank);
        if (value == std::string::npos)
            throw ProtocolError("Syntax error");
        const Option* option = Options::in_word_set(line.c_str(), static_cast<unsigned>(blank));
        if (option == nullptr)
            continue;
        // The pointer refers into line, which the next read overwrites. Blanks after the value are
        // still part of the text.
        option->apply(line.c_str() + value);
    }
}
