#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ORKA {

// A source position, counted from 1 within the text handed to the parser.
// last_column is the column just past the last character. All four are -1
// when no position is known.
struct position_t
{
    int first_line;
    int first_column;
    int last_line;
    int last_column;

    position_t() : first_line(-1), first_column(-1), last_line(-1), last_column(-1) { }
    position_t(int firstLine, int firstColumn, int lastLine, int lastColumn)
        : first_line(firstLine), first_column(firstColumn), last_line(lastLine),
          last_column(lastColumn)
    { }
};

// The document path of the construct being worked on. The error handler asks
// the current path object for its text at every report.
class XPath
{
public:
    virtual ~XPath() = default;
    // The path text, e.g. "/nta/template[1]/declaration"; "" is allowed.
    virtual std::string get() const = 0;
};

// The collector of errors and warnings of a model or a property.
//
// Each record carries the current position and the text the current path
// object gives at the time of the report. The path object is not owned: it
// must stay alive while it is set.
class ErrorHandler
{
public:
    struct error_t
    {
        int first_line;
        int first_column;
        int last_line;
        int last_column;
        std::string xpath; // "" when no path object was set
        std::string msg;   // at most 255 characters

        error_t(int firstLine, int firstColumn, int lastLine, int lastColumn, std::string path,
                std::string message)
            : first_line(firstLine), first_column(firstColumn), last_line(lastLine),
              last_column(lastColumn), xpath(std::move(path)), msg(std::move(message))
        { }
    };

    // Both lists empty, no path, position -1, -1, -1, -1.
    ErrorHandler();

    // Makes `path` (may be null) the current path and resets the current
    // position to -1s: set the path first, then the position.
    void setCurrentPath(const XPath* path);

    // Sets the current position; the path is left as it is.
    void setCurrentPosition(int first_line, int first_column, int last_line, int last_column);
    void setCurrentPosition(const position_t& position);

    // Appends an error (warning) carrying the current position, the current
    // path's text ("" without path) and the printf-formatted message cut to
    // 255 characters. A finished text must be passed as the argument of "%s".
    // Reporting never changes the current path or position.
    void handleError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void handleWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The records in order of report.
    const std::vector<error_t>& getErrors() const { return errors; }
    const std::vector<error_t>& getWarnings() const { return warnings; }

    bool hasErrors() const { return !errors.empty(); }
    bool hasWarnings() const { return !warnings.empty(); }

    // Empties both lists; the current path and position stay as they are.
    void clear();

private:
    // Appends a record of `message` with the current position and path.
    void append(std::vector<error_t>& list, const char* message);

    std::vector<error_t> errors;
    std::vector<error_t> warnings;
    const XPath* currentPath;
    position_t currentPosition;
};

// "<msg> at <xpath> line L pos C" with the column span or the end line
// added when the construct is wider than one character; no line break.
std::ostream& operator<<(std::ostream& out, const ErrorHandler::error_t& error);

} // namespace ORKA
