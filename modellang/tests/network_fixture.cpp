/*
 * Builds small timed automata models straight through the system's own calls, with no parser
 * involved, and formats error records as text. Declarations go into the one `system` member, while
 * expressions are assembled bottom-up from literals and identifiers into operator, call and list
 * nodes. Expression nodes draw their position from a shared line counter, so the order in which a
 * test builds things decides the numbers. At the end, `describe` and `expected` write a reported
 * record and a predicted one in the same text form, ready to be compared.
 */
#include "modellang/tests/network_fixture.h"

namespace network {

position_t Network::next()
{
    // Post-increment hands out the current line and then moves on: a fresh network gives 1:1-1:2,
    // then 2:1-2:2. Calling this outside a node just leaves a gap.
    const int n = line++;
    return position_t(n, 1, n, 2);
}

// Each bound becomes a literal with its own position, so one call uses up two lines. C++ leaves
// the evaluation order of the two arguments open, so don't rely on which bound gets the lower
// line.
type_t Network::range(int lower, int upper)
{
    return range(lit(lower), lit(upper));
}

type_t Network::range(expression_t lower, expression_t upper)
{
    return type_t::createInteger(lower, upper);
}

// The lower bound is a single negative constant, not a UNARY_MINUS node over 32767. Every call
// builds new bounds and advances the counter by two.
type_t Network::defaultInt()
{
    return range(-32767, 32767);
}

type_t Network::array(int size, type_t element)
{
    return array(lit(size), element);
}

type_t Network::array(expression_t size, type_t element)
{
    return type_t::createArray(size, element);
}

type_t Network::record(const Fields& fields)
{
    frame_t frame = frame_t::createFrame();
    for (const auto& field : fields) {
        frame.addSymbol(field.first, field.second, nullptr);
    }
    return type_t::createRecord(frame);
}

type_t Network::channel(int prefixes)
{
    type_t type = type_t::CHANNEL;
    if ((prefixes & prefix::URGENT) != 0) {
        // setPrefix returns the prefixed type, so the result has to be assigned back. With both
        // bits given, BROADCAST is applied on top of the URGENT type.
        type = type.setPrefix(true, prefix::URGENT);
    }
    if ((prefixes & prefix::BROADCAST) != 0) {
        type = type.setPrefix(true, prefix::BROADCAST);
    }
    return type;
}

symbol_t Network::global(type_t type, const std::string& name, expression_t init)
{
    return variable(system.getGlobals(), type, name, init);
}

symbol_t Network::variable(declarations_t& block, type_t type, const std::string& name,
                           expression_t init)
{
    return system.addVariable(&block, type, name, init)->symbol;
}

// The parameters are first collected in a frame of their own, which supplies the function type's
// signature. They are then added to the body frame, a child of the block's frame, so that the body
// can reach both them and the surrounding declarations.
Function Network::function(declarations_t& block, const std::string& name, type_t result,
                           const Parameters& parameters)
{
    frame_t params = frame_t::createFrame();
    for (const auto& p : parameters) {
        params.addSymbol(p.first, p.second, nullptr);
    }
    function_t* record = nullptr;
    // addFunction sets `record` through its argument; the body can only be attached after this
    // call.
    block.addFunction(type_t::createFunction(params, result), name, record);
    frame_t frame = frame_t::createFrame(block.frame);
    frame.add(params);
    record->body = new BlockStatement(frame);
    return Function{record, frame};
}

symbol_t Network::local(const Function& f, const frame_t& frame, type_t type,
                        const std::string& name, expression_t init)
{
    return system.addVariableToFunction(f.record, frame, type, name, init)->symbol;
}

template_t& Network::templ(const std::string& name, const Parameters& parameters)
{
    frame_t params = frame_t::createFrame();
    for (const auto& p : parameters) {
        params.addSymbol(p.first, p.second, nullptr);
    }
    return *system.addTemplate(name, params);
}

// The name must belong to one of the template's parameters, because the index found is used
// directly.
symbol_t Network::parameter(const template_t& t, const std::string& name)
{
    return t.parameters[t.parameters.getIndexOf(name)];
}

state_t& Network::location(template_t& t, const std::string& name, expression_t invariant)
{
    return *t.addLocation(name, invariant);
}

// Guard and update are two separate literals, so each edge takes two lines from the counter. The
// select frame is a child of the template's frame and starts empty; `select` fills it.
edge_t& Network::edge(template_t& t, state_t& from, state_t& to)
{
    edge_t& e = *t.addEdge(from.symbol, to.symbol);
    e.guard = lit(1);
    e.assignment = lit(1);
    e.select = frame_t::createFrame(t.frame);
    return e;
}

symbol_t Network::select(edge_t& e, const std::string& name, type_t type)
{
    return e.select.addSymbol(name, type, nullptr);
}

instance_t& Network::instance(const std::string& name, const template_t& t,
                              const std::vector<std::pair<std::string, expression_t>>& arguments)
{
    instance_t& i = *system.addInstance(name, &t);
    for (const auto& argument : arguments) {
        // The key is the template's own parameter symbol, looked up by name, so the order of
        // arguments doesn't matter. A parameter left out gets no entry here.
        i.mapping[parameter(t, argument.first)] = argument.second;
    }
    return i;
}

expression_t Network::lit(int value)
{
    return expression_t::createConstant(next(), value);
}

expression_t Network::id(const symbol_t& symbol)
{
    return expression_t::createIdentifier(next(), symbol);
}

expression_t Network::op(kind_t kind, expression_t left, expression_t right)
{
    type_t type = type_t::UNKNOWN;
    // The range test relies on the assignment kinds being contiguous in the enumeration, from
    // ASSIGN to ASSRSHIFT.
    if (kind >= ASSIGN && kind <= ASSRSHIFT) {
        type = left.getType();
    } else if (kind == COMMA) {
        type = right.getType();
    }
    return expression_t::createBinary(next(), kind, left, right, type);
}

expression_t Network::un(kind_t kind, expression_t operand)
{
    const bool step = kind == POSTINCREMENT || kind == PREINCREMENT || kind == POSTDECREMENT ||
        kind == PREDECREMENT;
    return expression_t::createUnary(next(), kind, operand,
                                     step ? operand.getType() : type_t::UNKNOWN);
}

expression_t Network::index(expression_t array, expression_t subscript)
{
    const type_t type = array.getType();
    // Only a subscripted array yields its element type. Any other operand still gives a node,
    // typed UNKNOWN, so tests can build ill-typed subscripts.
    return expression_t::createBinary(next(), ARRAY_INDEX, array, subscript,
                                      type.getBase() == type_t::ARRAY ? type.getSub()
                                                                      : type_t::UNKNOWN);
}

expression_t Network::dot(expression_t structure, const std::string& member)
{
    const type_t type = structure.getType();
    // -1 stands for a member that wasn't found, or an operand that is neither record nor process.
    // The node is still created, with type UNKNOWN. For a record with fields a and b, member "b"
    // gives position 1.
    int32_t position = -1;
    type_t memberType = type_t::UNKNOWN;
    if (type.getBase() == type_t::RECORD || type.getBase() == type_t::PROCESS) {
        position = type.getFrame().getIndexOf(member);
        if (position != -1) {
            memberType = type.getFrame()[position].getType();
            // A process's location is read through the dot as an integer, so the node doesn't
            // carry the LOCATION type.
            if (memberType.getBase() == type_t::LOCATION) {
                memberType = type_t::INT;
            }
        }
    }
    return expression_t::createDot(next(), structure, position, memberType);
}

expression_t Network::cond(expression_t condition, expression_t a, expression_t b)
{
    // The type comes from the first branch alone, even when the second one differs.
    const type_t type = a.getType();
    return expression_t::createTernary(next(), INLINEIF, condition, a, b, type);
}

expression_t Network::call(const symbol_t& callee, const std::vector<expression_t>& arguments)
{
    // Child 0 is the callee's identifier and the arguments follow from child 1. The identifier is
    // created here, after the arguments, so its line is higher than theirs and lower than the
    // call's.
    std::vector<expression_t> children{id(callee)};
    children.insert(children.end(), arguments.begin(), arguments.end());
    const type_t type = callee.getType();
    return expression_t::createNary(next(), FUNCALL, children,
                                    type.getBase() == type_t::FUNCTION ? type.getSub()
                                                                       : type_t::VOID_TYPE);
}

expression_t Network::sync(expression_t channel, synchronisation_t direction)
{
    return expression_t::createSync(next(), channel, direction);
}

expression_t Network::list(const std::vector<std::pair<std::string, expression_t>>& elements)
{
    // As the builder does: a record type with one field per element, named
    // by its designator.
    frame_t frame = frame_t::createFrame();
    std::vector<expression_t> children;
    for (const auto& element : elements) {
        // Field i and child i describe the same element, so both must be added in the same pass.
        // The field takes the type the element has at this moment.
        frame.addSymbol(element.first, element.second.getType(), nullptr);
        children.push_back(element.second);
    }
    return expression_t::createNary(next(), LIST, children, type_t::createRecord(frame));
}

expression_t Network::list(const std::vector<expression_t>& elements)
{
    std::vector<std::pair<std::string, expression_t>> plain;
    for (const expression_t& e : elements) {
        plain.emplace_back("", e);
    }
    return list(plain);
}

namespace {

std::string span(int firstLine, int firstColumn, int lastLine, int lastColumn)
{
    return std::to_string(firstLine) + ":" + std::to_string(firstColumn) + "-" +
        std::to_string(lastLine) + ":" + std::to_string(lastColumn);
}

} // namespace

std::string describe(const ErrorHandler::error_t& record)
{
    return record.msg + " @ " + record.xpath + " " +
        span(record.first_line, record.first_column, record.last_line, record.last_column);
}

std::vector<std::string> describe(const std::vector<ErrorHandler::error_t>& records)
{
    std::vector<std::string> texts;
    for (const auto& record : records) {
        texts.push_back(describe(record));
    }
    return texts;
}

std::string expected(const std::string& message, const std::string& path, const expression_t& e)
{
    const position_t p = e.getPosition();
    return message + " @ " + path + " " +
        span(p.first_line, p.first_column, p.last_line, p.last_column);
}

} // namespace network
