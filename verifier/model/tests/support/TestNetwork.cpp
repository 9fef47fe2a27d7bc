/*
 * Builds integer expression trees from overloaded operators, evaluates them against an array of
 * variable values, and collects clocks, variables, channels and processes into a network that can
 * be printed as an XML model document. Entries refer to each other by the indices their append
 * methods answer, so clocks, variables and channels are added before the edges that use them.
 * Printing works upwards: text() renders expressions and constraints, the label functions join
 * those for one edge or location, and modelDocument assembles the whole, escaping label texts and
 * declarations as they enter it.
 */
#include "verifier/model/tests/support/TestNetwork.h"

#include "verifier/model/exceptions.h"

#include <algorithm>
#include <climits>

namespace fixture {

IntExpr IntExpr::variable(int index)
{
    // The int constructor makes a Constant holding index; changing op alone turns it into a
    // Variable, since both kinds share the value field.
    IntExpr e(index);
    e.op = Op::Variable;
    return e;
}

namespace {

IntExpr unary(IntExpr::Op op, IntExpr operand)
{
    return IntExpr(op, {std::move(operand)});
}
IntExpr binary(IntExpr::Op op, IntExpr left, IntExpr right)
{
    return IntExpr(op, {std::move(left), std::move(right)});
}

} // namespace

IntExpr operator-(IntExpr operand)
{
    return unary(IntExpr::Op::Negate, std::move(operand));
}
IntExpr operator!(IntExpr operand)
{
    return unary(IntExpr::Op::Not, std::move(operand));
}
IntExpr operator+(IntExpr l, IntExpr r)
{
    return binary(IntExpr::Op::Add, std::move(l), std::move(r));
}
IntExpr operator-(IntExpr l, IntExpr r)
{
    return binary(IntExpr::Op::Subtract, std::move(l), std::move(r));
}
IntExpr operator*(IntExpr l, IntExpr r)
{
    return binary(IntExpr::Op::Multiply, std::move(l), std::move(r));
}
IntExpr operator/(IntExpr l, IntExpr r)
{
    return binary(IntExpr::Op::Divide, std::move(l), std::move(r));
}
IntExpr operator<(IntExpr l, IntExpr r)
{
    return binary(IntExpr::Op::Less, std::move(l), std::move(r));
}
IntExpr operator<=(IntExpr l, IntExpr r)
{
    return binary(IntExpr::Op::LessEqual, std::move(l), std::move(r));
}
IntExpr operator>=(IntExpr l, IntExpr r)
{
    return binary(IntExpr::Op::GreaterEqual, std::move(l), std::move(r));
}
IntExpr operator>(IntExpr l, IntExpr r)
{
    return binary(IntExpr::Op::Greater, std::move(l), std::move(r));
}
// An overloaded && does not short-circuit in C++: both operand trees are always built. Skipping
// the right operand happens later, in evaluate.
IntExpr operator&&(IntExpr l, IntExpr r)
{
    return binary(IntExpr::Op::And, std::move(l), std::move(r));
}
IntExpr operator||(IntExpr l, IntExpr r)
{
    return binary(IntExpr::Op::Or, std::move(l), std::move(r));
}
IntExpr eq(IntExpr l, IntExpr r)
{
    return binary(IntExpr::Op::Equal, std::move(l), std::move(r));
}
IntExpr ne(IntExpr l, IntExpr r)
{
    return binary(IntExpr::Op::NotEqual, std::move(l), std::move(r));
}

int32_t evaluate(const IntExpr& e, const int32_t* values)
{
    using Op = IntExpr::Op;
    // Leaves, unary operators and the two logical operators finish in this switch. And and Or must
    // stay here, before both operands are evaluated below: with k = 0, k > 0 && 6 / k > 1 gives 0
    // instead of throwing.
    switch (e.op) {
    case Op::Constant: return e.value;
    case Op::Variable: return values[e.value];
    case Op::Negate: return -evaluate(e.operands[0], values);
    case Op::Not: return evaluate(e.operands[0], values) == 0;
    case Op::And:
        return evaluate(e.operands[0], values) != 0 && evaluate(e.operands[1], values) != 0;
    case Op::Or:
        return evaluate(e.operands[0], values) != 0 || evaluate(e.operands[1], values) != 0;
    default: break;
    }
    // The remaining operators need both values. The left operand goes first, so its exception is
    // the one seen when both would throw.
    int32_t l = evaluate(e.operands[0], values);
    int32_t r = evaluate(e.operands[1], values);
    switch (e.op) {
    case Op::Add: return l + r;
    case Op::Subtract: return l - r;
    case Op::Multiply: return l * r;
    case Op::Divide:
        // Tested before dividing, because integer division by zero is undefined in C++ and could
        // not be caught as an exception.
        if (r == 0)
            throw CannotEvaluateExpression("Division by zero");
        return r == -1 ? -l : l / r;
    case Op::Less: return l < r;
    case Op::LessEqual: return l <= r;
    case Op::Equal: return l == r;
    case Op::NotEqual: return l != r;
    case Op::GreaterEqual: return l >= r;
    case Op::Greater: return l > r;
    // Reached only by an operator that neither switch handles, such as one newly added to Op.
    default: throw Bug("Unknown integer operator");
    }
}

std::vector<int> EdgeSpec::writtenClocks() const
{
    std::vector<int> clocks = alsoWritten;
    for (const ClockReset& r : resets)
        clocks.push_back(r.clock);
    // Sorting must come first, as std::unique drops only adjacent duplicates. With alsoWritten {2,
    // 0} and a reset of clock 2, the list goes from {2, 0, 2} to {0, 2, 2} and then {0, 2}.
    std::sort(clocks.begin(), clocks.end());
    clocks.erase(std::unique(clocks.begin(), clocks.end()), clocks.end());
    return clocks;
}

int ProcessSpec::location(std::string name, bool committed, bool urgent,
                          std::vector<ClockConstraint> invariant)
{
    locations.push_back({std::move(name), committed, urgent, std::move(invariant)});
    return static_cast<int>(locations.size()) - 1;
}

EdgeSpec& ProcessSpec::edge(int source, int target)
{
    // The reference points into the edges vector, so a later append may reallocate and leave it
    // dangling; finish one edge before starting the next.
    EdgeSpec& e = edges.emplace_back();
    e.source = source;
    e.target = target;
    return e;
}

int NetworkSpec::clock(std::string name)
{
    clocks.push_back(std::move(name));
    return static_cast<int>(clocks.size()) - 1;
}

int NetworkSpec::intVariable(std::string name, int32_t min, int32_t max, int32_t init)
{
    ints.push_back({std::move(name), min, max, init});
    return static_cast<int>(ints.size()) - 1;
}

int NetworkSpec::channel(std::string name, bool urgent, bool broadcast)
{
    channels.push_back({std::move(name), urgent, broadcast});
    return static_cast<int>(channels.size()) - 1;
}

ProcessSpec& NetworkSpec::process(std::string name)
{
    // As with edges, the reference lasts only until the vector grows; a process must be filled in
    // before the next is appended.
    ProcessSpec& p = processes.emplace_back();
    p.name = std::move(name);
    return p;
}

int NetworkSpec::locationCount() const
{
    int count = 0;
    for (const ProcessSpec& p : processes)
        count += static_cast<int>(p.locations.size());
    return count;
}

// Renders the tree recursively. Each binary operation gets its own parentheses, so the text keeps
// the tree's grouping without any precedence rules: var(k) + 1 < 3 becomes "((k + 1) < 3)".
std::string text(const IntExpr& e, const NetworkSpec& network)
{
    using Op = IntExpr::Op;
    switch (e.op) {
    case Op::Constant: return std::to_string(e.value);
    // at() throws std::out_of_range if the expression names a variable the network does not have.
    case Op::Variable: return network.ints.at(e.value).name;
    case Op::Negate: return "-(" + text(e.operands[0], network) + ")";
    case Op::Not: return "!(" + text(e.operands[0], network) + ")";
    default: break;
    }
    // Indexed by the numeric value of Op, so its order must match the enum. The four empty entries
    // stand for Constant, Variable, Negate and Not, which have returned above.
    static const char* const symbols[] = {
        "",    "",     "",     "",     " + ",  " - ", " * ",  " / ",
        " < ", " <= ", " == ", " != ", " >= ", " > ", " && ", " || "};
    return "(" + text(e.operands[0], network) + symbols[static_cast<int>(e.op)] +
        text(e.operands[1], network) + ")";
}

std::string text(const ClockConstraint& c, const NetworkSpec& network)
{
    // Same order as ClockConstraint::Relation, whose numeric value is the index.
    static const char* const relations[] = {" < ", " <= ", " == ", " >= ", " > "};
    std::string s = network.clocks.at(c.x);
    if (c.y != NO_CLOCK)
        s += " - " + network.clocks.at(c.y);
    return s + relations[static_cast<int>(c.relation)] + std::to_string(c.bound);
}

namespace {

// Appends the constraints to the starting text s, putting " && " only between non-empty parts. An
// empty start and no constraints give "", which label() then leaves out of the document.
std::string conjunction(const std::vector<ClockConstraint>& constraints, const NetworkSpec& network,
                        std::string s)
{
    for (const ClockConstraint& c : constraints)
        s += (s.empty() ? "" : " && ") + text(c, network);
    return s;
}

// Text as XML character data.
std::string escaped(const std::string& s)
{
    std::string out;
    // A single pass over the input, so the ampersands it inserts are not escaped again. Quotes
    // stay as they are, which suits element content but not attribute values.
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string label(const char* kind, const std::string& text)
{
    if (text.empty())
        return "";
    return std::string("<label kind=\"") + kind + "\">" + escaped(text) + "</label>";
}

} // namespace

std::string guardText(const EdgeSpec& e, const NetworkSpec& network)
{
    // The integer guard comes first, then the clock constraints. Only the literal constant 1 is
    // dropped; another expression that happens to evaluate to 1 is still printed.
    return conjunction(e.clockGuard, network, e.guard.isTrue() ? "" : text(e.guard, network));
}

std::string syncText(const EdgeSpec& e, const NetworkSpec& network)
{
    if (e.channel < 0)
        return "";
    return network.channels.at(e.channel).name + (e.send ? "!" : "?");
}

std::string assignmentText(const EdgeSpec& e, const NetworkSpec& network)
{
    // Assignments precede resets, the same order in which UpdateExpression runs them, for example
    // "k = (k + 1), x = 0". The clocks in alsoWritten do not appear in the text.
    std::string s;
    for (const Assignment& a : e.assignments)
        s += (s.empty() ? "" : ", ") + network.ints.at(a.variable).name + " = " +
            text(a.value, network);
    for (const ClockReset& r : e.resets)
        s += (s.empty() ? "" : ", ") + network.clocks.at(r.clock) + " = " + std::to_string(r.value);
    return s;
}

std::string invariantText(const LocationSpec& l, const NetworkSpec& network)
{
    return conjunction(l.invariant, network, "");
}

std::string modelDocument(const NetworkSpec& network)
{
    // Collected as plain text and escaped once as a whole when placed in the document, so nothing
    // here may be escaped beforehand.
    std::string declarations;
    for (const std::string& c : network.clocks)
        declarations += "clock " + c + ";\n";
    for (const IntVariableSpec& v : network.ints)
        declarations += "int[" + std::to_string(v.min) + "," + std::to_string(v.max) + "] " +
            v.name + " = " + std::to_string(v.init) + ";\n";
    for (const ChannelSpec& c : network.channels)
        declarations += std::string(c.urgent ? "urgent " : "") + (c.broadcast ? "broadcast " : "") +
            "chan " + c.name + ";\n";

    std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<nta>\n";
    doc += "<declaration>" + escaped(declarations) + "</declaration>\n";
    std::string systemLine;
    for (const ProcessSpec& p : network.processes) {
        // Process and location names go in unescaped, relying on their being model identifiers.
        doc += "<template><name>" + p.name + "</name>\n";
        for (size_t k = 0; k < p.locations.size(); ++k) {
            const LocationSpec& l = p.locations[k];
            // The id is the location's local index, so numbering restarts at id0 in each template.
            // The init, source and target references below are built from the same indices and
            // must keep the same prefix.
            doc += "<location id=\"id" + std::to_string(k) + "\"><name>" + l.name + "</name>" +
                label("invariant", invariantText(l, network)) + (l.urgent ? "<urgent/>" : "") +
                (l.committed ? "<committed/>" : "") + "</location>\n";
        }
        doc += "<init ref=\"id" + std::to_string(p.initial) + "\"/>\n";
        for (const EdgeSpec& e : p.edges) {
            doc += "<transition><source ref=\"id" + std::to_string(e.source) +
                "\"/><target ref=\"id" + std::to_string(e.target) + "\"/>" +
                label("guard", guardText(e, network)) +
                label("synchronisation", syncText(e, network)) +
                label("assignment", assignmentText(e, network)) + "</transition>\n";
        }
        doc += "</template>\n";
        // The first process brings the keyword and later ones a comma, so P and Q give "system P,
        // Q"; the semicolon is added after the loop.
        systemLine += (systemLine.empty() ? "system " : ", ") + p.name;
    }
    doc += "<system>" + systemLine + ";</system>\n</nta>\n";
    return doc;
}

} // namespace fixture
