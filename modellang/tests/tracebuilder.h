#pragma once

#include <set>
#include <string>
#include <vector>

#include "modellang/abstractbuilder.h"
#include "modellang/error.h"
#include "modellang/parser.h"

namespace ORKA::testing {

// A builder that records every callback as one line "name(args) @fl.fc-ll.lc"
// with the position set just before it; property and quit, which carry no
// position of their own, are recorded without one. Expression kinds appear by
// name (exprBinary(PLUS)).
//
// isType answers true for the names in `typeNames` (the base types of a
// model's global scope to begin with); declTypeDef adds its name, as a
// builder declaring the typedef would. `throwAt` names a callback that throws
// a TypeException "<name> refused"; `throwOtherAt` one that throws a
// std::runtime_error.
class TraceBuilder : public AbstractBuilder
{
public:
    TraceBuilder();

    std::vector<std::string> trace;
    std::set<std::string> typeNames;
    std::string throwAt;
    std::string throwOtherAt;
    // Every name isType was asked about, in order.
    std::vector<std::string> typeQueries;
    const ErrorHandler* handler() const { return errorHandler; }

    bool isType(const char* name) override;

    void typeName(int prefix, const char* name, int range) override;
    void typeStruct(int prefix, uint32_t fields) override;
    void structField(const char* name, uint32_t dim) override;
    void structFieldEnd() override;
    void declTypeDef(const char* name, uint32_t dim) override;
    void declTypeDefEnd() override;
    void declVar(const char* name, uint32_t dim, bool hasInit) override;
    void declVarEnd() override;
    void declInitialiserList(uint32_t num) override;
    void declFieldInit(const char* name) override;
    void declProgress(bool hasGuard) override;
    void declParameter(const char* name, bool reference, uint32_t dim) override;
    void declParameterEnd() override;
    void declFuncBegin(const char* name, uint32_t n) override;
    void declFuncEnd() override;
    void procBegin(const char* name, uint32_t n) override;
    void procEnd() override;
    void procState(const char* name, bool hasInvariant) override;
    void procStateCommit(const char* name) override;
    void procStateUrgent(const char* name) override;
    void procStateInit(const char* name) override;
    void procEdgeBegin(const char* from, const char* to) override;
    void procEdgeEnd(const char* from, const char* to) override;
    void procSelect(const char* id) override;
    void procGuard() override;
    void procSync(Constants::synchronisation_t type) override;
    void procUpdate() override;
    void blockBegin() override;
    void blockEnd() override;
    void emptyStatement() override;
    void forBegin() override;
    void forEnd() override;
    void iterationBegin(const char* name) override;
    void iterationEnd(const char* name) override;
    void whileBegin() override;
    void whileEnd() override;
    void doWhileBegin() override;
    void doWhileEnd() override;
    void ifBegin() override;
    void ifElse() override;
    void ifEnd(bool hasElse) override;
    void breakStatement() override;
    void continueStatement() override;
    void switchBegin() override;
    void switchEnd() override;
    void caseBegin() override;
    void caseEnd() override;
    void defaultBegin() override;
    void defaultEnd() override;
    void exprStatement() override;
    void returnStatement(bool hasValue) override;
    void exprFalse() override;
    void exprTrue() override;
    void exprId(const char* varName) override;
    void exprNat(int32_t value) override;
    void exprCallBegin(const char* name) override;
    void exprCallEnd(uint32_t n) override;
    void exprArg(uint32_t n) override;
    void exprArray() override;
    void exprPostIncrement() override;
    void exprPreIncrement() override;
    void exprPostDecrement() override;
    void exprPreDecrement() override;
    void exprAssignment(Constants::kind_t op) override;
    void exprUnary(Constants::kind_t unaryop) override;
    void exprBinary(Constants::kind_t binaryop) override;
    void exprInlineIf() override;
    void exprComma() override;
    void exprDot(const char* member) override;
    void exprDeadlock() override;
    void instantiationBegin(const char* name, const char* templateName) override;
    void instantiationEnd(const char* name, const char* templateName, uint32_t arguments) override;
    void process(const char* name) override;
    void done() override;
    void quit() override;
    void property(Constants::kind_t kind, int line) override;
    void beforeUpdate() override;
    void afterUpdate() override;
    void lowPriority(const char* name) override;
    void samePriority(const char* name) override;
    void higherPriority(const char* name) override;

private:
    // Records `name(args)` with the current position, then throws when asked.
    void record(const char* name, const std::string& args = "");
};

// One parse with a fresh TraceBuilder and error handler.
struct Parsed
{
    int result;
    std::vector<std::string> trace;
    std::vector<std::string> errors; // as errorTexts gives them
};
Parsed parseWith(TraceBuilder& builder, const char* text, qol_part_t part, bool newSyntax = true);
Parsed parse(const char* text, qol_part_t part, bool newSyntax = true);
Parsed parseProperties(const char* text);

// "fl.fc-ll.lc" of four numbers.
std::string positionText(int first_line, int first_column, int last_line, int last_column);

// Each error record as "message @fl.fc-ll.lc", in order.
std::vector<std::string> errorTexts(const ErrorHandler& handler);

// The name of an expression kind ("PLUS", "ASSIGN", "EF", ...).
std::string kindName(Constants::kind_t kind);

} // namespace ORKA::testing
