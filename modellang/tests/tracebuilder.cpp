/*
 * Turns builder callbacks into lines of text, so that a test can compare a whole parse with a list
 * of strings. parseWith runs parseQOL and parseProperties runs parseProperty, each with an
 * ErrorHandler of its own, and both copy the builder's trace and the formatted errors into a
 * Parsed. Most callbacks only format their arguments and pass them to record, which appends the
 * line with the current position and then throws if the test asked for it. isType answers from
 * typeNames, which declTypeDef extends, so its answers depend on the callbacks that came before.
 */
#include "tracebuilder.h"

#include <stdexcept>

#include "modellang/typeexception.h"

namespace ORKA::testing {

using namespace Constants;

namespace {

// std::to_string would turn a bool into 1 or 0, which a trace line could not tell from a count, so
// the words are written out.
std::string flag(bool value)
{
    return value ? "true" : "false";
}

// Joins arguments in the order given: {"v", "0", "true"} becomes "v, 0, true", and no arguments
// give an empty string.
std::string list(std::initializer_list<std::string> args)
{
    std::string text;
    for (const std::string& arg : args) {
        // The separator goes in front of an argument once text holds something, so nothing has to
        // be cut off at the end.
        if (!text.empty())
            text += ", ";
        text += arg;
    }
    return text;
}

} // namespace

// The caller owns the builder, so it can set throwAt or add to typeNames before the call and read
// typeQueries after it. The handler lives only for this call, so a pointer to it must not be used
// once the call has returned.
Parsed parseWith(TraceBuilder& builder, const char* text, qol_part_t part, bool newSyntax)
{
    ErrorHandler handler;
    Parsed parsed;
    // If an exception leaves parseQOL, no Parsed is returned, but the caller's builder still holds
    // the lines recorded up to that point.
    parsed.result = parseQOL(text, &builder, &handler, newSyntax, part);
    // Copies the whole trace, which is not cleared first: a builder used for two parses gives the
    // lines of both in the second result.
    parsed.trace = builder.trace;
    parsed.errors = errorTexts(handler);
    return parsed;
}

// The builder is gone on return, so a test that needs typeQueries, extra type names or a throwing
// callback has to use parseWith.
Parsed parse(const char* text, qol_part_t part, bool newSyntax)
{
    TraceBuilder builder;
    return parseWith(builder, text, part, newSyntax);
}

// Repeats the steps of parseWith because parseProperty takes neither a part nor a syntax flag.
Parsed parseProperties(const char* text)
{
    TraceBuilder builder;
    ErrorHandler handler;
    Parsed parsed;
    parsed.result = parseProperty(text, &builder, &handler);
    parsed.trace = builder.trace;
    parsed.errors = errorTexts(handler);
    return parsed;
}

// For example, 1, 5, 2, 3 gives "1.5-2.3". record and errorTexts share this format, so positions
// in traces and errors can be compared as text.
std::string positionText(int first_line, int first_column, int last_line, int last_column)
{
    return std::to_string(first_line) + "." + std::to_string(first_column) + "-" +
        std::to_string(last_line) + "." + std::to_string(last_column);
}

// A message "m" at 1, 2, 1, 4 becomes "m @1.2-1.4"; with no errors the result is empty.
std::vector<std::string> errorTexts(const ErrorHandler& handler)
{
    std::vector<std::string> texts;
    for (const ErrorHandler::error_t& error : handler.getErrors())
        texts.push_back(
            error.msg + " @" +
            positionText(error.first_line, error.first_column, error.last_line, error.last_column));
    return texts;
}

std::string kindName(kind_t kind)
{
    switch (kind) {
    case PLUS: return "PLUS";
    case MINUS: return "MINUS";
    case MULT: return "MULT";
    case DIV: return "DIV";
    case MOD: return "MOD";
    case BIT_AND: return "BIT_AND";
    case BIT_OR: return "BIT_OR";
    case BIT_XOR: return "BIT_XOR";
    case BIT_LSHIFT: return "BIT_LSHIFT";
    case BIT_RSHIFT: return "BIT_RSHIFT";
    case AND: return "AND";
    case OR: return "OR";
    case MIN: return "MIN";
    case MAX: return "MAX";
    case RATE: return "RATE";
    case LT: return "LT";
    case LE: return "LE";
    case EQ: return "EQ";
    case NEQ: return "NEQ";
    case GE: return "GE";
    case GT: return "GT";
    case NOT: return "NOT";
    case ASSIGN: return "ASSIGN";
    case ASSPLUS: return "ASSPLUS";
    case ASSMINUS: return "ASSMINUS";
    case ASSDIV: return "ASSDIV";
    case ASSMOD: return "ASSMOD";
    case ASSMULT: return "ASSMULT";
    case ASSAND: return "ASSAND";
    case ASSOR: return "ASSOR";
    case ASSXOR: return "ASSXOR";
    case ASSLSHIFT: return "ASSLSHIFT";
    case ASSRSHIFT: return "ASSRSHIFT";
    case EF: return "EF";
    case EG: return "EG";
    case AF: return "AF";
    case AG: return "AG";
    case LEADSTO: return "LEADSTO";
    // A kind without a case above still gets a distinct text from its number. Giving it a case
    // later changes the lines that tests compare.
    default: return "kind " + std::to_string(static_cast<int>(kind));
    }
}

// isType answers false for other names until a test inserts them into typeNames or declTypeDef
// does.
TraceBuilder::TraceBuilder() : typeNames{"int", "bool", "chan", "clock", "void", "scalar"} { }

// With arguments "v, 0, false" at 1.5-1.9, declVar is recorded as "declVar(v, 0, false) @1.5-1.9".
// The line is appended before the throw checks, so a callback that throws is still in the trace.
void TraceBuilder::record(const char* name, const std::string& args)
{
    trace.push_back(std::string(name) + "(" + args + ") @" +
                    positionText(position.first_line, position.first_column, position.last_line,
                                 position.last_column));
    // Compares characters, not pointers. An empty throwAt matches no callback, as the names passed
    // in are not empty. This check comes first, so TypeException wins when both members name the
    // same callback.
    if (throwAt == name)
        throw TypeException("%s refused", name);
    if (throwOtherAt == name)
        throw std::runtime_error(std::string(name) + " failed");
}

bool TraceBuilder::isType(const char* name)
{
    // Logged before the lookup, so names that get a false answer and repeated questions are kept
    // too. Nothing goes into trace here.
    typeQueries.push_back(name);
    return typeNames.count(name) != 0;
}

void TraceBuilder::typeName(int prefix, const char* name, int range)
{
    // The prefix is written as its decimal value and not decoded, so a test has to expect the
    // number.
    record("typeName", list({std::to_string(prefix), std::string(name), std::to_string(range)}));
}
void TraceBuilder::typeStruct(int prefix, uint32_t fields)
{
    record("typeStruct", list({std::to_string(prefix), std::to_string(fields)}));
}
void TraceBuilder::structField(const char* name, uint32_t dim)
{
    record("structField", list({std::string(name), std::to_string(dim)}));
}
void TraceBuilder::structFieldEnd()
{
    record("structFieldEnd");
}
void TraceBuilder::declTypeDef(const char* name, uint32_t dim)
{
    // Inserted before record, so the name stays known as a type even when this callback is told to
    // throw.
    typeNames.insert(name);
    record("declTypeDef", list({std::string(name), std::to_string(dim)}));
}
void TraceBuilder::declTypeDefEnd()
{
    record("declTypeDefEnd");
}
void TraceBuilder::declVar(const char* name, uint32_t dim, bool hasInit)
{
    record("declVar", list({std::string(name), std::to_string(dim), flag(hasInit)}));
}
void TraceBuilder::declVarEnd()
{
    record("declVarEnd");
}
void TraceBuilder::declInitialiserList(uint32_t num)
{
    record("declInitialiserList", std::to_string(num));
}
void TraceBuilder::declFieldInit(const char* name)
{
    record("declFieldInit", std::string(name));
}
void TraceBuilder::declProgress(bool hasGuard)
{
    record("declProgress", flag(hasGuard));
}
void TraceBuilder::declParameter(const char* name, bool reference, uint32_t dim)
{
    record("declParameter", list({std::string(name), flag(reference), std::to_string(dim)}));
}
void TraceBuilder::declParameterEnd()
{
    record("declParameterEnd");
}
void TraceBuilder::declFuncBegin(const char* name, uint32_t n)
{
    record("declFuncBegin", list({std::string(name), std::to_string(n)}));
}
void TraceBuilder::declFuncEnd()
{
    record("declFuncEnd");
}
void TraceBuilder::procBegin(const char* name, uint32_t n)
{
    record("procBegin", list({std::string(name), std::to_string(n)}));
}
void TraceBuilder::procEnd()
{
    record("procEnd");
}
void TraceBuilder::procState(const char* name, bool hasInvariant)
{
    record("procState", list({std::string(name), flag(hasInvariant)}));
}
void TraceBuilder::procStateCommit(const char* name)
{
    record("procStateCommit", std::string(name));
}
void TraceBuilder::procStateUrgent(const char* name)
{
    record("procStateUrgent", std::string(name));
}
void TraceBuilder::procStateInit(const char* name)
{
    record("procStateInit", std::string(name));
}
void TraceBuilder::procEdgeBegin(const char* from, const char* to)
{
    record("procEdgeBegin", list({std::string(from), std::string(to)}));
}
void TraceBuilder::procEdgeEnd(const char* from, const char* to)
{
    // Both names are recorded again, so a trace shows whether the end names the same edge as its
    // procEdgeBegin.
    record("procEdgeEnd", list({std::string(from), std::string(to)}));
}
void TraceBuilder::procSelect(const char* id)
{
    record("procSelect", std::string(id));
}
void TraceBuilder::procGuard()
{
    record("procGuard");
}
void TraceBuilder::procSync(synchronisation_t type)
{
    // Every value other than SYNC_SEND is recorded as RECEIVE.
    record("procSync", type == SYNC_SEND ? "SEND" : "RECEIVE");
}
void TraceBuilder::procUpdate()
{
    record("procUpdate");
}
void TraceBuilder::blockBegin()
{
    record("blockBegin");
}
void TraceBuilder::blockEnd()
{
    record("blockEnd");
}
void TraceBuilder::emptyStatement()
{
    record("emptyStatement");
}
void TraceBuilder::forBegin()
{
    record("forBegin");
}
void TraceBuilder::forEnd()
{
    record("forEnd");
}
void TraceBuilder::iterationBegin(const char* name)
{
    record("iterationBegin", std::string(name));
}
void TraceBuilder::iterationEnd(const char* name)
{
    record("iterationEnd", std::string(name));
}
void TraceBuilder::whileBegin()
{
    record("whileBegin");
}
void TraceBuilder::whileEnd()
{
    record("whileEnd");
}
void TraceBuilder::doWhileBegin()
{
    record("doWhileBegin");
}
void TraceBuilder::doWhileEnd()
{
    record("doWhileEnd");
}
void TraceBuilder::ifBegin()
{
    record("ifBegin");
}
void TraceBuilder::ifElse()
{
    record("ifElse");
}
void TraceBuilder::ifEnd(bool hasElse)
{
    record("ifEnd", flag(hasElse));
}
void TraceBuilder::breakStatement()
{
    record("breakStatement");
}
void TraceBuilder::continueStatement()
{
    record("continueStatement");
}
void TraceBuilder::switchBegin()
{
    record("switchBegin");
}
void TraceBuilder::switchEnd()
{
    record("switchEnd");
}
void TraceBuilder::caseBegin()
{
    record("caseBegin");
}
void TraceBuilder::caseEnd()
{
    record("caseEnd");
}
void TraceBuilder::defaultBegin()
{
    record("defaultBegin");
}
void TraceBuilder::defaultEnd()
{
    record("defaultEnd");
}
void TraceBuilder::exprStatement()
{
    record("exprStatement");
}
void TraceBuilder::returnStatement(bool hasValue)
{
    record("returnStatement", flag(hasValue));
}
void TraceBuilder::exprFalse()
{
    record("exprFalse");
}
void TraceBuilder::exprTrue()
{
    record("exprTrue");
}
void TraceBuilder::exprId(const char* varName)
{
    // The name is recorded without any lookup, so an undeclared identifier leaves the same kind of
    // line as a declared one.
    record("exprId", std::string(varName));
}
void TraceBuilder::exprNat(int32_t value)
{
    record("exprNat", std::to_string(value));
}
void TraceBuilder::exprCallBegin(const char* name)
{
    record("exprCallBegin", std::string(name));
}
void TraceBuilder::exprCallEnd(uint32_t n)
{
    // The count is recorded as passed in and is not compared with the exprArg calls seen before.
    record("exprCallEnd", std::to_string(n));
}
void TraceBuilder::exprArg(uint32_t n)
{
    record("exprArg", std::to_string(n));
}
void TraceBuilder::exprArray()
{
    record("exprArray");
}
void TraceBuilder::exprPostIncrement()
{
    record("exprPostIncrement");
}
void TraceBuilder::exprPreIncrement()
{
    record("exprPreIncrement");
}
void TraceBuilder::exprPostDecrement()
{
    record("exprPostDecrement");
}
void TraceBuilder::exprPreDecrement()
{
    record("exprPreDecrement");
}
void TraceBuilder::exprAssignment(kind_t op)
{
    // Kinds go through kindName so that expectations read "exprAssignment(ASSPLUS)" and do not
    // depend on enum values.
    record("exprAssignment", kindName(op));
}
void TraceBuilder::exprUnary(kind_t unaryop)
{
    record("exprUnary", kindName(unaryop));
}
void TraceBuilder::exprBinary(kind_t binaryop)
{
    record("exprBinary", kindName(binaryop));
}
void TraceBuilder::exprInlineIf()
{
    record("exprInlineIf");
}
void TraceBuilder::exprComma()
{
    record("exprComma");
}
void TraceBuilder::exprDot(const char* member)
{
    record("exprDot", std::string(member));
}
void TraceBuilder::exprDeadlock()
{
    record("exprDeadlock");
}
void TraceBuilder::instantiationBegin(const char* name, const char* templateName)
{
    record("instantiationBegin", list({std::string(name), std::string(templateName)}));
}
void TraceBuilder::instantiationEnd(const char* name, const char* templateName, uint32_t arguments)
{
    record("instantiationEnd",
           list({std::string(name), std::string(templateName), std::to_string(arguments)}));
}
void TraceBuilder::process(const char* name)
{
    record("process", std::string(name));
}
void TraceBuilder::done()
{
    record("done");
}
void TraceBuilder::quit()
{
    // Bypasses record, so the line has no position and only throwOtherAt can make this callback
    // throw; setting throwAt to "quit" has no effect.
    trace.push_back("quit()");
    if (throwOtherAt == "quit")
        throw std::runtime_error("quit failed");
}
void TraceBuilder::property(kind_t kind, int line)
{
    trace.push_back("property(" + kindName(kind) + ", " + std::to_string(line) + ")");
    if (throwAt == "property")
        throw TypeException("property refused");
}
void TraceBuilder::beforeUpdate()
{
    record("beforeUpdate");
}
void TraceBuilder::afterUpdate()
{
    record("afterUpdate");
}
void TraceBuilder::lowPriority(const char* name)
{
    record("lowPriority", std::string(name));
}
void TraceBuilder::samePriority(const char* name)
{
    record("samePriority", std::string(name));
}
void TraceBuilder::higherPriority(const char* name)
{
    record("higherPriority", std::string(name));
}

} // namespace ORKA::testing
