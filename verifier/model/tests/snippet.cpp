/*
 * Type-checks a text of global declarations and turns it into a variable table, compiled functions
 * and initialisation code, then produces states on which tests evaluate compiled code. The
 * constructor parses the text, addFrame() walks the global frame and the frames of the processes
 * in it, and addVariable() files each variable in the table and, where it needs one, in a
 * process-wide registry. state() relies on all of that: it runs the initialisation code and looks
 * clocks up by their registered names. Failed checks are non-fatal gtest failures, so execution
 * continues past them.
 */
#include "verifier/model/tests/snippet.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>
#include <system_error>

#include <gtest/gtest.h>

#include "dbm/constraints.h"
#include "dbm/dbm.h"
#include "modellang/loading.h"
#include "verifier/model/compiler/ModelReset.h"
#include "verifier/model/registries/ChannelInfo.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"

using namespace ORKA;

namespace {

void reportErrors(const ErrorHandler& handler, const std::string& text)
{
    for (const ErrorHandler::error_t& e : handler.getErrors())
        ADD_FAILURE() << e.msg << " at " << e.first_line << "." << e.first_column << " in " << text;
}

} // namespace

Snippet::Snippet(const std::string& declarations, const std::string& tail)
{
    resetVerifierGlobals();
    const std::string text = declarations + "\nprocess P() { state s; init s; }\n" + tail;
    parseQOL(text.c_str(), &handler, &system, true);
    reportErrors(handler, text);
    // Cleared so that a later parse() reports only its own errors.
    handler.clear();

    interpreter = std::make_unique<Interpreter>(system.getConstantValuation());
    table = new VariableTable();
    // The scope of the globals; addFrame() also resolves reference arguments from here.
    root = table->addConstant(nullptr, symbol_t(), 0);
    program = new Program(table);
    compiler = std::make_unique<Compiler>(program.get(), table.get(), interpreter.get(), root);
    // The table must hold the globals before their initialisation is compiled against it.
    addFrame(root, system.getGlobals().frame, "", {});
    initialisation = compiler->compileFrameInitialisation(system.getGlobals().frame);
}

Snippet::~Snippet()
{
    // States go before the System they were created from, and both go before the registries are
    // reset. The table, program and interpreter are members and live until this body has ended.
    for (GlobalState* s : states)
        s->release();
    compiled = nullptr;
    compiler.reset();
    resetVerifierGlobals();
}

expression_t Snippet::parse(const std::string& text)
{
    const expression_t e = parseExpression(text.c_str(), &handler, &system, true);
    reportErrors(handler, text);
    handler.clear();
    return e;
}

void Snippet::addFrame(Variable* parent, frame_t frame, const std::string& prefix,
                       const std::map<symbol_t, expression_t>& arguments)
{
    for (int32_t i = 0; i < frame.getSize(); ++i) {
        symbol_t symbol = frame[i];
        const type_t type = symbol.getType();
        const type_t base = type.getBase();
        if (base == type_t::FUNCTION) {
            compiler->addFunction(*static_cast<function_t*>(symbol.getData()));
        } else if (base == type_t::PROCESS) {
            // A process is a constant holding its index, and the symbols of its template hang
            // below it. A variable n in process P is therefore named "P.n", and the process
            // mapping supplies the arguments of its reference parameters.
            const process_t* process = static_cast<const process_t*>(symbol.getData());
            Variable* scope = table->addConstant(parent, symbol, process->index);
            addFrame(scope, process->templ->frame, symbol.getName() + ".", process->mapping);
        } else if (type.hasPrefix(prefix::REFERENCE)) {
            // Bound to a variable: the parameter holds its reference.
            const Variable* target = root->resolve(arguments.at(symbol).getSymbol());
            EXPECT_NE(target, nullptr) << symbol.getName();
            table->addConstant(parent, symbol, target ? static_cast<int>(target->getIndex()) : 0);
        } else if (base == type_t::INT || base == type_t::BOOL || base == type_t::ARRAY ||
                   base == type_t::CLOCK || base == type_t::CHANNEL || base == type_t::RECORD) {
            addVariable(parent, type, prefix + symbol.getName(), symbol);
        } else {
            table->addConstant(parent, symbol, 0);
        }
    }
}

// Recurses through arrays and records, giving each level its own entry: "int a[2]" yields "a",
// "a[0]" and "a[1]", and a record r with field f yields "r" and "r.f". Elements have no symbol and
// are told apart by name; fields keep theirs.
void Snippet::addVariable(Variable* parent, type_t type, const std::string& name, symbol_t symbol)
{
    const type_t base = type.getBase();
    const int32_t limit = 1073741823;
    if (base == type_t::ARRAY || base == type_t::RECORD) {
        Variable* container = table->addStaticVariable(parent, symbol, name, -limit, limit);
        if (base == type_t::ARRAY) {
            const int32_t n = interpreter->evaluate(type.getArraySize());
            for (int32_t i = 0; i < n; ++i)
                addVariable(container, type.getSub(), name + "[" + std::to_string(i) + "]",
                            symbol_t());
        } else {
            const frame_t fields = type.getRecordFields();
            for (int32_t i = 0; i < fields.getSize(); ++i)
                addVariable(container, fields[i].getType(), name + "." + fields[i].getName(),
                            fields[i]);
        }
    } else if (base == type_t::CLOCK) {
        table->addClock(parent, symbol, static_cast<unsigned>(ClockInfo::addClock(name)));
    } else if (base == type_t::CHANNEL) {
        const int id = ChannelInfo::addChannel(type.hasPrefix(prefix::URGENT),
                                               type.hasPrefix(prefix::BROADCAST), name, 0);
        // The table keeps only the channel id, as a constant; the urgent and broadcast flags stay
        // in the registry.
        table->addConstant(parent, symbol, id);
    } else if (type.hasPrefix(prefix::CONSTANT)) {
        // A constant takes no slot in integerInfo, so the integers of a state do not include it.
        table->addStaticVariable(parent, symbol, name, -limit, limit);
    } else {
        // Types other than int keep the range 0 to 1. A reversed int range collapses to its lower
        // bound, so 5 to 3 is registered as 5 to 5.
        range_t range(0, 1);
        if (base == type_t::INT)
            range = interpreter->evaluate(type.getRange());
        const int offset =
            integerInfo.add(name, range.lower, std::max(range.lower, range.upper), 0);
        table->addVariable(parent, symbol, static_cast<unsigned>(offset));
    }
}

GlobalState* Snippet::state(const std::string& zone)
{
    // Made on the first call and shared by all states of the snippet.
    if (!compiled)
        compiled = new System(1, 1);
    GlobalState* s = GlobalState::create(compiled.get());
    // Recorded at once, so the destructor releases the state even if the initialisation code
    // throws.
    states.push_back(s);
    s->setLocationIndex(0, 0);
    for (unsigned i = 0; i < integerInfo.getCount(); ++i)
        s->getIntegerReference()[i] = 0;
    for (unsigned i = 0; i < metaInfo.getCount(); ++i)
        s->getMetaReference()[i] = 0;
    UnpackedRegion* region = s->getZone();
    const uint32_t dim = region->getDimension();
    // Overwrites the whole matrix, so it has to come before the initialisation code and the
    // constraints.
    dbm_init(region->getMatrix(), dim);
    initialisation->evaluate(s);

    auto clock = [](const std::string& name) -> uint32_t {
        for (const ClockInfo& c : ClockInfo::clocks)
            if (c.name == name)
                return static_cast<uint32_t>(c.index);
        ADD_FAILURE() << "no clock " << name;
        // After the failure the constraint is still applied, with index 0 in place of the clock.
        return 0;
    };
    // Each word is CLOCK[-CLOCK](<=|<|>=|>)BOUND.
    const auto isName = [](const std::string& text) {
        // An empty text needs its own test because all_of accepts it. The unsigned char parameter
        // keeps isalnum defined for negative chars. Dots and brackets are refused, so "P.x" cannot
        // be used in a zone.
        return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
            return std::isalnum(c) != 0 || c == '_';
        });
    };
    std::istringstream words(zone);
    for (std::string word; words >> word;) {
        const size_t at = word.find_first_of("<>");
        // Index of the first character after the operator. In "x-y<=7" the operator is at 3 and
        // the bound at 5; in "x>3" they are at 1 and 2.
        const size_t digits = at == std::string::npos
            ? at
            : at + (at + 1 < word.size() && word[at + 1] == '=' ? 2 : 1);
        const std::string left = word.substr(0, at);
        const size_t dash = left.find('-');
        const std::string first = left.substr(0, dash);
        const std::string second = dash == std::string::npos ? "" : left.substr(dash + 1);
        int32_t bound = 0;
        bool numeric = false;
        if (digits != std::string::npos && digits < word.size()) {
            const char* end = word.data() + word.size();
            const auto read = std::from_chars(word.data() + digits, end, bound);
            // The number must reach the end of the word and fit an int32_t, so "x<10a" is refused.
            numeric = read.ec == std::errc() && read.ptr == end;
        }
        if (at == std::string::npos || !isName(first) ||
            (dash != std::string::npos && !isName(second)) || !numeric) {
            ADD_FAILURE() << "bad constraint " << word;
            continue;
        }
        uint32_t i = clock(first);
        uint32_t j = dash != std::string::npos ? clock(second) : 0;
        const std::string op = word.substr(at, digits - at);
        // The matrix holds only upper bounds on differences, so a lower bound is turned round:
        // "x>=3" becomes 0 - x <= -3.
        if (op[0] == '>') {
            std::swap(i, j);
            bound = -bound;
        }
        const bool strict = op.size() == 1;
        // The call does the tightening as well as the check; it returns false once nothing is
        // left, as at the second word of "x<3 x>5".
        EXPECT_TRUE(dbm_constrain1(region->getMatrix(), dim, i, j, dbm_bound2raw(bound, strict)))
            << "empty zone at " << word;
    }
    return s;
}

int Snippet::value(GlobalState* s, const std::string& name)
{
    Variable* v = variable(name);
    if (!v) {
        ADD_FAILURE() << "no variable " << name;
        return 0;
    }
    return v->getValue(s);
}

Variable* Snippet::variable(const std::string& name) const
{
    // Entries are searched in table order, so the lowest index wins if a name occurs twice.
    for (unsigned i = 0; i < table->size(); ++i) {
        Variable* v = table->get(i);
        if (v->getName() == name)
            return v;
    }
    return nullptr;
}

std::vector<std::string> Snippet::names(const std::set<const Variable*>& variables)
{
    std::vector<std::string> result;
    for (const Variable* v : variables)
        result.push_back(v->getName());
    // The set is ordered by address, which can differ between runs; sorting makes the result
    // comparable.
    std::sort(result.begin(), result.end());
    return result;
}
