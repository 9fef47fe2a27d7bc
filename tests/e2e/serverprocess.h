// Running the server on an input: its output, its standard error and its
// exit status.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct ServerRun
{
    std::string output;
    std::string errors;
    int status = 0; // the exit status, or 128 + the signal that ended it
};

// The exit status with which a server that could not be given its
// address-space limit ends (and a runner reports a skipped transcript).
constexpr int skippedStatus = 77;

// Starts server, writes input to its standard input (then closes it) and
// reads both output streams to their end. With addressSpaceKiB non-zero the
// server runs under that address-space limit, or ends at once with
// skippedStatus when it cannot be set. False when the process cannot be
// started.
bool runServer(const std::string& server, const std::string& input, ServerRun& run,
               unsigned long addressSpaceKiB = 0);

// The same for a command (its program found on PATH, then its arguments)
// that runs the server, such as a tracer with the server as its last
// argument; `environment` entries ("NAME=value") are added to the child's.
bool runCommand(const std::vector<std::string>& command, const std::string& input, ServerRun& run,
                const std::vector<std::string>& environment = {});

// The processor seconds (user and system) that the children waited for so
// far have used: the cost of the server runs between two calls.
double childProcessorSeconds();

// The processor seconds a large but linear input may take: generous, so
// that only a cost that grows faster than the input fails.
#ifdef NDEBUG
constexpr double largeInputSeconds = 10;
#else
constexpr double largeInputSeconds = 120; // unoptimised, maybe with sanitizers
#endif

} // namespace e2e
