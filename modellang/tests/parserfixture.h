#pragma once

#include <gtest/gtest.h>

#include "modellang/parser.h"

namespace ORKA::testing {

// Each case starts from the parser's initial static state; what one parse
// leaves for the next is only carried within a case.
class ParserTest : public ::testing::Test
{
protected:
    void SetUp() override { resetParserState(); }
};

template <class Case>
class ParserCaseTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override { resetParserState(); }
};

} // namespace ORKA::testing
