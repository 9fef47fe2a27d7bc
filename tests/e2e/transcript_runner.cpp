// Runs the server on the input of a transcript and compares its output and
// exit status with the transcript's expectations, byte for byte. The server
// must write nothing to standard error. Then every trace that a
// "modelCheck" reply of the transcript holds is checked against the
// simulator (tracecheck.h).
//
// Transcript lines:
//   # ...          comment
//   > text         a line sent to the server (a line break is added)
//   >| text        text sent without a line break
//   >@ file        the bytes of a file (relative to the transcript) sent as they are
//   < text         a line the server must write (a line break is added)
//   <| text        text the server must write without a line break
//   <@ file        the bytes of a file the server must write
//   exit N         the exit status the server must end with (default 0)
//   ulimit -v K    the server runs under an address-space limit of K KiB; the
//                  transcript is skipped (exit status 77) where the limit
//                  cannot be lowered to K
// In texts, \r, \t, \n and \\ stand for themselves escaped.
// The ">" lines, in order, are the whole input, sent at once; the "<" lines,
// in order, the whole output. Each reply stands under its request: a
// request is a command and its body, the ">" lines given together, and the
// "<" lines after them are its reply (transcript.h). Requests are numbered
// from 1 in the order sent, so that a difference in the output is reported
// at the transcript's line that expects it, with the number of the request
// whose reply it is in and the expected and received text around it.

#include "serverprocess.h"
#include "tracecheck.h"
#include "transcript.h"

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// The status with which the runner reports a skipped transcript.
constexpr int skipped = e2e::skippedStatus;

// Whether this process may lower its address-space limit to `kib` KiB (a
// limit already at or below it cannot be lowered to it).
bool canLowerAddressSpace(rlim_t kib)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    const rlim_t bytes = kib * 1024;
    return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: transcript_runner SERVER TRANSCRIPT\n";
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    const std::string path = argv[2];
    std::ifstream file(path);
    if (!file) {
        std::cerr << "cannot open " << path << "\n";
        return 2;
    }
    e2e::Transcript t;
    std::string error;
    if (!e2e::parseTranscript(file, path, t, error)) {
        std::cerr << error << "\n";
        return 2;
    }
    if (t.addressSpaceKiB != 0 && !canLowerAddressSpace(t.addressSpaceKiB)) {
        std::cout << "skipped: the address-space limit cannot be lowered to " << t.addressSpaceKiB
                  << " KiB\n";
        return skipped;
    }
    e2e::ServerRun run;
    if (!e2e::runServer(argv[1], t.input, run, t.addressSpaceKiB)) {
        std::cerr << "cannot run " << argv[1] << ": " << std::strerror(errno) << "\n";
        return 2;
    }
    if (t.addressSpaceKiB != 0 && run.status == skipped && run.output.empty()) {
        std::cout << "skipped: the server's address-space limit could not be set\n";
        return skipped;
    }
    const std::string& output = run.output;
    bool ok = true;
    if (const auto difference = e2e::firstDifference(t, output)) {
        std::cerr << e2e::describeDifference(t, path, *difference, output);
        ok = false;
    }
    if (!run.errors.empty()) {
        std::cerr << "the server wrote to standard error:\n" << e2e::visible(run.errors) << "\n";
        ok = false;
    }
    if (run.status != t.status) {
        std::cerr << "exit status " << run.status << ", expected " << t.status << "\n";
        ok = false;
    }
    if (ok && t.addressSpaceKiB == 0 && !e2e::findModelChecks(t.input).empty()) {
        const e2e::TraceCheck check = e2e::checkTraces(argv[1], t.input, &output);
        for (const std::string& fault : check.faults)
            std::cerr << "trace check: " << fault << "\n";
        std::cout << "traces checked: " << check.traces << ", steps: " << check.steps << "\n";
        ok = check.faults.empty();
    }
    return ok ? 0 : 1;
}
