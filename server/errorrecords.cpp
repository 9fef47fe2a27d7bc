/*
 * Prints the records only: an empty list writes nothing, and callers add the "ok" before them and
 * the "." after them.
 */
#include "server/errorrecords.h"

#include "server/textio.h"

#include <iostream>

void writeErrors(const char* kind, const std::vector<ORKA::ErrorHandler::error_t>& list)
{
    for (const auto& record : list) {
        std::cout << kind << '\n';
        writeBlock(record.xpath);
        std::cout << record.first_line << ' ' << record.first_column << ' ' << record.last_line
                  << ' ' << record.last_column << '\n';
        writeBlock(record.msg);
    }
}
