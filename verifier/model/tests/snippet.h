#pragma once
// A checked model snippet whose declarations are laid out in a variable
// table the way the compiled-model builder lays them out (registered state
// variables, constants as static variables, containers for arrays and
// records, functions compiled in declaration order), with a compiler over
// the table for tests of compiled code and of its analysis.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/Pointer.h"
#include "modellang/error.h"
#include "modellang/expression.h"
#include "modellang/interpreter.h"
#include "modellang/system.h"
#include "verifier/model/code/Program.h"
#include "verifier/model/code/VariableTable.h"
#include "verifier/model/compiler/Compiler.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/GlobalState.h"

class Snippet
{
public:
    // `declarations` are global declarations; a template P with one
    // location and then `tail` (the system line and what follows it) are
    // appended. Resets the verifier's and the parser's globals first; the
    // test fails when the loaders record errors.
    explicit Snippet(const std::string& declarations, const std::string& tail = "system P;\n");
    ~Snippet();

    // An expression over the globals, typed by the checker (the test fails
    // on errors).
    ORKA::expression_t parse(const std::string& text);

    // A new state of the snippet after the initialisation code of its
    // declarations ran: one process; every clock valuation allowed, then
    // restricted by `zone`, blank-separated constraints such as "x>=3",
    // "x<=10" or "x-y<7" (operators <, <=, >=, >). Released by the snippet.
    GlobalState* state(const std::string& zone = "");
    // The value of the variable named so on `s`.
    int value(GlobalState* s, const std::string& name);

    // The Variable named so (getName), null when none.
    Variable* variable(const std::string& name) const;
    // The names of a set of variables, sorted.
    static std::vector<std::string> names(const std::set<const Variable*>& variables);

    ORKA::TimedAutomataSystem system;
    ORKA::ErrorHandler handler;
    std::unique_ptr<ORKA::Interpreter> interpreter;
    base::Pointer<VariableTable> table;
    base::Pointer<Program> program;
    Variable* root = nullptr;
    std::unique_ptr<Compiler> compiler;
    base::Pointer<ProgramExpression> initialisation;

private:
    void addFrame(Variable* parent, ORKA::frame_t frame, const std::string& prefix,
                  const std::map<ORKA::symbol_t, ORKA::expression_t>& arguments);
    void addVariable(Variable* parent, ORKA::type_t type, const std::string& name,
                     ORKA::symbol_t symbol);

    base::Pointer<System> compiled;
    std::vector<GlobalState*> states;
};
