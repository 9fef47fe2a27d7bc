#pragma once

// Networks built in code the way the readers build them, for checker tests.
//
// Every expression gets a position of its own (line n, columns 1 to 2, n
// counting up), so that a test can tell which node a record was reported on
// by comparing positions. Operator nodes carry the types the expression
// builder gives them (UNKNOWN for unary and binary operators, the target's
// type for assignments, ...), so that a test sees what the checker changed.

#include <string>
#include <utility>
#include <vector>

#include "modellang/error.h"
#include "modellang/expression.h"
#include "modellang/statement.h"
#include "modellang/symbols.h"
#include "modellang/system.h"

namespace network {

using namespace ORKA;
using namespace ORKA::Constants;

using Parameters = std::vector<std::pair<std::string, type_t>>;
using Fields = std::vector<std::pair<std::string, type_t>>;

// A function under construction: its record and the frame of its body.
struct Function
{
    function_t* record;
    frame_t frame;
    symbol_t symbol() const { return record->symbol; }
    BlockStatement& body() const { return *record->body; }
};

class Network
{
public:
    TimedAutomataSystem system;
    ErrorHandler handler;

    position_t next();

    // --- Types.
    type_t range(int lower, int upper);
    type_t range(expression_t lower, expression_t upper);
    // An int with the readers' default range [-32767, 32767].
    type_t defaultInt();
    static type_t with(type_t type, prefix::prefix_t bit) { return type.setPrefix(true, bit); }
    type_t array(int size, type_t element);
    type_t array(expression_t size, type_t element);
    static type_t record(const Fields& fields);
    // A channel with the given prefix bits (URGENT, BROADCAST or both).
    static type_t channel(int prefixes = 0);

    // --- Declarations.
    symbol_t global(type_t type, const std::string& name, expression_t init = {});
    symbol_t variable(declarations_t& block, type_t type, const std::string& name,
                      expression_t init = {});
    // A function declared in `block` whose scope is `scope` (the global frame
    // or a template's frame); its body is an empty block over a frame that
    // holds the parameters.
    Function function(declarations_t& block, const std::string& name, type_t result,
                      const Parameters& parameters);
    Function function(const std::string& name, type_t result, const Parameters& parameters)
    {
        return function(system.getGlobals(), name, result, parameters);
    }
    symbol_t local(const Function& f, const frame_t& frame, type_t type, const std::string& name,
                   expression_t init = {});
    template_t& templ(const std::string& name, const Parameters& parameters = {});
    static symbol_t parameter(const template_t& t, const std::string& name);
    state_t& location(template_t& t, const std::string& name, expression_t invariant = {});
    // An edge as the builder makes it: guard and update the literal 1.
    edge_t& edge(template_t& t, state_t& from, state_t& to);
    symbol_t select(edge_t& e, const std::string& name, type_t type);
    instance_t& instance(const std::string& name, const template_t& t,
                         const std::vector<std::pair<std::string, expression_t>>& arguments);

    // --- Expressions.
    expression_t lit(int value);
    expression_t id(const symbol_t& symbol);
    // Binary operators and assignments (kinds 0 to 25, 40 to 50, COMMA).
    expression_t op(kind_t kind, expression_t left, expression_t right);
    // NOT, UNARY_MINUS, RATE and the increments and decrements.
    expression_t un(kind_t kind, expression_t operand);
    expression_t index(expression_t array, expression_t subscript);
    expression_t dot(expression_t structure, const std::string& member);
    expression_t cond(expression_t condition, expression_t a, expression_t b);
    expression_t call(const symbol_t& callee, const std::vector<expression_t>& arguments);
    expression_t sync(expression_t channel, synchronisation_t direction);
    // An initialiser list; "" for an element without designator.
    expression_t list(const std::vector<std::pair<std::string, expression_t>>& elements);
    expression_t list(const std::vector<expression_t>& elements);

private:
    int line = 1;
};

// "msg @ path line:col-line:col", one text per record, for readable asserts.
std::string describe(const ErrorHandler::error_t& record);
std::vector<std::string> describe(const std::vector<ErrorHandler::error_t>& records);
// The description a record about `e` with `message` at `path` would have.
std::string expected(const std::string& message, const std::string& path, const expression_t& e);

} // namespace network
