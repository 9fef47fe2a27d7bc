// Expression text: precedence and the printer.
#include "modellang/expression.h"

#include "modellang/expressionnode.h"
#include "modellang/inlinestack.h"

namespace ORKA {

using namespace Constants;
using namespace expressionnode;

namespace {

// Supplies the operator text, with its surrounding spaces, that toString puts between two
// operands. A kind without a case yields an empty string, never null, so the result can be
// appended as it is.
const char* infixText(kind_t kind, bool assignmentForm)
{
    // The case labels for binary operators are generated from binaryoperators.def, which
    // getPrecedence includes as well. An entry there therefore feeds both switches, and the macro
    // parameters must keep the same order in both.
    switch (kind) {
// clang-format off
#define BINARY_INSTRUCTION(kind, opcode, text, ...) case kind: return text;
#define BINARY_COMPOSED(kind, text, ...) case kind: return text;
// clang-format on
#include "modellang/binaryoperators.def"
    case ASSIGN: return assignmentForm ? " := " : " = ";
    case ASSPLUS: return " += ";
    case ASSMINUS: return " -= ";
    case ASSDIV: return " /= ";
    case ASSMOD: return " %= ";
    case ASSMULT: return " *= ";
    case ASSAND: return " &= ";
    case ASSOR: return " |= ";
    case ASSXOR: return " ^= ";
    case ASSLSHIFT: return " <<= ";
    case ASSRSHIFT: return " >>= ";
    default: return "";
    }
}

} // namespace

// ---------------------------------------------------------------- precedence

int expression_t::getPrecedence() const
{
    // An empty expression ranks with the atoms at 110, so it never gets parentheses around its
    // missing text.
    return data != nullptr ? getPrecedence(data->kind) : 110;
}

int expression_t::getPrecedence(kind_t kind)
{
    // Higher numbers bind tighter. Only comparisons matter, but toString repeats the values 100
    // and 15 as literals for increments, subscripts, member access and conditionals, so changing
    // those here means changing them there too.
    switch (kind) {
// clang-format off
#define BINARY_INSTRUCTION(kind, opcode, text, precedence, ...) case kind: return precedence;
#define BINARY_COMPOSED(kind, text, precedence, ...) case kind: return precedence;
// clang-format on
#include "modellang/binaryoperators.def"
    case RATE: return 100;
    case NOT: return 90;
    case ASSIGN:
    case ASSPLUS:
    case ASSMINUS:
    case ASSDIV:
    case ASSMOD:
    case ASSMULT:
    case ASSAND:
    case ASSOR:
    case ASSXOR:
    case ASSLSHIFT:
    case ASSRSHIFT: return 10;
    case EF:
    case EG:
    case AF:
    case AG:
    case LEADSTO: return -1;
    case IDENTIFIER:
    case CONSTANT_VALUE: return 110;
    case ARRAY_INDEX:
    case POSTINCREMENT:
    case PREINCREMENT:
    case POSTDECREMENT:
    case PREDECREMENT: return 100;
    case UNARY_MINUS: return 90;
    case LIST: return -1;
    case DOT: return 100;
    case INLINEIF: return 15;
    case COMMA: return 5;
    case SYNC: return 0;
    case DEADLOCK:
    case FUNCALL: return 110;
    }
    // Reached by kinds that have no case above. Being lower than the operators listed with
    // positive values, such a child is parenthesised under them.
    return 0;
}

// ---------------------------------------------------------------- printing

std::string expression_t::toString(bool assignmentForm) const
{
    // Pieces wait on a stack in reverse order of output: a node to print, a
    // fixed text, or a name looked up when its turn comes.
    struct Piece
    {
        // expr is set for all but TEXT, and text only for TEXT. Both are borrowed pointers, so the
        // tree must stay unchanged while toString runs.
        enum What : uint8_t { NODE, TEXT, MEMBER_NAME, CALLEE_NAME } what;
        const expression_t* expr;
        const char* text;
    };
    InlineStack<Piece> pieces;
    auto text = [&pieces](const char* t) { pieces.push({Piece::TEXT, nullptr, t}); };
    // Pushes the closing parenthesis first, because the last piece pushed is the first one
    // written.
    auto child = [&pieces, &text](const expression_t& c, bool parenthesised) {
        if (parenthesised)
            text(")");
        pieces.push({Piece::NODE, &c, nullptr});
        if (parenthesised)
            text("(");
    };

    std::string out;
    out.reserve(16);
    pieces.push({Piece::NODE, this, nullptr});
    while (!pieces.empty()) {
        // Taken by value, since the pushes further down may reuse the stack's storage.
        const Piece piece = pieces.take();
        if (piece.what == Piece::TEXT) {
            out += piece.text;
            continue;
        }
        const expression_t& e = *piece.expr;
        // Names go straight into the output when their turn comes, after the pieces before them
        // have been written. An empty symbol adds nothing.
        if (piece.what == Piece::MEMBER_NAME || piece.what == Piece::CALLEE_NAME) {
            const symbol_t named =
                piece.what == Piece::MEMBER_NAME ? memberOf(e) : e[0].getSymbol();
            if (named != symbol_t()) {
                out += named.getName();
            }
            continue;
        }
        if (e.empty()) {
            continue;
        }
        const kind_t kind = e.data->kind;
        const int p = getPrecedence(kind);
        const expression_t* c = e.data->children;
        if (isInfix(kind)) {
            // Equal precedence needs parentheses on the right but not on the left, which keeps
            // left grouping readable. With += at 10, a tree grouping b and c first prints "a += (b
            // += c)", while one grouping a and b first prints "a += b += c".
            child(c[1], c[1].getPrecedence() <= p);
            text(infixText(kind, assignmentForm));
            child(c[0], c[0].getPrecedence() < p);
            continue;
        }
        switch (kind) {
        case NOT:
        case UNARY_MINUS:
            child(c[0], c[0].getPrecedence() < p);
            text(kind == NOT ? "!" : "-");
            break;
        case PREINCREMENT:
        case PREDECREMENT:
            // The operand is bare only from 100 upwards. A NOT has 90, so incrementing it prints
            // "++(!a)", while an identifier at 110 prints "++a".
            child(c[0], c[0].getPrecedence() < 100);
            text(kind == PREINCREMENT ? "++" : "--");
            break;
        case POSTINCREMENT:
        case POSTDECREMENT:
            text(kind == POSTINCREMENT ? "++" : "--");
            child(c[0], c[0].getPrecedence() < 100);
            break;
        case RATE:
            text("'");
            child(c[0], false);
            break;
        case IDENTIFIER:
            // The symbol can be empty, as in the callee node that exprCallBegin pushes for an
            // unknown name.
            if (e.data->symbol != symbol_t()) {
                out += e.data->symbol.getName();
            }
            break;
        case CONSTANT_VALUE: out += std::to_string(e.data->value); break;
        case DEADLOCK: out += "deadlock"; break;
        case ARRAY_INDEX:
            text("]");
            child(c[1], false);
            text("[");
            child(c[0], c[0].getPrecedence() < 100);
            break;
        case DOT: {
            // The empty check comes first so that the type is only asked of a real node. For a
            // base that is neither process nor record the whole access prints nothing, the base
            // included.
            const type_t base = c[0].empty() ? type_t::UNKNOWN : c[0].getType().getBase();
            if (base == type_t::PROCESS || base == type_t::RECORD) {
                pieces.push({Piece::MEMBER_NAME, &e, nullptr});
                text(".");
                child(c[0], c[0].getPrecedence() < 100);
            }
            break;
        }
        case INLINEIF:
            // Using <= puts a conditional nested in any of the three positions into parentheses,
            // as in "a ? b : (c ? d : e)".
            child(c[2], c[2].getPrecedence() <= 15);
            text(" : ");
            child(c[1], c[1].getPrecedence() <= 15);
            text(" ? ");
            child(c[0], c[0].getPrecedence() <= 15);
            break;
        case COMMA:
            child(c[1], false);
            text(", ");
            child(c[0], false);
            break;
        case LIST:
            text(" }");
            // Runs from the last element to the first. Two elements push " }", b, ", ", a, "{ "
            // and so come out as "{ a, b }"; the i > 0 test keeps a comma from preceding the
            // first.
            for (uint32_t i = e.data->size; i-- > 0;) {
                child(c[i], false);
                if (i > 0)
                    text(", ");
            }
            text("{ ");
            break;
        case SYNC:
            // The mark is pushed before the channel expression and therefore follows it in the
            // output. Other values leave the channel without a mark.
            if (e.data->value == SYNC_SEND) {
                text("!");
            } else if (e.data->value == SYNC_RECEIVE) {
                text("?");
            }
            child(c[0], false);
            break;
        case FUNCALL:
            if (e.data->size == 0) {
                break;
            }
            text(")");
            // Child 0 is the callee, so the loop stops after child 1. With size 3 it visits 2 and
            // 1 and gives "f(x, y)"; with size 1 it visits nothing and gives "f()".
            for (uint32_t i = e.data->size; i-- > 1;) {
                child(c[i], false);
                if (i > 1)
                    text(", ");
            }
            text("(");
            pieces.push({Piece::CALLEE_NAME, &e, nullptr});
            break;
        default: break; // quantifiers, leads-to and unknown codes print nothing
        }
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const expression_t& expression)
{
    return out << expression.toString(false);
}

} // namespace ORKA
