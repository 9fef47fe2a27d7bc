/*
 * Renders types, expression trees, statements, error records and a whole network as plain strings,
 * so that two networks can be compared as lists of lines. The network function fixes the order of
 * the output: it walks globals, templates, instances and processes and appends to one vector,
 * which the helpers receive by reference. Declarations of functions pass their bodies to a
 * statement visitor, which makes a further visitor for each nested level. Type and field renderers
 * call each other, so records, parameters and arrays unfold to full depth. An absent expression
 * shows as "-", an absent type as "none".
 */
#include "networkdumper.h"

#include <map>
#include <sstream>

namespace dump {

using namespace ORKA;
using namespace ORKA::Constants;

namespace {

// The words come in the order of the table, not in the order in which the prefixes were set, so
// equal types print alike. Each word ends in a blank and can stand directly before the body; a
// type without prefixes gives an empty string. A constant reference gives "const ref ".
std::string prefixes(const type_t& t)
{
    static const std::pair<prefix::prefix_t, const char*> bits[] = {
        {prefix::CONSTANT, "const "},      {prefix::META, "meta "},
        {prefix::URGENT, "urgent "},       {prefix::BROADCAST, "broadcast "},
        {prefix::COMMITTED, "committed "}, {prefix::REFERENCE, "ref "}};
    std::string text;
    for (const auto& [bit, name] : bits) {
        if (t.hasPrefix(bit)) {
            text += name;
        }
    }
    return text;
}

// The separator goes before each entry but the first, so nothing trails, and an empty frame gives
// an empty string that leaves the caller's brackets empty. Recursion through type() unfolds a
// record inside a record.
std::string fields(const frame_t& frame)
{
    std::string text;
    for (int32_t i = 0; i < frame.getSize(); ++i) {
        if (i > 0) {
            text += "; ";
        }
        text += frame[i].getName() + ": " + type(frame[i].getType());
    }
    return text;
}

// The table is built once, on the first call. It leaves out the four kinds that tree() renders
// itself (literals, identifiers, DOT and SYNC). Two different kinds missing here would both print
// as "?", and a comparison of dumps could not tell them apart.
const char* kindName(kind_t kind)
{
    static const std::map<kind_t, const char*> names = {{PLUS, "PLUS"},
                                                        {MINUS, "MINUS"},
                                                        {MULT, "MULT"},
                                                        {DIV, "DIV"},
                                                        {MOD, "MOD"},
                                                        {BIT_AND, "BIT_AND"},
                                                        {BIT_OR, "BIT_OR"},
                                                        {BIT_XOR, "BIT_XOR"},
                                                        {BIT_LSHIFT, "BIT_LSHIFT"},
                                                        {BIT_RSHIFT, "BIT_RSHIFT"},
                                                        {AND, "AND"},
                                                        {OR, "OR"},
                                                        {MIN, "MIN"},
                                                        {MAX, "MAX"},
                                                        {RATE, "RATE"},
                                                        {LT, "LT"},
                                                        {LE, "LE"},
                                                        {EQ, "EQ"},
                                                        {NEQ, "NEQ"},
                                                        {GE, "GE"},
                                                        {GT, "GT"},
                                                        {NOT, "NOT"},
                                                        {ASSIGN, "ASSIGN"},
                                                        {ASSPLUS, "ASSPLUS"},
                                                        {ASSMINUS, "ASSMINUS"},
                                                        {ASSDIV, "ASSDIV"},
                                                        {ASSMOD, "ASSMOD"},
                                                        {ASSMULT, "ASSMULT"},
                                                        {ASSAND, "ASSAND"},
                                                        {ASSOR, "ASSOR"},
                                                        {ASSXOR, "ASSXOR"},
                                                        {ASSLSHIFT, "ASSLSHIFT"},
                                                        {ASSRSHIFT, "ASSRSHIFT"},
                                                        {ARRAY_INDEX, "ARRAY_INDEX"},
                                                        {POSTINCREMENT, "POSTINCREMENT"},
                                                        {PREINCREMENT, "PREINCREMENT"},
                                                        {POSTDECREMENT, "POSTDECREMENT"},
                                                        {PREDECREMENT, "PREDECREMENT"},
                                                        {UNARY_MINUS, "UNARY_MINUS"},
                                                        {LIST, "LIST"},
                                                        {INLINEIF, "INLINEIF"},
                                                        {COMMA, "COMMA"},
                                                        {DEADLOCK, "DEADLOCK"},
                                                        {FUNCALL, "FUNCALL"}};
    const auto found = names.find(kind);
    return found != names.end() ? found->second : "?";
}

} // namespace

std::string type(const type_t& t)
{
    // Tested before the base is asked for. "none" marks a default-constructed type, while
    // "unknown" at the end of the chain marks a type whose base has no branch here.
    if (t == type_t()) {
        return "none";
    }
    const type_t base = t.getBase();
    std::string body;
    if (base == type_t::INT) {
        body = "int";
        const auto range = t.getRange();
        // An integer without a range has an empty lower bound and prints as plain "int". Only the
        // lower bound is tested, so the two bounds are expected to be set together. They are
        // printed as expressions and not evaluated here.
        if (!range.first.empty()) {
            body += "[" + range.first.toString() + "," + range.second.toString() + "]";
        }
    } else if (base == type_t::BOOL) {
        body = "bool";
    } else if (base == type_t::CLOCK) {
        body = "clock";
    } else if (base == type_t::CHANNEL) {
        body = "chan";
    } else if (base == type_t::VOID_TYPE) {
        body = "void";
    } else if (base == type_t::LOCATION) {
        body = "location";
    } else if (base == type_t::ARRAY) {
        // One recursion per dimension: a 2 by 3 array of integers gives "array(2, array(3, int))".
        // The element type adds its own prefixes in its own call.
        body = "array(" + t.getArraySize().toString() + ", " + type(t.getSub()) + ")";
    } else if (base == type_t::RECORD) {
        body = "struct{" + fields(t.getRecordFields()) + "}";
    } else if (base == type_t::NTYPE) {
        body = "typename(" + type(t.getSub()) + ")";
    } else if (base == type_t::FUNCTION) {
        // For a function the sub type is the result type. The template branch below has parameters
        // but no result to show.
        body = "function(" + fields(t.getParameters()) + ") -> " + type(t.getSub());
    } else if (base == type_t::TEMPLATE) {
        body = "template(" + fields(t.getParameters()) + ")";
    } else if (base == type_t::PROCESS) {
        body = "process";
    } else if (base == type_t::INSTANCE) {
        body = "instance";
    } else if (base == type_t::CONSTRAINT) {
        body = "constraint";
    } else {
        body = "unknown";
    }
    // The prefixes are read from t itself and not from base, which served only to choose the
    // branch.
    return prefixes(t) + body;
}

// Leaf kinds return from the switch at once. The other kinds set the head of the text and break,
// so that the shared code below adds their operands in brackets, each rendered by the same
// function.
std::string tree(const expression_t& e)
{
    if (e.empty()) {
        return "-";
    }
    std::string text;
    switch (e.getKind()) {
    case CONSTANT_VALUE: return "CONST " + std::to_string(e.getValue());
    // An identifier may lack a symbol; it prints as "ID ?" so that no name is asked of an empty
    // symbol.
    case IDENTIFIER: return e.getSymbol() == symbol_t() ? "ID ?" : "ID " + e.getSymbol().getName();
    // The field shows by its index, not its name; the record it is taken from follows as the
    // operand.
    case DOT: text = "DOT#" + std::to_string(e.getIndex()); break;
    case SYNC: text = e.getSync() == SYNC_SEND ? "SYNC!" : "SYNC?"; break;
    default: text = kindName(e.getKind()); break;
    }
    // Without operands the head stands alone, with no empty brackets after it.
    if (e.getSize() == 0) {
        return text;
    }
    text += "(";
    for (uint32_t i = 0; i < e.getSize(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += tree(e[i]);
    }
    return text + ")";
}

namespace {

// Gives names without types, unlike fields(); an empty frame gives "[]", so a scope that declares
// nothing can still be seen in the dump.
std::string names(const frame_t& frame)
{
    std::string text = "[";
    for (int32_t i = 0; i < frame.getSize(); ++i) {
        text += (i > 0 ? ", " : "") + frame[i].getName();
    }
    return text + "]";
}

// Each visitor stands for one nesting level: it holds the indentation of its lines and the frame
// that surrounds the statements it visits. The returned 0 carries no information and merely
// satisfies the visitor interface.
class StatementDumper : public StatementVisitor
{
public:
    StatementDumper(std::vector<std::string>& out, std::string indent, frame_t scope)
        : out(out), indent(std::move(indent)), scope(std::move(scope))
    { }

    int visitEmptyStatement(EmptyStatement*) override { return line("empty"); }
    int visitExprStatement(ExprStatement* s) override { return line("expr " + s->expr.toString()); }
    int visitForStatement(ForStatement* s) override
    {
        line("for (" + s->init.toString() + "; " + s->cond.toString() + "; " + s->step.toString() +
             ")");
        // The loop opens no frame of its own, so its body keeps the surrounding scope.
        return nested(s->stat, scope);
    }
    int visitIterationStatement(IterationStatement* s) override
    {
        const std::string name =
            s->symbol == symbol_t() ? "?" : s->symbol.getName() + ": " + type(s->symbol.getType());
        line("iterate " + name + " scope " + names(s->frame));
        // Here the statement does bring a frame, and the body is dumped against that one. A switch
        // inside that uses the same frame therefore counts as shared.
        return nested(s->stat, s->frame);
    }
    int visitWhileStatement(WhileStatement* s) override
    {
        line("while " + s->cond.toString());
        return nested(s->stat, scope);
    }
    int visitDoWhileStatement(DoWhileStatement* s) override
    {
        // The condition comes before the body, although the loop tests it afterwards, so that the
        // body can follow indented as for the other loops.
        line("do-while " + s->cond.toString());
        return nested(s->stat, scope);
    }
    int visitBlockStatement(BlockStatement* s) override
    {
        line("block " + names(s->frame));
        return children(s);
    }
    int visitSwitchStatement(SwitchStatement* s) override
    {
        // Whether the frame is shared is written out, because the printed statement would
        // otherwise look the same in both cases.
        line("switch " + s->cond.toString() + shared(s));
        return children(s);
    }
    int visitCaseStatement(CaseStatement* s) override
    {
        line("case " + s->cond.toString() + shared(s));
        return children(s);
    }
    int visitDefaultStatement(DefaultStatement* s) override
    {
        line("default" + shared(s));
        return children(s);
    }
    int visitIfStatement(IfStatement* s) override
    {
        line("if " + s->cond.toString());
        // A missing first branch still gives a line, through nested(), whereas a missing else
        // branch gives none. The "else" line has the indentation of its "if".
        nested(s->trueCase, scope);
        if (s->falseCase != nullptr) {
            line("else");
            nested(s->falseCase, scope);
        }
        return 0;
    }
    int visitBreakStatement(BreakStatement*) override { return line("break"); }
    int visitContinueStatement(ContinueStatement*) override { return line("continue"); }
    int visitReturnStatement(ReturnStatement* s) override
    {
        return line(s->value.empty() ? "return" : "return " + s->value.toString());
    }

private:
    // Returns 0 so that a visit method can end with this call.
    int line(const std::string& text)
    {
        out.push_back(indent + text);
        return 0;
    }
    // Compares the block's frame with the one surrounding it. For a case label that is the frame
    // of its switch, since children() passes the switch's frame down.
    std::string shared(BlockStatement* s) const
    {
        return s->frame == scope ? " (shared scope)" : " (own scope)";
    }
    int nested(Statement* s, const frame_t& inner)
    {
        // The two blanks in the text put this line in the column where the first line of a body
        // would stand.
        if (s == nullptr) {
            return line("  (no body)");
        }
        StatementDumper dumper(out, indent + "  ", inner);
        return s->accept(&dumper);
    }
    // Each child gets the block's own frame as its scope, not the scope this visitor was made
    // with.
    int children(BlockStatement* s)
    {
        for (Statement* child : s->stats) {
            nested(child, s->frame);
        }
        return 0;
    }

    std::vector<std::string>& out;
    std::string indent;
    frame_t scope;
};

// Gives the expression as text, where tree() would spell out its kinds.
std::string orNone(const expression_t& e)
{
    return e.empty() ? "-" : e.toString();
}

// The symbols of `frame` from `first` on, in order, with their records.
void declarations(TimedAutomataSystem& system, const frame_t& frame, int32_t first,
                  const std::string& indent, std::vector<std::string>& out)
{
    const std::set<symbol_t>& constants = system.getConstants();
    // Starting at `first` lets a caller pass over leading symbols that are reported elsewhere. A
    // start at or past the end of the frame adds no lines.
    for (int32_t i = first; i < frame.getSize(); ++i) {
        symbol_t symbol = frame[i];
        const type_t t = symbol.getType();
        const type_t base = t.getBase();
        const std::string name = symbol.getName();
        // The sub type is printed so that the line shows the named type itself, without the
        // "typename(...)" around it.
        if (base == type_t::NTYPE) {
            out.push_back(indent + "typedef " + name + ": " + type(t.getSub()));
        } else if (base == type_t::FUNCTION) {
            // The base type decides what the untyped data pointer is cast to, so this branch must
            // stay ahead of the final one, which reads it as a variable. A function symbol must
            // carry its record and a body, as both are dereferenced.
            const function_t* f = static_cast<const function_t*>(symbol.getData());
            out.push_back(indent + "function " + name + ": " + type(t));
            for (const variable_t& v : f->variables) {
                out.push_back(indent + "  local " + v.symbol.getName() + ": " +
                              type(v.symbol.getType()) + " = " + orNone(v.initialiser));
            }
            // Lists the names in the body's frame, next to the locals above, which come from the
            // function's own list of variables.
            out.push_back(indent + "  body " + names(f->body->frame));
            // The statements are visited directly and not through their block, since the "body"
            // line already stands for it. They are indented two blanks deeper than that line.
            StatementDumper dumper(out, indent + "    ", f->body->frame);
            for (Statement* s : f->body->stats) {
                s->accept(&dumper);
            }
        } else if (base == type_t::TEMPLATE || base == type_t::INSTANCE ||
                   base == type_t::PROCESS || base == type_t::LOCATION) {
            // Listed with their own records.
        } else {
            // A symbol without a variable record gets no " = " part at all, while a record without
            // an initialiser gives " = -". The two states stay distinct in the dump.
            const variable_t* v = static_cast<const variable_t*>(symbol.getData());
            std::string text = indent + "var " + name + ": " + type(t);
            if (v != nullptr) {
                text += " = " + orNone(v->initialiser);
            }
            // Membership in the system's set is reported apart from the "const " prefix of the
            // type, so a dump shows when the two disagree.
            if (constants.count(symbol) != 0) {
                text += " (constant)";
            }
            out.push_back(text);
        }
    }
}

// The order is that of the map's symbol keys, which need not be the order in which the parameters
// were declared.
std::string mapping(const std::map<symbol_t, expression_t>& map)
{
    std::string text;
    for (const auto& [parameter, argument] : map) {
        text += (text.empty() ? "" : ", ") + parameter.getName() + "=" + argument.toString();
    }
    return text;
}

class InstanceLister : public SystemVisitor
{
public:
    std::vector<std::string> lines;
    void visitInstance(instance_t& i) override
    {
        lines.push_back("instance " + i.symbol.getName() + " of " + i.templ->symbol.getName() +
                        "(" + mapping(i.mapping) + ")");
    }
};

// The guard is optional: with one the line reads "progress guard : measure", without one only the
// measure follows.
void progress(const std::deque<progress_t>& measures, const std::string& indent,
              std::vector<std::string>& out)
{
    for (const progress_t& p : measures) {
        out.push_back(indent + "progress " + (p.guard.empty() ? "" : p.guard.toString() + " : ") +
                      p.measure.toString());
    }
}

} // namespace

void statement(Statement* s, const std::string& indent, std::vector<std::string>& out)
{
    // The dump starts from a default frame as its surroundings, so that is what the frame of an
    // outermost switch is compared with.
    StatementDumper dumper(out, indent, frame_t());
    s->accept(&dumper);
}

std::vector<std::string> network(TimedAutomataSystem& system)
{
    std::vector<std::string> out;
    // The five built-in type names and the reference clock come first.
    declarations(system, system.getGlobals().frame, 6, "", out);
    progress(system.getGlobals().progress, "", out);
    for (template_t& t : system.getTemplates()) {
        out.push_back("template " + t.symbol.getName() + "(" + fields(t.parameters) + ")");
        // A template's frame begins with its parameters, which the header line above has already
        // shown. With two parameters the listing starts at index 2.
        declarations(system, t.frame, t.parameters.getSize(), "  ", out);
        progress(t.progress, "  ", out);
        for (const state_t& s : t.states) {
            out.push_back("  location " + s.symbol.getName() + ": " + type(s.symbol.getType()) +
                          (s.invariant.empty() ? "" : " inv " + s.invariant.toString()));
        }
        out.push_back("  init " +
                      (t.initialLocation == symbol_t() ? "-" : t.initialLocation.getName()));
        // Source and target must both be set, as their symbols are read without a test.
        for (const edge_t& e : t.edges) {
            std::string text =
                "  edge " + e.source->symbol.getName() + " -> " + e.target->symbol.getName();
            if (e.select.getSize() > 0) {
                text += " select{" + fields(e.select) + "}";
            }
            // Guard and update are given as text, the synchronisation as a tree, so that its
            // direction shows as "SYNC!" or "SYNC?".
            text += " guard " + orNone(e.guard) + " sync " + tree(e.sync) + " update " +
                orNone(e.assignment);
            out.push_back(text);
        }
    }
    // Instances are reached through the visitor, which gathers its own lines; these are appended
    // after the walk, ahead of the processes.
    InstanceLister instances;
    system.accept(instances);
    out.insert(out.end(), instances.lines.begin(), instances.lines.end());
    for (const process_t& p : system.getProcesses()) {
        out.push_back("process " + std::to_string(p.index) + " " + p.symbol.getName() + " of " +
                      p.templ->symbol.getName() + "(" + mapping(p.mapping) + ")");
    }
    // Absent updates add no line, so a network without them ends with its processes.
    if (!system.getBeforeUpdate().empty()) {
        out.push_back("before " + system.getBeforeUpdate().toString());
    }
    if (!system.getAfterUpdate().empty()) {
        out.push_back("after " + system.getAfterUpdate().toString());
    }
    return out;
}

// Keeps the handler's order and prints both ends as stored, even when they lie on one line:
// "1.5-1.6" is a single character at column 5.
std::vector<std::string> errors(const ErrorHandler& handler)
{
    std::vector<std::string> out;
    for (const ErrorHandler::error_t& e : handler.getErrors()) {
        std::ostringstream text;
        text << e.msg << " @" << e.first_line << "." << e.first_column << "-" << e.last_line << "."
             << e.last_column;
        out.push_back(text.str());
    }
    return out;
}

} // namespace dump
