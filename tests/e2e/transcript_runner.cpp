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
// in order, the whole output. So the two kinds may interleave freely: a
// request followed by its reply reads best where a transcript has several.

#include "serverprocess.h"
#include "tracecheck.h"

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char next = text[++i];
            switch (next) {
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case '\\': out += '\\'; break;
            default:
                out += '\\';
                out += next;
                break;
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

bool readFile(const std::string& path, std::string& contents)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream buffer;
    buffer << file.rdbuf();
    contents = buffer.str();
    return true;
}

struct Transcript
{
    std::string input;
    std::string output;
    int status = 0;
    rlim_t addressSpaceKiB = 0; // 0: no limit of its own
};

// The status with which the runner reports a skipped transcript.
constexpr int skipped = e2e::skippedStatus;

bool parseTranscript(const std::string& path, Transcript& t)
{
    std::ifstream file(path);
    if (!file) {
        std::cerr << "cannot open " << path << "\n";
        return false;
    }
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        auto payload = [&](size_t prefix) {
            return line.size() > prefix ? unescape(line.substr(prefix)) : std::string();
        };
        auto fileBytes = [&](std::string& into) {
            std::string contents;
            if (!readFile(dir + line.substr(3), contents)) {
                std::cerr << path << ":" << number << ": cannot read " << line.substr(3) << "\n";
                return false;
            }
            into += contents;
            return true;
        };
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind(">@ ", 0) == 0) {
            if (!fileBytes(t.input))
                return false;
        } else if (line.rfind("<@ ", 0) == 0) {
            if (!fileBytes(t.output))
                return false;
        } else if (line.rfind(">|", 0) == 0) {
            t.input += payload(3);
        } else if (line.rfind("<|", 0) == 0) {
            t.output += payload(3);
        } else if (line[0] == '>') {
            t.input += payload(2) + "\n";
        } else if (line[0] == '<') {
            t.output += payload(2) + "\n";
        } else if (line.rfind("exit ", 0) == 0) {
            t.status = std::stoi(line.substr(5));
        } else if (line.rfind("ulimit -v ", 0) == 0) {
            t.addressSpaceKiB = std::stoul(line.substr(10));
        } else {
            std::cerr << path << ":" << number << ": unknown line kind\n";
            return false;
        }
    }
    return true;
}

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

std::string visible(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: transcript_runner SERVER TRANSCRIPT\n";
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    Transcript t;
    if (!parseTranscript(argv[2], t))
        return 2;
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
    if (output != t.output) {
        size_t at = 0;
        while (at < output.size() && at < t.output.size() && output[at] == t.output[at])
            ++at;
        std::cerr << "output differs at byte " << at << "\n--- expected\n"
                  << visible(t.output) << "\n--- received\n"
                  << visible(output) << "\n";
        ok = false;
    }
    if (!run.errors.empty()) {
        std::cerr << "the server wrote to standard error:\n" << visible(run.errors) << "\n";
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
