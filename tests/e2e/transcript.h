// A transcript of a session with the server (transcript_runner.cpp gives its
// line kinds): the input it sends, the output and exit status it expects,
// and for every expected byte the transcript line and the request it comes
// from, so that a difference from the server's output is named by both.
//
// A request is a command and its body: the send lines that a transcript
// gives together, above the reply they get. Requests are numbered from 1 in
// the order sent; a request begins at a send line that follows an expected
// line (or none), and the expected lines up to the next request are its
// reply. Expected lines before the first request are the greeting (request
// 0).
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The bytes one expected line (or file) adds to the output.
struct ExpectedLine
{
    size_t begin, end; // in Transcript::output
    int line;          // in the transcript, from 1
    size_t request;    // the request whose reply it is part of; 0: the greeting
};

struct Transcript
{
    std::string input;
    std::string output;
    int status = 0;
    unsigned long addressSpaceKiB = 0;  // 0: no limit of its own
    std::vector<ExpectedLine> expected; // in the order of the output
    // requestLines[n - 1]: the transcript line where request n begins.
    std::vector<int> requestLines;
};

// Reads a transcript's text; `path` names it in messages and its "@" files
// lie relative to its folder. False, with the message "path:line: what" in
// error, on a line of unknown kind or a file that cannot be read.
bool parseTranscript(std::istream& text, const std::string& path, Transcript& transcript,
                     std::string& error);

// Where received output first differs from the expected output.
struct Difference
{
    size_t byte; // the first byte that differs, or the end of the shorter text
    // The transcript line that expects that byte; when the expected output
    // ends there (the server wrote more), its last line; 0 when nothing is
    // expected at all.
    int line;
    // The request whose reply the byte belongs to; when the expected output
    // ends there, the last request sent.
    size_t request;
};

// None when received is the expected output, byte for byte.
std::optional<Difference> firstDifference(const Transcript& transcript,
                                          const std::string& received);

// Text with each carriage return shown as \r and each line break as \n
// before it.
std::string visible(const std::string& text);

// The difference for a reader: "path:line:", the request and the line it
// begins at, and a few lines of the expected and of the received output
// around the difference (from the start of the request's reply at most),
// with line breaks and carriage returns made visible.
std::string describeDifference(const Transcript& transcript, const std::string& path,
                               const Difference& difference, const std::string& received);

} // namespace e2e
