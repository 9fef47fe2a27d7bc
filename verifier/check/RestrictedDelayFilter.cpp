#include "verifier/check/RestrictedDelayFilter.h"

#include <cassert>
#include <iostream>

#include "dbm/constraints.h"
#include "dbm/dbm.h"
#include "verifier/model/GlobalState.h"
#include "verifier/model/UnpackedRegion.h"
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/exceptions.h"
#include "verifier/pipeline/keys.h"

namespace {

bool cannotEvaluate(const CannotEvaluateExpression& failure)
{
    if (warnings)
        std::cerr << "Cannot evaluate expression: " << failure.what() << '\n';
    return false;
}

// The valuations v with v - e in the zone for every small e > 0: the points
// time reaches from the zone without having been in it at that instant.
// Upper bounds of clocks turn non-strict, lower bounds strict. False when
// none is left.
bool approachByDelay(UnpackedRegion* zone)
{
    const uint32_t dim = zone->getDimension();
    int32_t* m = zone->getMatrix();
    for (uint32_t i = 1; i < dim; ++i) {
        int32_t& upper = m[i * dim];
        if (upper != dbm_INFINITY && dbm_rawIsStrict(upper))
            upper |= 1;
        m[i] &= ~1;
    }
    return dbm_close(m, dim);
}

} // namespace

void RestrictedDelayFilter::setProperty(const int* key, const void* value)
{
    if (key == pipeline::SYSTEM) {
        system = static_cast<System*>(const_cast<void*>(value));
    } else if (key == pipeline::EXPRESSION) {
        assert(value != nullptr);
        NormalForm replacement;
        static_cast<TCTLExpression*>(const_cast<void*>(value))->normalise(replacement);
        conjunctions.swap(replacement);
        splits.assign(conjunctions.size(), Split());
        for (size_t j = 0; j < conjunctions.size(); ++j)
            for (const base::Pointer<TCTLExpression>& atom : conjunctions[j]) {
                if (atom->isTrivial()) {
                    splits[j].discrete.push_back(atom);
                    continue;
                }
                splits[j].timed.push_back(atom);
                if (const auto* constraint = dynamic_cast<const ClockExpr*>(atom.get()))
                    splits[j].clockConstraints.push_back(constraint);
            }
        visited.reserve(conjunctions.size());
        stack.reserve(conjunctions.size() + 1);
    }
}

bool RestrictedDelayFilter::evaluateDiscrete(GlobalState* state, size_t conjunction) const
{
    assert(conjunction < splits.size());
    try {
        for (const base::Pointer<TCTLExpression>& atom : splits[conjunction].discrete)
            if (!atom->evaluate(state))
                return false;
        return true;
    } catch (const CannotEvaluateExpression& failure) {
        return cannotEvaluate(failure);
    }
}

bool RestrictedDelayFilter::evaluateTime(GlobalState* state, size_t conjunction) const
{
    assert(conjunction < splits.size());
    try {
        for (const base::Pointer<TCTLExpression>& atom : splits[conjunction].timed)
            if (!atom->evaluate(state))
                return false;
        return true;
    } catch (const CannotEvaluateExpression& failure) {
        return cannotEvaluate(failure);
    }
}

bool RestrictedDelayFilter::evaluateFuzzy(const GlobalState* state, UnpackedRegion* zone,
                                          size_t conjunction) const
{
    assert(conjunction < splits.size());
    try {
        for (const ClockExpr* constraint : splits[conjunction].clockConstraints)
            if (!constraint->evaluateFuzzy(state, zone))
                return false;
        return true;
    } catch (const CannotEvaluateExpression& failure) {
        return cannotEvaluate(failure);
    }
}

bool RestrictedDelayFilter::mayDelay(const GlobalState* state) const
{
    const System* own = state->getSystem();
    return !own->isUrgentState(state) && own->committed(state) == 0 && !own->hasUrgentEdges(state);
}

int RestrictedDelayFilter::delayInto(const GlobalState* state, size_t from, size_t to,
                                     GlobalState* pieces[2]) const
{
    assert(state != nullptr && from < splits.size() && to < splits.size());
    (void)from; // the zone already lies in it
    System* own = state->getSystem();
    int count = 0;
    // Left from a point of the zone itself: its relaxed image meets `to`.
    GlobalState* inFrom = state->copy();
    // Entered at a point of `to` that the zone approaches.
    GlobalState* inTo = state->copy();
    try {
        if (evaluateFuzzy(inFrom, inFrom->getZone(), to)) {
            inFrom->delayAction();
            if (own->evalInvariant(inFrom) && evaluateTime(inFrom, to))
                pieces[count++] = inFrom;
        }
        if (count == 0)
            inFrom->release();
        inFrom = nullptr;
        bool entered = approachByDelay(inTo->getZone()) && evaluateTime(inTo, to);
        if (entered) {
            inTo->delayAction();
            entered = own->evalInvariant(inTo) && evaluateTime(inTo, to);
        }
        const bool covered =
            entered && count == 1 &&
            (pieces[0]->getZone()->relation(inTo->getZone()) & SUPERSET) != 0;
        if (entered && !covered)
            pieces[count++] = inTo;
        else
            inTo->release();
    } catch (...) {
        if (inFrom != nullptr)
            inFrom->release();
        inTo->release();
        if (count == 1)
            pieces[0]->release();
        throw;
    }
    return count;
}

void RestrictedDelayFilter::forward(GlobalState* state, const ConstEdgeArray& edges)
{
    // A piece goes on after those found from it, which may hold it whole.
    if (!passedOn.addIfNew(state->getZone())) {
        state->release();
        return;
    }
    Transition out(state, edges);
    sink->tryPut(&out);
}

void RestrictedDelayFilter::releaseStack(const GlobalState* root)
{
    for (Frame& frame : stack) {
        if (frame.state != root)
            frame.state->release();
        for (int k = frame.taken; k < frame.count; ++k)
            frame.pieces[k]->release();
    }
    stack.clear();
}

void RestrictedDelayFilter::checkTouching(const ConstEdgeArray& edges, const GlobalState* state,
                                          size_t from, std::vector<char>& visited)
{
    assert(state != nullptr && from < visited.size() && visited[from]);
    if (!collecting) {
        // Called on its own: only the state itself is held so far.
        held.reset(state->getZone()->getDimension());
        held.add(state->getZone());
        passedOn.reset(state->getZone()->getDimension());
    }
    stack.clear();
    stack.push_back(Frame{const_cast<GlobalState*>(state), from, 0, {nullptr, nullptr}, 0, 0});
    try {
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.taken == top.count) {
                top.count = top.taken = 0;
                while (top.next < conjunctions.size() && top.count == 0) {
                    const size_t into = top.next++;
                    if (!visited[into])
                        top.count = delayInto(top.state, top.from, into, top.pieces);
                }
                if (top.count == 0) {
                    // All conjunctions tried from here: the piece goes on
                    // after everything found from it.
                    Frame done = top;
                    stack.pop_back();
                    if (stack.empty())
                        break;
                    visited[done.from] = 0;
                    forward(done.state, edges);
                    continue;
                }
            }
            const size_t into = top.next - 1;
            GlobalState* piece = top.pieces[top.taken++];
            if (!held.addIfNew(piece->getZone())) {
                piece->release();
                continue;
            }
            visited[into] = 1;
            stack.push_back(Frame{piece, into, 0, {nullptr, nullptr}, 0, 0});
        }
    } catch (...) {
        for (const Frame& frame : stack)
            if (frame.state != state)
                visited[frame.from] = 0;
        releaseStack(state);
        throw;
    }
}

bool RestrictedDelayFilter::tryPut(Transition* item)
{
    assert(item != nullptr && item->first != nullptr && sink != nullptr && system);
    GlobalState* source = item->first;
    const ConstEdgeArray& edges = item->second;
    const size_t count = conjunctions.size();
    GlobalState* piece = nullptr;
    held.reset(source->getZone()->getDimension());
    passedOn.reset(source->getZone()->getDimension());
    collecting = true;
    try {
        visited.assign(count, 0);
        for (size_t j = 0; j < count; ++j)
            visited[j] = !evaluateDiscrete(source, j);
        const bool delays = mayDelay(source);
        for (size_t j = 0; j < count; ++j) {
            if (visited[j])
                continue;
            piece = source->copy();
            bool kept = evaluateTime(piece, j);
            if (kept && delays) {
                piece->delayAction();
                kept = system->evalInvariant(piece) && evaluateTime(piece, j) &&
                       held.addIfNew(piece->getZone());
                if (kept) {
                    visited[j] = 1;
                    checkTouching(edges, piece, j, visited);
                    visited[j] = 0;
                }
            } else if (kept) {
                kept = system->evalInvariant(piece) && held.addIfNew(piece->getZone());
            }
            GlobalState* handed = piece;
            piece = nullptr;
            if (kept)
                forward(handed, edges);
            else
                handed->release();
        }
    } catch (...) {
        collecting = false;
        if (piece != nullptr)
            piece->release();
        source->release();
        throw;
    }
    collecting = false;
    source->release();
    return true;
}

pipeline::Connectable* createRestrictedDelayFilter()
{
    return new RestrictedDelayFilter();
}
