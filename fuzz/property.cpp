// A property text through the property builder and the model checker,
// against one fixed model. The first byte picks the search options (bits
// 0-1 representation, 2-3 order, 4-5 reduction, 6-7 trace, folded into
// what "setOptions" accepts); the rest is the text. Refusals of the checker
// are answers; any other exception is a fault.

#include "fuzz/fuzz_target.h"

#include "modellang/error.h"
#include "modellang/loading.h"
#include "modellang/system.h"
#include "verifier/check/AbstractJob.h"
#include "verifier/check/CheckerExceptions.h"
#include "verifier/check/ModelChecker.h"
#include "verifier/check/PropertyBuilder.h"
#include "verifier/check/checkerReset.h"
#include "verifier/model/network/System.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

// Two processes racing for a flag, with a clock difference in a guard, an
// array, a committed location and a meta variable: small enough that every
// search ends at once.
const char* const fixedModel =
    "<nta><declaration>clock x, y; int[0,3] i; int a[2]; meta int m; chan c;</declaration>"
    "<template><name>P</name><parameter>const int id</parameter>"
    "<declaration>clock z;</declaration>"
    "<location id=\"a\"><name>A</name><label kind=\"invariant\">z &lt;= 4</label></location>"
    "<location id=\"b\"><name>B</name></location>"
    "<location id=\"c\"><name>C</name><committed/></location><init ref=\"a\"/>"
    "<transition><source ref=\"a\"/><target ref=\"b\"/>"
    "<label kind=\"guard\">z &gt;= 1 &amp;&amp; i == 0</label>"
    "<label kind=\"assignment\">i = id, a[id - 1] = 2, z = 0</label></transition>"
    "<transition><source ref=\"b\"/><target ref=\"c\"/>"
    "<label kind=\"guard\">x - y &lt; 3</label><label kind=\"synchronisation\">c!</label>"
    "</transition>"
    "<transition><source ref=\"b\"/><target ref=\"b\"/>"
    "<label kind=\"synchronisation\">c?</label></transition>"
    "<transition><source ref=\"c\"/><target ref=\"a\"/>"
    "<label kind=\"assignment\">i = 0, m = m + 1, x = 0</label></transition>"
    "</template><instantiation>P1 = P(1); P2 = P(2);</instantiation>"
    "<system>system P1, P2;</system></nta>";

std::unique_ptr<ORKA::TimedAutomataSystem> network;

class Refused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class FuzzJob : public AbstractJob
{
public:
    FuzzJob(int type, ORKA::expression_t expression) : type(type), expression(expression) { }
    void setTrace(base::Pointer<Trace>, base::Pointer<Trace>) override { }
    void setStatus(status_t) override { }
    int getType() override { return type; }
    ORKA::expression_t getExpression() override { return expression; }
    void setStates(int) override { }
    void setStatesToBeExplored(int) override { }
    void getInitialState(GlobalState* state) override { fillWithInitialState(state); }
    void fatalError(const char* message) override { throw Refused(message); }

private:
    int type;
    ORKA::expression_t expression;
};

void loadFixedModel()
{
    network = std::make_unique<ORKA::TimedAutomataSystem>();
    ORKA::ErrorHandler errors;
    if (!parseXMLBuffer(fixedModel, &errors, network.get(), true)) {
        std::fprintf(stderr, "fixed model refused\n");
        std::abort();
    }
}

void check(uint8_t choice, const std::string& text)
{
    VerificationOptions options;
    options.representation = choice & 3;
    // Only the values "setOptions" lets through.
    options.order = ((choice >> 2) & 3) % 3;
    options.reduction = ((choice >> 4) & 3) % 3;
    options.trace = (choice >> 6) & 3;
    base::Pointer<ModelChecker> checker;
    try {
        checker = new ModelChecker(network.get(), options);
    } catch (const InvalidOptionsException&) {
        return;
    }
    checker->initialise();
    base::Pointer<PropertyBuilder> builder = checker->getPropertyBuilder();
    builder->parse(text.c_str());
    for (const PropInfo& info : builder->getProperties()) {
        base::Pointer<FuzzJob> job = new FuzzJob(info.type, info.formula);
        try {
            checker->modelCheck(job.get());
        } catch (const SystemException&) {
        } catch (const Refused&) { }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (!network)
        loadFixedModel();
    // Random depth-first order draws from the C library's generator.
    srand48(1);
    try {
        check(data[0], inputText(data + 1, size - 1));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "property checking failed: %s\n", e.what());
        std::abort();
    }
    // The parsed model stays; what its activation filled is cleared, so
    // that nothing compiled outlives the input (nor reaches static
    // destruction at exit).
    resetCheckerGlobals();
    return 0;
}
