// Traces replayed from many start states. For each model, property and
// trace option one session checks the property from the initial state, then
// from every start state of a sweep ("startState", then "modelCheck"), and
// every trace it answers goes through the trace check (tracecheck.h). Also:
// the verdict never depends on the start (the search starts from the initial
// state); a start that is the initial state answers the initial state's
// reply byte for byte; a trace starts in its start state's locations and
// values; a reply without trace after a trace from the initial state is the
// goal error. On the models without clocks, where a state has no delay, the
// simulator's transitions decide which starts must replay: the initial
// trace's steps, followed through the listed transitions of each state,
// must reach a state that meets the goal. Traces of E[], A<> and leads-to
// properties, from every start, are checked as witnesses of their property
// (tracecheck.h).

#include <gtest/gtest.h>

#include "tracecheck.h"
#include "wiretext.h"

#include <cctype>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string server = TAVRIN_SERVER;
const std::string models = TAVRIN_E2E_MODELS;

std::string fileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A discrete state: locations, then values.
using Discrete = std::vector<long>;
using Goal = std::function<bool(const Discrete& locations, const Discrete& values)>;

struct Property
{
    Property(std::string text, Goal goal = {},
             std::optional<e2e::LivenessProperty> liveness = std::nullopt)
        : text(std::move(text)), goal(std::move(goal)), liveness(std::move(liveness))
    { }

    std::string text;
    // The condition the replay's last state must meet, on the models
    // without clocks; empty elsewhere.
    Goal goal;
    // For E[], A<> and leads-to: what a trace must show to be a witness.
    std::optional<e2e::LivenessProperty> liveness;
};

struct Option
{
    const char* setting; // the lines of "setOptions"
    const char* extra;   // values of the meta variables it adds, lines
};

const Option someTrace{"trace 1\n", ""};
const Option shortestTrace{"trace 2\n", "0\n"};

struct Sweep
{
    const char* name;
    const char* model;
    std::vector<int> locationCounts;       // per process
    std::vector<std::vector<long>> values; // choices per integer variable
    std::vector<std::string> zones;        // constraint lines of each zone tried
    std::string initial;                   // the initial state's text
    std::vector<Property> properties;
    bool clockFree;
    // Shortest traces add a meta variable, and so a value to each state.
    std::vector<const Option*> options = {&someTrace};
};

// "i j bound" lines of one constraint.
std::string bound(int i, int j, long wire)
{
    return std::to_string(i) + "\n" + std::to_string(j) + "\n" + std::to_string(wire) + "\n.\n";
}

std::string stateText(const std::vector<long>& locations, const std::string& zone,
                      const std::vector<long>& values, const std::string& extra)
{
    std::string text;
    for (long l : locations)
        text += std::to_string(l) + "\n";
    text += ".\n" + zone + ".\n";
    for (long v : values)
        text += std::to_string(v) + "\n";
    return text + extra + ".\n";
}

// Every combination of one entry of each list.
std::vector<std::vector<long>> product(const std::vector<std::vector<long>>& choices)
{
    std::vector<std::vector<long>> all = {{}};
    for (const std::vector<long>& choice : choices) {
        std::vector<std::vector<long>> longer;
        for (const std::vector<long>& prefix : all)
            for (long c : choice) {
                longer.push_back(prefix);
                longer.back().push_back(c);
            }
        all = longer;
    }
    return all;
}

std::vector<std::vector<long>> locationVectors(const std::vector<int>& counts)
{
    std::vector<std::vector<long>> choices;
    for (int n : counts) {
        choices.emplace_back();
        for (int l = 0; l < n; ++l)
            choices.back().push_back(l);
    }
    return product(choices);
}

struct Start
{
    std::string text;
    Discrete locations, values;
};

std::vector<Start> starts(const Sweep& sweep, const Option& option)
{
    std::vector<Start> all;
    for (const std::vector<long>& locations : locationVectors(sweep.locationCounts))
        for (const std::vector<long>& values : product(sweep.values))
            for (const std::string& zone : sweep.zones)
                all.push_back(
                    {stateText(locations, zone, values, option.extra), locations, values});
    return all;
}

Goal at(size_t process, long location)
{
    return [=](const Discrete& l, const Discrete&) { return l[process] == location; };
}
Goal both(Goal a, Goal b)
{
    return [=](const Discrete& l, const Discrete& v) { return a(l, v) && b(l, v); };
}
Goal no(Goal a)
{
    return [=](const Discrete& l, const Discrete& v) { return !a(l, v); };
}

// The conditions of the liveness properties, over the states of a trace.
using StateTest = std::function<bool(const wire::State&)>;
StateTest inLocation(size_t process, long location)
{
    return [=](const wire::State& s) { return s.locations.at(process) == location; };
}
StateTest notInLocation(size_t process, long location)
{
    return [=](const wire::State& s) { return s.locations.at(process) != location; };
}
StateTest valueIs(size_t variable, long value, bool is = true)
{
    return [=](const wire::State& s) { return (s.values.at(variable) == value) == is; };
}
e2e::Condition only(StateTest test)
{
    return {{std::move(test), {}}};
}
const e2e::Condition always = {{}};
// Clock `clock` at most c.
e2e::Condition clockAtMost(long clock, long c)
{
    return {{nullptr, {{clock, 0, 2 * c}}}};
}
// E[] keep, or A<> of its negation.
e2e::LivenessProperty keeping(e2e::Condition keep)
{
    return {std::move(keep), std::nullopt, nullptr};
}
// p --> q, with not q.
e2e::LivenessProperty leadsTo(e2e::Condition p, e2e::Condition notQ)
{
    return {std::move(notQ), std::move(p), nullptr};
}

const std::vector<Sweep> sweeps = {
    {"int guard",
     "int_guard_step.xml",
     {2},
     {{-1, 0, 1}},
     {""},
     "0\n.\n.\n0\n.\n",
     {{"E<> P.B", at(0, 1)},
      {"A[] P.A", no(at(0, 0))},
      {"E[] P.A", at(0, 0), keeping(only(inLocation(0, 0)))},
      {"A<> P.B", no(at(0, 1)), keeping(only(notInLocation(0, 1)))}},
     true},
    {"handshake",
     "handshake_named.xml",
     {2, 2},
     {},
     {""},
     "0\n0\n.\n.\n.\n",
     {{"E<> S.B && R.B", both(at(0, 1), at(1, 1))}, {"E<> R.B", at(1, 1)}, {"A[] !S.B", at(0, 1)}},
     true},
    {"broadcast",
     "broadcast_named.xml",
     {2, 3, 3},
     {{0, 1}},
     {""},
     "0\n0\n0\n.\n.\n0\n.\n",
     {{"E<> S.B && R1.C && R2.C", both(at(0, 1), both(at(1, 2), at(2, 2)))},
      {"A[] !(S.B && R1.B)", both(at(0, 1), at(1, 1))}},
     true},
    {"committed",
     "committed_handshake.xml",
     {3, 3},
     {},
     {""},
     "0\n0\n.\n.\n.\n",
     {{"E<> Q.C", at(1, 2)}, {"E<> P.M && Q.B", both(at(0, 2), at(1, 1))}},
     true},
    {"guarded loop",
     "guarded_loop.xml",
     {2},
     {{0, 1}},
     {"", bound(1, 0, 0), bound(1, 0, 2) + bound(0, 1, -2), bound(0, 1, -3)},
     "0\n.\n1\n0\n0\n.\n.\n0\n.\n",
     {{"E[] x <= 1", {}, keeping(clockAtMost(1, 1))},
      {"A<> x > 1", {}, keeping(clockAtMost(1, 1))},
      {"P.C --> x > 1", {}, leadsTo(only(inLocation(0, 0)), clockAtMost(1, 1))},
      {"E<> P.A", {}}},
     false},
    {"model s",
     "model_s.xml",
     {2},
     {{0, 7}},
     {"", bound(1, 0, 0), bound(1, 0, 6) + bound(0, 1, -4)},
     "0\n.\n1\n0\n0\n.\n.\n0\n.\n",
     {{"E<> Proc.B", {}},
      {"A[] Proc.A", {}},
      {"E<> Proc.B && x > 3", {}},
      {"A<> i == 1", {}, keeping(only(valueIs(0, 1, false)))}},
     false,
     {&someTrace, &shortestTrace}},
    {"fischer",
     "fischer.xml",
     {4, 4},
     {{0, 1}},
     {"", bound(1, 0, 4) + bound(2, 0, 4)},
     "0\n0\n.\n1\n0\n0\n.\n2\n0\n0\n.\n.\n0\n.\n",
     {{"E<> P1.wait", {}},
      {"E<> P1.cs && P2.wait", {}},
      {"P1.req --> P1.cs", {}, leadsTo(only(inLocation(0, 1)), only(notInLocation(0, 3)))}},
     false},
    // B's invariant stops time and its edge sets v, so B is no witness of
    // keeping v == 0, and holds no P.A; A and C delay for ever.
    {"bounded stay",
     "bounded_stay_then_exit.xml",
     {3},
     {{0, 1}},
     {"", bound(1, 0, 0), bound(0, 1, -10)},
     "0\n.\n1\n0\n0\n.\n.\n0\n.\n",
     {{"A<> v == 1", {}, keeping(only(valueIs(0, 0)))},
      {"E[] v == 0", {}, keeping(only(valueIs(0, 0)))},
      {"P.A --> P.C", {}, leadsTo(only(inLocation(0, 0)), only(notInLocation(0, 2)))}},
     false},
    // The loop of A clears v: from v == 1 its one round ends elsewhere.
    {"loop clears v",
     "loop_clears_v.xml",
     {1},
     {{0, 1}},
     {"", bound(1, 0, 0), bound(1, 0, 2) + bound(0, 1, -2)},
     "0\n.\n1\n0\n0\n.\n.\n0\n.\n",
     {{"E[] P.A", {}, keeping(always)},
      {"A<> v == 1", {}, keeping(only(valueIs(0, 0)))},
      {"P.A --> v == 1", {}, leadsTo(only(inLocation(0, 0)), only(valueIs(0, 0)))}},
     false},
};

std::string session(const Sweep& sweep, const Option& option, const std::string& property,
                    const std::vector<Start>& all)
{
    std::string input = "newXMLSystem2\n" + fileText(models + "/" + sweep.model) + "\n.\n";
    input += "setOptions\n" + std::string(option.setting) + ".\n";
    const std::string check = "modelCheck\n" + property + "\n.\n";
    input += check;
    input += "startState\n" + sweep.initial + check;
    for (const Start& s : all)
        input += "startState\n" + s.text + check;
    return input;
}

// The listed transitions of every discrete state of a model without
// clocks, by state: labels and target.
using Relation = std::map<Discrete, std::vector<std::pair<std::vector<std::string>, Discrete>>>;

Discrete key(const wire::State& s)
{
    Discrete k = s.locations;
    k.insert(k.end(), s.values.begin(), s.values.end());
    return k;
}

Relation relationOf(const Sweep& sweep, const Option& option, const std::vector<Start>& all)
{
    e2e::MarkedSession simulator;
    simulator.send("newXMLSystem2\n" + fileText(models + "/" + sweep.model) + "\n.\n");
    simulator.send("setOptions\n" + std::string(option.setting) + ".\n");
    for (const Start& s : all)
        simulator.ask("getTransitions\n" + s.text);
    Relation relation;
    if (!simulator.run(server)) {
        ADD_FAILURE() << "cannot run " << server;
        return relation;
    }
    for (size_t k = 0; k < all.size(); ++k) {
        const std::optional<std::string>& reply = simulator.replies()[k];
        if (!reply) {
            ADD_FAILURE() << "no listing for\n" << all[k].text;
            continue;
        }
        Discrete from = all[k].locations;
        from.insert(from.end(), all[k].values.begin(), all[k].values.end());
        auto& out = relation[from];
        for (const wire::ListedTransition& t : wire::readTransitionListing(*reply))
            out.emplace_back(t.step.edges, key(t.step.state));
    }
    return relation;
}

// Whether the steps, taken from start through the listed transitions (every
// branch), reach a state that meets the goal.
bool replays(const Relation& relation, const Start& start, const wire::Trace& trace,
             size_t processes, const Goal& goal)
{
    Discrete first = start.locations;
    first.insert(first.end(), start.values.begin(), start.values.end());
    std::set<Discrete> layer = {first};
    for (const wire::Step& step : trace.path) {
        std::set<Discrete> next;
        for (const Discrete& d : layer) {
            auto found = relation.find(d);
            if (found == relation.end())
                continue;
            for (const auto& [edges, target] : found->second)
                if (edges == step.edges)
                    next.insert(target);
        }
        layer = next;
    }
    for (const Discrete& d : layer) {
        const Discrete locations(d.begin(), d.begin() + static_cast<long>(processes));
        const Discrete values(d.begin() + static_cast<long>(processes), d.end());
        if (goal(locations, values))
            return true;
    }
    return false;
}

class StartStateSweep : public ::testing::TestWithParam<Sweep>
{ };

TEST_P(StartStateSweep, EveryTraceReplaysThroughListedTransitions)
{
    const Sweep& sweep = GetParam();
    size_t traces = 0, refused = 0, steps = 0, witnesses = 0;
    for (const Option* chosen : sweep.options) {
        const Option& option = *chosen;
        SCOPED_TRACE(option.setting);
        const std::vector<Start> all = starts(sweep, option);
        const Relation relation = sweep.clockFree ? relationOf(sweep, option, all) : Relation();
        for (const Property& property : sweep.properties) {
            SCOPED_TRACE(property.text);
            const std::string input = session(sweep, option, property.text, all);
            const e2e::TraceCheck check = e2e::checkTraces(
                server, input, nullptr, property.liveness ? &*property.liveness : nullptr);
            for (const std::string& fault : check.faults)
                ADD_FAILURE() << fault;
            steps += check.steps;
            witnesses += check.witnesses;
            ASSERT_EQ(check.replies.size(), all.size() + 2);

            const e2e::CheckedReply& reference = check.replies[0];
            ASSERT_TRUE(reference.verdict.has_value());
            ASSERT_FALSE(reference.verdict->error.has_value()) << *reference.reply;
            // The initial state given as the start: the same reply.
            EXPECT_EQ(check.replies[1].reply, reference.reply);

            for (size_t k = 0; k < all.size(); ++k) {
                const e2e::CheckedReply& reply = check.replies[k + 2];
                SCOPED_TRACE(all[k].text);
                ASSERT_TRUE(reply.verdict.has_value());
                EXPECT_EQ(reply.verdict->letter, reference.verdict->letter);
                if (!reference.verdict->trace) {
                    EXPECT_FALSE(reply.verdict->trace.has_value());
                    EXPECT_FALSE(reply.verdict->error.has_value());
                    continue;
                }
                if (reply.verdict->trace) {
                    ++traces;
                    // Locations and values as sent, the meta variables a
                    // search option adds included.
                    wire::Lines sent(all[k].text);
                    EXPECT_EQ(key(reply.verdict->trace->first), key(wire::readState(sent)));
                } else {
                    ++refused;
                    EXPECT_EQ(reply.verdict->error,
                              "CAUGHT EXCEPTION: Goal state does not satisfy property");
                }
                if (sweep.clockFree && property.goal) {
                    const bool expected = replays(relation, all[k], *reference.verdict->trace,
                                                  sweep.locationCounts.size(), property.goal);
                    EXPECT_EQ(reply.verdict->trace.has_value(), expected);
                }
            }
        }
    }
    std::cout << sweep.name << ": " << traces << " traces from start states (" << steps
              << " steps checked in all, " << witnesses << " traces checked as witnesses), "
              << refused << " refused\n";
    // The sweep meets both kinds of start.
    EXPECT_GT(traces, 0u);
    EXPECT_GT(refused, 0u);
}

INSTANTIATE_TEST_SUITE_P(Models, StartStateSweep, ::testing::ValuesIn(sweeps),
                         [](const ::testing::TestParamInfo<Sweep>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace
