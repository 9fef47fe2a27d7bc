#pragma once
// Server handlers run on a fixed input, with every process-wide table of
// the server and the verifier reset around each test.

#include "server/commandtable.h"

#include <gtest/gtest.h>

#include <string>

/// Model S: clock x, int i; P with A (x <= 5) -[x >= 2; i = 1, x = 0]-> B.
/// `instantiation` and `system` name its processes; `declarations` may add
/// clocks and variables.
std::string modelS(const std::string& instantiation = "Proc = P();",
                   const std::string& system = "system Proc;",
                   const std::string& declarations = "clock x; int i;");

/// What one handler wrote, the message of the ProtocolError or InputError
/// it threw (empty for none) and the input it left unread.
struct HandlerRun
{
    std::string output;
    std::string error;
    std::string rest;
};

HandlerRun runHandler(CommandHandler handler, const std::string& input);

class ServerFixture : public ::testing::Test
{
protected:
    static void resetAll();
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    /// Sends the document through "newXMLSystem2"; the test fails unless
    /// it is accepted.
    void accept(const std::string& document);
};
