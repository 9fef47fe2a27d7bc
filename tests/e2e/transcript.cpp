/*
 * Turns a transcript's text into the bytes to send and the bytes to expect, then locates and
 * prints the first place where received output departs from them. parseTranscript appends to the
 * input and output while recording which transcript line and request each stretch of output came
 * from. firstDifference maps a differing byte back through those records, and describeDifference
 * uses its result to cut matching excerpts from both texts. The records must stay in output order
 * without gaps, since the lookup is a binary search over their ends.
 */
#include "transcript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace e2e {

namespace {

// Handles the text left to right, so an escaped backslash is used up before the character after it
// is looked at: `\\n` gives a backslash and an n, not a line break.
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
            // An unknown escape keeps its backslash, so `\x` stays `\x`. A lone backslash at the
            // end of the text is kept too, by the size test above.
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
    // Binary mode keeps carriage returns and line breaks as they are in the file, which a
    // byte-for-byte comparison needs.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream buffer;
    buffer << file.rdbuf();
    contents = buffer.str();
    return true;
}

// The start of the line `count` lines before the one holding `at`, or
// `floor` where that lies before it.
size_t linesBefore(const std::string& text, size_t at, int count, size_t floor)
{
    size_t begin = at;
    for (int k = 0;; ++k) {
        while (begin > floor && text[begin - 1] != '\n')
            --begin;
        if (k == count || begin <= floor)
            return std::max(begin, floor);
        // Steps over the line break so that the next round scans the line above. In "a\nb\nc\n"
        // with at 4, count 1 and floor 0, begin goes 4, 3, 2: the start of "b".
        --begin;
    }
}

// Just past the line `count` lines after the one holding `at`.
size_t linesAfter(const std::string& text, size_t at, int count)
{
    size_t end = at;
    for (int k = 0; k <= count; ++k) {
        const size_t next = text.find('\n', end);
        // An unfinished last line, or too few lines, ends at the end of the text.
        if (next == std::string::npos)
            return text.size();
        end = next + 1;
    }
    return end;
}

} // namespace

bool parseTranscript(std::istream& text, const std::string& path, Transcript& t, std::string& error)
{
    // Without a slash, npos + 1 wraps to 0 and the folder is empty, so files are then found
    // relative to the working directory.
    const std::string dir = path.substr(0, path.find_last_of('/') + 1);
    std::string line;
    int number = 0;
    bool afterSend = false; // the last send or expected line was a send line
    while (std::getline(text, line)) {
        ++number;
        auto payload = [&](size_t prefix) {
            // The size test lets a bare ">" or "<" stand for an empty line; substr would throw
            // when the prefix is longer than the line.
            return line.size() > prefix ? unescape(line.substr(prefix)) : std::string();
        };
        auto send = [&](const std::string& bytes) {
            if (!afterSend)
                t.requestLines.push_back(number);
            afterSend = true;
            t.input += bytes;
        };
        auto expect = [&](const std::string& bytes) {
            afterSend = false;
            const size_t begin = t.output.size();
            t.output += bytes;
            t.expected.push_back({begin, t.output.size(), number, t.requestLines.size()});
        };
        auto fileBytes = [&](std::string& into) {
            if (readFile(dir + line.substr(3), into))
                return true;
            error = path + ":" + std::to_string(number) + ": cannot read " + line.substr(3);
            return false;
        };
        std::string contents;
        if (line.empty() || line[0] == '#')
            continue;
        // The longer prefixes are tested before plain ">" and "<", which would otherwise match
        // them as well. File contents go in without unescaping.
        if (line.rfind(">@ ", 0) == 0) {
            if (!fileBytes(contents))
                return false;
            send(contents);
        } else if (line.rfind("<@ ", 0) == 0) {
            if (!fileBytes(contents))
                return false;
            expect(contents);
        } else if (line.rfind(">|", 0) == 0) {
            send(payload(3));
        } else if (line.rfind("<|", 0) == 0) {
            expect(payload(3));
        } else if (line[0] == '>') {
            send(payload(2) + "\n");
        } else if (line[0] == '<') {
            expect(payload(2) + "\n");
        } else if (line.rfind("exit ", 0) == 0) {
            t.status = std::stoi(line.substr(5));
        } else if (line.rfind("ulimit -v ", 0) == 0) {
            t.addressSpaceKiB = std::stoul(line.substr(10));
        } else {
            error = path + ":" + std::to_string(number) + ": unknown line kind";
            return false;
        }
    }
    return true;
}

std::optional<Difference> firstDifference(const Transcript& t, const std::string& received)
{
    const std::string& expected = t.output;
    if (received == expected)
        return std::nullopt;
    const auto mismatch =
        std::mismatch(expected.begin(), expected.end(), received.begin(), received.end());
    const size_t at = static_cast<size_t>(mismatch.first - expected.begin());
    // Received text that stops early gives an offset below the expected size and is handled
    // further down; this case means that all expected bytes matched and more followed.
    if (at == expected.size()) {
        const int last = t.expected.empty() ? 0 : t.expected.back().line;
        return Difference{at, last, t.requestLines.size()};
    }
    // The first expected line that ends past the byte holds it (lines of
    // no bytes hold none).
    const auto holder =
        std::upper_bound(t.expected.begin(), t.expected.end(), at,
                         [](size_t byte, const ExpectedLine& line) { return byte < line.end; });
    return Difference{at, holder->line, holder->request};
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

std::string describeDifference(const Transcript& t, const std::string& path,
                               const Difference& difference, const std::string& received)
{
    std::ostringstream out;
    out << path << ":" << difference.line << ": the output differs at byte " << difference.byte;
    if (difference.request == 0)
        out << ", in the greeting\n";
    else
        out << ", in the reply to request " << difference.request << " (sent from line "
            << t.requestLines[difference.request - 1] << ")\n";
    // The lines shown lie within the request's reply where they can: both
    // texts are the same up to the difference, so one start serves both,
    // and the received text gets as many lines after it as the expected.
    // A request without expected lines shows those before the difference.
    size_t replyBegin = 0, replyEnd = t.output.size();
    bool seen = false;
    for (const ExpectedLine& line : t.expected) {
        if (line.request != difference.request)
            continue;
        // Keeps the start at or before the difference, so that the excerpt's begin lies within
        // both texts and the substr calls below stay in range.
        if (!seen)
            replyBegin = std::min(difference.byte, line.begin);
        seen = true;
        replyEnd = line.end;
    }
    constexpr int context = 3;
    const size_t begin = linesBefore(t.output, difference.byte, context, replyBegin);
    int after = 0;
    // Adds following lines until the excerpt reaches the reply's end or the limit. For a reply
    // "a\nb\nc\n" that is the whole output, differing at byte 2, the ends are 4, then 6, so after
    // stops at 1.
    while (after < context && linesAfter(t.output, difference.byte, after) < replyEnd)
        ++after;
    auto around = [&](const std::string& text, const char* name) {
        const std::string part =
            text.substr(begin, linesAfter(text, difference.byte, after) - begin);
        out << "--- " << name << "\n" << visible(part);
        if (!part.empty() && part.back() != '\n')
            out << "\n";
        if (difference.byte == text.size())
            out << "(the " << name << " output ends here)\n";
    };
    around(t.output, "expected");
    around(received, "received");
    return out.str();
}

} // namespace e2e
