#pragma once

// Text forms of what the builders make, for tests that compare whole
// networks line by line.

#include <string>
#include <vector>

#include "modellang/error.h"
#include "modellang/expression.h"
#include "modellang/statement.h"
#include "modellang/symbols.h"
#include "modellang/system.h"

namespace dump {

// Every prefix bit, range and array level spelt out, e.g.
// "const array(3, const int[-32767,32767])", "meta int[0,10]",
// "struct{a: int; b: bool}", "typename(int)", "ref urgent chan".
std::string type(const ORKA::type_t& type);

// The tree by kinds, e.g. "PLUS(ID x, CONST 1)", "UNARY_MINUS(CONST 5)",
// "FUNCALL(ID f, CONST 1)", "DOT#2(ID p)", "SYNC!(ID c)"; "-" for none.
std::string tree(const ORKA::expression_t& e);

// One line per statement, nested statements indented by two blanks.
void statement(ORKA::Statement* statement, const std::string& indent,
               std::vector<std::string>& out);

// The whole network: the global declarations (but the built-in type names
// and the reference clock), templates with their declarations, locations
// and edges, instances, processes, progress measures and updates.
std::vector<std::string> network(ORKA::TimedAutomataSystem& system);

// "message @L.C-L.C" per record.
std::vector<std::string> errors(const ORKA::ErrorHandler& handler);

} // namespace dump
