#pragma once

// The builder that fills a parsed network with what the readers report:
// types and declarations, functions with their bodies, templates with their
// locations and edges, instantiations and the system line.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modellang/expressionbuilder.h"
#include "modellang/statement.h"
#include "modellang/symbols.h"
#include "modellang/system.h"

namespace ORKA {

// Checks while building only what it needs to build (prefixes, ranges,
// where clocks, channels, constants and initialisers may stand, parameter,
// field, select and iterator types, direct recursion); everything else is
// left to the type checker. Every int without a range declared as a
// non-constant variable, a value parameter or a record field gets the
// range [-32767, 32767]; constants, reference parameters, typedefs, return
// types, select variables and the elements of a named array type keep none.
//
// "Records" below means an error on the handler at its current position,
// after which the callback goes on; "throws" means a TypeException, which
// ends the callback (the readers record it).
//
// Robustness after syntax errors: a callback that takes a type entry from
// an empty type stack takes the void type; label callbacks outside an open
// edge take their operands and change nothing; a function body that a text
// left open (its closing callback never came) is closed when the next text
// starts (setErrorHandler) or a template, location, edge, process or the end
// of the model is reported, so that later declarations land where they
// belong; a template or edge left open is closed by the next one.
class SystemBuilder : public ExpressionBuilder
{
public:
    // A builder over `system`, which it fills and does not own.
    explicit SystemBuilder(TimedAutomataSystem* system);
    // Deletes the blocks of a body left open that nothing else owns; the
    // body itself belongs to its function record.
    ~SystemBuilder() override;

    // Called at the start of every parse: also closes a function body that
    // an earlier text left open.
    void setErrorHandler(ErrorHandler* handler) override;

    // --- Types and declarations.

    // Pushes the named type with the prefix applied. Two bounds on the
    // built-in int make a ranged int; any other bound count records "Invalid
    // number of arguments for this type." and drops the bounds. A name that
    // is no type pushes the void type and throws "Identifier is undeclared
    // or not a type name", leaving the bounds on the expression stack.
    void typeName(int prefix, const char* name, int range) override;
    // Pushes a record over the top `fields` field entries (oldest first).
    void typeStruct(int prefix, uint32_t fields) override;
    // Turns the entry below the declared type into a field entry. Throws
    // "Constant fields not allowed in struct" and "Invalid type in
    // structure" with the entries in place.
    void structField(const char* name, uint32_t dim) override;
    // The ...End callbacks of declarations take the declaration's type entry.
    void structFieldEnd() override;
    // Declares `name` in the current scope as a type name.
    void declTypeDef(const char* name, uint32_t dim) override;
    void declTypeDefEnd() override;
    // Adds a variable to the open function, else to the declaration block.
    // Records the messages on constants, clocks and channels; a type that
    // cannot be declared records "Cannot declare variable of this type" and
    // adds nothing. Duplicates throw from the adder, after adding.
    void declVar(const char* name, uint32_t dim, bool hasInit) override;
    void declVarEnd() override;
    // A LIST typed as a record over the elements' field names.
    void declInitialiserList(uint32_t num) override;
    // Annotates the top expression with its field name.
    void declFieldInit(const char* name) override;
    // Collects a parameter for the next function or template. Records
    // "declaration of array of references"; throws "Value parameters of this
    // type are not allowed" with the parameter kept.
    void declParameter(const char* name, bool reference, uint32_t dim) override;
    void declParameterEnd() override;
    // Adds a progress measure (the top) with its guard (below) when flagged.
    void declProgress(bool hasGuard) override;
    // Store the top expression as the network's before- or after-update
    // expression, replacing an earlier one.
    void beforeUpdate() override;
    void afterUpdate() override;

    // --- Functions and statements.

    // Adds the function to the declaration block ("Duplicate definition"
    // recorded when the name is taken there) and opens its body and scope.
    void declFuncBegin(const char* name, uint32_t n) override;
    // Closes the body, deleting blocks left open inside it, and returns to
    // the scope the function was declared in.
    void declFuncEnd() override;
    // Also throws "recursion is not allowed" for a call of the function
    // whose body is open.
    void exprCallBegin(const char* name) override;
    // Statements are appended to the innermost open block, which owns them;
    // an End callback takes its body (or branches) back as the last
    // statements appended, and its expressions from the top of the stack.
    // blockBegin and iterationBegin open a child scope, their End callbacks
    // close it; switch, case and default share the scope around them.
    void blockBegin() override;
    void blockEnd() override;
    void emptyStatement() override;
    void forBegin() override;
    void forEnd() override;
    // Declares the iterator in a new scope and appends the iteration;
    // throws "Iterator is limited to integer types with a specified range."
    // with the statement in place.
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

    // --- Templates, locations, edges, instantiations, system line.

    // Adds the template with the collected parameters and enters its frame;
    // records "Identifier defined multiple times" when the current scope
    // already holds the name.
    void procBegin(const char* name, uint32_t n) override;
    // Leaves the template's frame for the global scope.
    void procEnd() override;
    // Adds a location with the top expression as invariant when flagged;
    // throws "Duplicate definition of %s" after adding a repeated name.
    void procState(const char* name, bool hasInvariant) override;
    // Mark a location; record "Location expected here" or "States cannot be
    // committed and urgent at the same time." and change nothing.
    void procStateCommit(const char* name) override;
    void procStateUrgent(const char* name) override;
    // Throws "Location expected here".
    void procStateInit(const char* name) override;
    // Adds an edge (guard and update the constant 1) and enters its select
    // scope; throws "No such location (source)" / "(destination)" with no
    // edge added.
    void procEdgeBegin(const char* from, const char* to) override;
    // Leaves the edge's select scope; nothing when no edge is open.
    void procEdgeEnd(const char* from, const char* to) override;
    // The label callbacks fill the open edge; each takes its operand.
    // Throws "Integer type expected here" and "Range must be specified".
    void procSelect(const char* id) override;
    void procGuard() override;
    void procSync(Constants::synchronisation_t type) override;
    void procUpdate() override;
    // Notes where the arguments begin on the expression stack.
    void instantiationBegin(const char* name, const char* templateName) override;
    // Throws "Unknown identifier" and "Not a template: %s" with the
    // arguments left; records "Too few arguments" and "Too many arguments".
    void instantiationEnd(const char* name, const char* templateName, uint32_t arguments) override;
    // Throws "No such template: %s" and the messages of addProcess.
    void process(const char* name) override;
    void done() override;
    // Each throws "Priority syntax disabled".
    void lowPriority(const char* name) override;
    void samePriority(const char* name) override;
    void higherPriority(const char* name) override;

    // The type with a prefix code of the readers applied; records "Invalid
    // prefix" for a code the type's base does not take.
    type_t applyPrefix(int prefix, type_t type);
    // The type wrapped in n array levels whose sizes are taken from the
    // expression stack; the last size written becomes the innermost level.
    type_t buildArrayType(type_t type, uint32_t n);
    // The type with every array level removed.
    static type_t getElementTypeOfArray(type_t type);
    // The open template, else the global declarations.
    declarations_t* getCurrentDeclarationBlock();

protected:
    // One entry of the type stack: a type, and a field name for a field
    // entry ("" otherwise).
    struct TypeEntry
    {
        type_t type;
        std::string name;
    };

    // The top type entry's type (the void type when the stack is empty).
    type_t topType() const;
    // Removes the top type entry, if any.
    void popType();
    // An int with the default range [-32767, 32767].
    type_t defaultInt();
    // `type` where a non-constant int without range, alone or as the
    // element of (non-constant) array levels, has the default range; prefix
    // bits are kept. Types that a type name stands for reach declarations
    // without ranges, and a non-constant integer always needs one.
    type_t withRangedIntegers(type_t type);

    // Statements in hand are held by unique_ptr until a block or a
    // statement owns them, so that none is lost when memory runs out.
    //
    // Appends a finished statement to the innermost open block; without an
    // open function it is dropped.
    void append(std::unique_ptr<Statement> statement);
    // Takes back the last statement of the innermost open block (a new empty
    // statement when there is none).
    std::unique_ptr<Statement> takeBody();
    // Opens a block statement on `blocks` (dropped without an open function).
    void openBlock(std::unique_ptr<BlockStatement> block);
    // Takes the innermost open block off `blocks` and appends it to the one
    // below; the body itself is never taken. Null when nothing was open.
    BlockStatement* closeBlock();
    // Closes the open function, if any: deletes the blocks open above its
    // body and returns to the scope the function was declared in.
    void closeFunction();
    // Leaves the open edge's select scope, if an edge is open.
    void closeEdge();

    std::vector<TypeEntry> typeStack;
    frame_t params;                        // parameters of the next function or template
    function_t* currentFun = nullptr;      // the function whose body is open
    template_t* currentTemplate = nullptr; // the open template
    edge_t* currentEdge = nullptr;         // the open edge
    std::vector<BlockStatement*> blocks;   // open blocks; the body at the bottom

private:
    // The stack depth when the open instantiation began its arguments.
    size_t instantiationDepth = 0;
};

} // namespace ORKA
