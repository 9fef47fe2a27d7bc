// Verifies one property of one model document and prints one row: family,
// N, property, options, verdict, explored and stored states, seconds, peak
// RSS, the memory growth of the search per stored state and the bytes the
// search's stores hold by their own count per stored state.
//
//   verify MODEL.xml PROPERTY [key=value ...]
//
// Keys: family, n, name (labels of the row), order, representation,
// reduction, trace, extrapolation (search options; extrapolation 0 picks
// it, 1 difference, 2 local, 3 LU), header=1 (print the column names
// first), steps=1 (a last column: the number of steps of the trace, tail
// and cycle, -1 without one), passes=1 (a last column: the explored and
// stored states of the model checker's first pass over a passed-and-waiting
// list, ", found" where the property's own search ran after it, ",
// confirmed" where the pass's find answered alone; "decided", "found" or
// "confirmed" for a first pass without one, "-" where none ran), firstpass=0
// (no first pass: the property's own search alone). explored counts the
// states of both passes, stored those of the search that answered. The
// model is loaded as "newXMLSystem2" loads it.

#include "base/residentMemory.h"
#include "modellang/error.h"
#include "modellang/loading.h"
#include "modellang/system.h"
#include "verifier/check/AbstractJob.h"
#include "verifier/check/FirstPassExtrapolation.h"
#include "verifier/check/ModelChecker.h"
#include "verifier/check/PropertyBuilder.h"
#include "verifier/check/checkerReset.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/Filter.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/lists/PassedWaitingList.h"
#include "verifier/search/transitions/Transition.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Per search over a passed-and-waiting list (the first pass of the model
// checker has one of its own): the states explored, each taken from the
// list enters the transition stage once, and the states the list stored
// when the search ended. The stage itself is the default one, wrapped.
struct Search
{
    PassedWaitingList* list = nullptr;
    long explored = 0;
    long stored = -1;
};
std::vector<Search> searches;
long explored = 0;

class CountingTransitionStage : public pipeline::Filter<GlobalState, Transition>
{
public:
    using Inner = pipeline::Filter<GlobalState, Transition>;
    CountingTransitionStage()
        : inner(dynamic_cast<Inner*>(FilterConfiguration().createObject(NEW_TRANSITION_FILTER)))
    {
        if (!inner)
            throw std::runtime_error("no transition stage");
    }
    void setSink(pipeline::Sink<Transition>* sink) override { inner->setSink(sink); }
    void setProperty(const int* key, const void* value) override
    {
        if (key == pipeline::PWLIST_KEY) {
            searches.emplace_back();
            searches.back().list = pipeline::PWLIST_KEY.read(value);
            search = searches.size() - 1;
        }
        inner->setProperty(key, value);
    }
    void prepare() override { inner->prepare(); }
    void unprepare() override
    {
        // The list is still there; it goes with its search.
        if (search < searches.size() && searches[search].list != nullptr)
            searches[search].stored = searches[search].list->getNumberOfStates();
        inner->unprepare();
    }
    bool tryPut(OwnedState&& state) override
    {
        ++explored;
        if (search < searches.size())
            ++searches[search].explored;
        return inner->tryPut(std::move(state));
    }

private:
    std::unique_ptr<Inner> inner;
    size_t search = ~size_t(0);
};

pipeline::Connectable* createCountingTransitionStage()
{
    return new CountingTransitionStage();
}

class BenchJob : public AbstractJob
{
public:
    BenchJob(int type, ORKA::expression_t expression) : type(type), expression(expression) { }
    void setTrace(base::Pointer<Trace> tail, base::Pointer<Trace> cycle) override
    {
        steps = tail->getLength() + cycle->getLength();
    }
    void setStatus(status_t s) override { status = s; }
    int getType() override { return type; }
    ORKA::expression_t getExpression() override { return expression; }
    void setStates(int) override { }
    void setStatesToBeExplored(int) override { }
    void getInitialState(GlobalState* state) override { fillWithInitialState(state); }
    void fatalError(const char* message) override { throw std::runtime_error(message); }

    int type;
    ORKA::expression_t expression;
    status_t status = NONE;
    int steps = -1; // of the trace handed over, tail and cycle; -1 for none
};

const char* letter(AbstractJob::status_t status)
{
    switch (status) {
    case AbstractJob::SATISFIED: return "T";
    case AbstractJob::NOT_SATISFIED: return "F";
    case AbstractJob::MAYBE: return "M";
    default: return "?";
    }
}

int usage()
{
    std::fprintf(stderr, "usage: verify MODEL.xml PROPERTY [key=value ...]\n");
    return 2;
}

void printHeader(bool steps)
{
    std::printf("| family | N | property | options | verdict | explored | stored | seconds "
                "| peak RSS MB | B/stored | store B/stored |%s\n"
                "|---|---|---|---|---|---|---|---|---|---|---|%s\n",
                steps ? " steps |" : "", steps ? "---|" : "");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    std::map<std::string, std::string> keys = {{"family", "-"}, {"n", "-"}, {"name", "-"}};
    for (int k = 3; k < argc; ++k) {
        const char* eq = std::strchr(argv[k], '=');
        if (eq == nullptr)
            return usage();
        keys[std::string(argv[k], static_cast<size_t>(eq - argv[k]))] = eq + 1;
    }
    VerificationOptions options;
    auto number = [&](const char* key, int32_t& field) {
        if (keys.count(key))
            field = std::atoi(keys[key].c_str());
    };
    number("order", options.order);
    number("representation", options.representation);
    number("reduction", options.reduction);
    number("trace", options.trace);
    number("extrapolation", options.normalisationKind);
    const bool printSteps = keys.count("steps") && keys["steps"] == "1";
    const bool printPasses = keys.count("passes") && keys["passes"] == "1";
    if (keys.count("header") && keys["header"] == "1")
        printHeader(printSteps);

    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "verify: cannot read %s\n", argv[1]);
        return 2;
    }
    std::string document((std::istreambuf_iterator<char>(file)), {});

    ORKA::ErrorHandler errors;
    ORKA::TimedAutomataSystem network;
    if (!parseXMLBuffer(document.c_str(), &errors, &network, true)) {
        std::fprintf(stderr, "verify: %s: the model has errors\n", argv[1]);
        return 1;
    }
    std::ostringstream optionText;
    optionText << "order " << options.order << ", repr " << options.representation << ", red "
               << options.reduction << ", trace " << options.trace;
    if (options.normalisationKind != NORMALISATION_AUTOMATIC)
        optionText << ", extr " << options.normalisationKind;
    std::string verdict;
    long stored = -1;
    double seconds = 0;
    long grownKiB = 0;
    size_t storeBytes = 0;
    int status = 0;
    int steps = -1;
    std::string passText;
    if (keys.count("firstpass") && keys["firstpass"] == "0")
        setFirstPassMode(FirstPassMode::off);
    try {
        base::Pointer<ModelChecker> checker = new ModelChecker(&network, options);
        checker->getConfiguration().addMapping(NEW_TRANSITION_FILTER,
                                               &createCountingTransitionStage);
        checker->initialise();
        base::Pointer<PropertyBuilder> builder = checker->getPropertyBuilder();
        builder->parse(argv[2]);
        if (builder->hasErrors() || builder->getProperties().size() != 1) {
            std::fprintf(stderr, "verify: the property is refused\n");
            return 1;
        }
        const PropInfo& info = builder->getProperties().front();
        base::Pointer<BenchJob> job = new BenchJob(info.type, info.formula);
        const long before = base::currentResidentKiB();
        const auto begin = std::chrono::steady_clock::now();
        checker->modelCheck(job.get());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        grownKiB = base::currentResidentKiB() - before;
        storeBytes = checker->getSearchBytes();
        verdict = letter(job->status);
        steps = job->steps;
        if (!searches.empty())
            stored = searches.back().stored;
        const ModelChecker::FirstPass& first = checker->getFirstPass();
        if (!first.ran)
            passText = "-";
        else if (searches.size() >= 1 && (first.found || searches.size() == 1))
            passText = std::to_string(searches.front().explored) + " / " +
                std::to_string(searches.front().stored) +
                (first.confirmed   ? ", confirmed"
                     : first.found ? ", found"
                                   : "");
        else
            passText = first.confirmed ? "confirmed" : first.found ? "found" : "decided";
    } catch (const std::exception& e) {
        verdict = std::string("error: ") + e.what();
        status = 1;
    }
    std::printf("| %s | %s | %s | %s | %s | %ld | %ld | %.2f | %.1f | %.0f | %.0f |",
                keys["family"].c_str(), keys["n"].c_str(), keys["name"].c_str(),
                optionText.str().c_str(), verdict.c_str(), explored, stored, seconds,
                base::peakResidentKiB() / 1024.0, stored > 0 ? grownKiB * 1024.0 / stored : 0.0,
                stored > 0 ? static_cast<double>(storeBytes) / stored : 0.0);
    if (printSteps)
        std::printf(" %d |", steps);
    if (printPasses)
        std::printf(" %s |", passText.c_str());
    std::printf("\n");
    resetCheckerGlobals();
    return status;
}
