/*
 * Collects errors and warnings together with the place they refer to. Callers set the path and
 * then the position; each report formats its message into a local buffer, and append stores it
 * with a snapshot of both. Later changes of path or position leave stored records untouched.
 */
#include "modellang/error.h"

#include "base/FormattedException.h"

#include <cstdarg>

namespace ORKA {

namespace {
// Messages are formatted into a fixed buffer: at most 255 characters survive.
constexpr int MESSAGE_BUFFER_SIZE = 256;
} // namespace

ErrorHandler::ErrorHandler() : currentPath(nullptr) { }

void ErrorHandler::setCurrentPath(const XPath* path)
{
    currentPath = path;
    // A position belongs to the construct of the previous path, so it must not carry over to the
    // new one.
    currentPosition = position_t();
}

void ErrorHandler::setCurrentPosition(int first_line, int first_column, int last_line,
                                      int last_column)
{
    currentPosition = position_t(first_line, first_column, last_line, last_column);
}

void ErrorHandler::setCurrentPosition(const position_t& position)
{
    currentPosition = position;
}

void ErrorHandler::append(std::vector<error_t>& list, const char* message)
{
    list.emplace_back(currentPosition.first_line, currentPosition.first_column,
                      currentPosition.last_line, currentPosition.last_column, std::string(),
                      message);
    // The path text is fetched now and stored as a string, so the record stays valid after the
    // path object is gone.
    if (currentPath != nullptr) {
        list.back().xpath = currentPath->get();
    }
}

void ErrorHandler::handleError(const char* format, ...)
{
    char buffer[MESSAGE_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    base::formatMessage(buffer, format, args);
    va_end(args);
    append(errors, buffer);
}

void ErrorHandler::handleWarning(const char* format, ...)
{
    char buffer[MESSAGE_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    base::formatMessage(buffer, format, args);
    va_end(args);
    append(warnings, buffer);
}

void ErrorHandler::clear()
{
    errors.clear();
    warnings.clear();
}

std::ostream& operator<<(std::ostream& out, const ErrorHandler::error_t& error)
{
    out << error.msg << " at " << error.xpath << " ";
    // last_column lies one past the end, hence the -1 when printing. On one line, columns 5 to 8
    // print "pos 5-7", while 5 to 6 is a single character and prints "pos 5". An unknown position
    // takes the last branch and prints -1 for both numbers.
    if (error.last_line != error.first_line) {
        out << "line " << error.first_line << " pos " << error.first_column << " to "
            << "line " << error.last_line << " pos " << error.last_column - 1;
    } else if (error.first_column < error.last_column - 1) {
        out << "line " << error.first_line << " pos " << error.first_column << "-"
            << error.last_column - 1;
    } else {
        out << "line " << error.first_line << " pos " << error.first_column;
    }
    return out;
}

} // namespace ORKA
