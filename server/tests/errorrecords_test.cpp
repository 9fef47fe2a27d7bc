/*
 * Checks how error records are written: heading, path, position and message, with path and message
 * closed by a period.
 */
#include "server/errorrecords.h"
#include "server/tests/stdio_redirect.h"

#include <gtest/gtest.h>

TEST(ErrorRecords, PathPositionAndMessageAsBlocks)
{
    using Record = ORKA::ErrorHandler::error_t;
    // The empty path leaves a bare "."; the period inside the second message comes out doubled.
    std::vector<Record> records{
        Record(-1, -1, -1, -1, "", "Missing initial state"),
        Record(2, 5, 3, 1, "/nta/template[1]/transition[2]/label[@kind=\"guard\"]",
               "syntax error, unexpected ., expecting ID"),
    };
    StdioRedirect io("");
    writeErrors("warning", records);
    EXPECT_EQ(io.output(),
              "warning\n.\n-1 -1 -1 -1\nMissing initial state.\n"
              "warning\n/nta/template[1]/transition[2]/label[@kind=\"guard\"].\n2 5 3 1\n"
              "syntax error, unexpected .., expecting ID.\n");
}
