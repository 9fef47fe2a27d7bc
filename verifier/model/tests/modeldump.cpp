/*
 * Compiles a model text and renders the result as lines of text for tests to compare. The
 * BuiltModel constructor parses into its network and handler, and only a text without errors goes
 * on to the builder and the system. dump() and initial() then read that system together with the
 * global registries of clocks, channels and variables. As the registries are global, every load
 * starts from a reset and another follows when its results are no longer needed, so one BuiltModel
 * must be gone before the next load, including one by loadErrors().
 */
#include "verifier/model/tests/modeldump.h"

#include <gtest/gtest.h>

#include <sstream>

#include "modellang/loading.h"
#include "verifier/model/compiler/ConstantCache.h"
#include "verifier/model/compiler/ModelReset.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/Process.h"
#include "verifier/model/registries/ChannelInfo.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/GlobalState.h"

namespace {

// Bit b of word w stands for id w * 32 + b + 1, because channel ids start at 1. A first word of 5
// has bits 0 and 2 set and gives "{1,3}"; bit 0 of a second word gives 33.
std::string ids(const std::vector<uint32_t>& bits)
{
    std::string out = "{";
    for (size_t word = 0; word < bits.size(); ++word)
        for (int bit = 0; bit < 32; ++bit)
            if (bits[word] >> bit & 1u) {
                // The string starts as "{", so a length above 1 means that an id has been written
                // and a comma is due.
                if (out.size() > 1)
                    out += ",";
                out += std::to_string(word * 32 + static_cast<size_t>(bit) + 1);
            }
    return out + "}";
}

template <class Set>
std::string list(const Set& values)
{
    std::string out = "{";
    for (const auto& v : values) {
        if (out.size() > 1)
            out += ",";
        out += std::to_string(v);
    }
    return out + "}";
}

// A guard that is a plain constant is printed with its value, as "shared" when it is the very
// object constant() returns for that value and as "const" when it is another one. Anything else
// counts as code.
std::string integerGuard(const base::Pointer<Expression>& e)
{
    if (const auto* c = dynamic_cast<const Constant*>(e.get()))
        return std::string(e == constant(c->getValue()) ? "shared " : "const ") +
            std::to_string(c->getValue());
    return "code";
}

// Only an adaptor around the shared constant 1 prints as "true". An adaptor around another
// expression falls through to isTrivial(), like every other condition.
std::string condition(const base::Pointer<TCTLExpression>& e)
{
    if (const auto* a = dynamic_cast<const TCTLExpressionAdaptor*>(e.get()))
        if (a->getExpression() == constant(1))
            return "true";
    return e->isTrivial() ? "integer" : "clock";
}

} // namespace

// Stops after parsing, so a faulty text is never given to a builder. The result is empty when no
// error was recorded.
std::vector<std::string> loadErrors(const std::string& text)
{
    resetVerifierGlobals();
    ORKA::TimedAutomataSystem network;
    ORKA::ErrorHandler handler;
    parseQOL(text.c_str(), &handler, &network, true);
    std::vector<std::string> messages;
    for (const ORKA::ErrorHandler::error_t& e : handler.getErrors())
        messages.push_back(e.msg);
    resetVerifierGlobals();
    return messages;
}

BuiltModel::BuiltModel(const std::string& text)
{
    resetVerifierGlobals();
    parseQOL(text.c_str(), &handler, &network, true);
    // ADD_FAILURE() records a failure without stopping, so one run reports every load error with
    // its position.
    for (const ORKA::ErrorHandler::error_t& e : handler.getErrors())
        ADD_FAILURE() << e.msg << " at " << e.first_line << "." << e.first_column << " in " << text;
    // The failures above don't leave the constructor, so this return is what keeps a faulty
    // network from the builder. system then stays null: dump() still lists the registries, while
    // initial() needs a text that loaded.
    if (handler.hasErrors())
        return;
    builder = new CommonBuilder(&network);
    system = builder->build();
    system->construct();
}

BuiltModel::~BuiltModel()
{
    // Members are destroyed only after this body has run, so the system and the builder are
    // dropped by hand to be gone before the registries are reset.
    system = nullptr;
    builder = nullptr;
    resetVerifierGlobals();
}

std::vector<std::string> BuiltModel::dump() const
{
    std::vector<std::string> out;
    std::string clocks = "clocks";
    for (const ClockInfo& c : ClockInfo::clocks)
        clocks += " " + c.name;
    out.push_back(clocks);
    for (const ChannelInfo& c : ChannelInfo::channelInfo)
        out.push_back("channel " + std::to_string(c.id) + " " + c.name +
                      (c.urgent ? " urgent" : "") + (c.broadcast ? " broadcast" : ""));
    auto variables = [&](const VariableInfo& info, const std::string& kind) {
        for (unsigned i = 0; i < info.getCount(); ++i)
            out.push_back(kind + " " + info[i].name + " [" + std::to_string(info[i].min) + "," +
                          std::to_string(info[i].max) + "]");
    };
    variables(integerInfo, "int");
    variables(metaInfo, "meta");
    if (!system)
        return out;
    for (const base::Pointer<Process>& p : system->processes) {
        out.push_back("process " + std::to_string(p->index) + " " + p->name + " initial " +
                      p->initial->name);
        // l counts within the process and also selects the loopEntry flag, while the printed index
        // is the location's own.
        for (size_t l = 0; l < p->locations.size(); ++l) {
            const ControlState* c = p->locations[l];
            out.push_back("location " + std::to_string(c->index) + " " + c->name +
                          (c->committed ? " committed" : "") + (c->urgent ? " urgent" : "") +
                          (p->loopEntry.at(l) ? " loop" : ""));
            out.push_back("  inv " + c->invariantText + " " + condition(c->invariant) + " out" +
                          ids(c->channels.output) + " in" + ids(c->channels.input) + " urgent-out" +
                          ids(c->urgentChannels.output) + " urgent-in" +
                          ids(c->urgentChannels.input) + " urgent-edges " +
                          std::to_string(c->urgentEdges.size()) + " broadcast-edges " +
                          std::to_string(c->urgentBroadcastEdges.size()));
        }
        for (const base::Pointer<Edge>& e : p->getEdges()) {
            out.push_back("edge " + std::to_string(e->edgeIndex) + " " + e->source->name + "->" +
                          e->target->name + " guard " + e->guardText + " " +
                          integerGuard(e->getIntegerGuard()) + " " + condition(e->getClockGuard()) +
                          " sync " + e->syncText + " " + list(e->getChannels()) + " update " +
                          e->assignmentText + " writes" + list(e->getWrittenClocks()));
        }
    }
    return out;
}

std::vector<std::string> BuiltModel::initial() const
{
    std::vector<std::string> out;
    // The caller has to give this state back, which the release() below does once all values have
    // been copied into strings.
    GlobalState* s = system->calcInitial();
    for (unsigned p = 0; p < system->getProcessCount(); ++p)
        out.push_back(system->processes[p]->name + "=" + s->getLocation(p)->name);
    // The position in the registry is also the offset of the value in the state, which is how
    // names and values are paired.
    for (unsigned i = 0; i < integerInfo.getCount(); ++i)
        out.push_back(integerInfo[i].name + "=" + std::to_string(s->getIntegerReference()[i]));
    for (unsigned i = 0; i < metaInfo.getCount(); ++i)
        out.push_back(metaInfo[i].name + "=" + std::to_string(s->getMetaReference()[i]));
    s->release();
    return out;
}
