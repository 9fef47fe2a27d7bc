// Running the server on an input: its output, its standard error and its
// exit status.
#pragma once

#include <string>

namespace e2e {

struct ServerRun {
    std::string output;
    std::string errors;
    int status = 0;  // the exit status, or 128 + the signal that ended it
};

// Starts server, writes input to its standard input (then closes it) and
// reads both output streams to their end. False when the process cannot be
// started.
bool runServer(const std::string& server, const std::string& input, ServerRun& run);

} // namespace e2e
