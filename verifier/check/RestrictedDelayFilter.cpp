/*
 * Splits each incoming state into the parts that satisfy a conjunction of the property's normal
 * form, letting time pass only while some conjunction keeps holding. setProperty has to supply the
 * system and the expression, and a sink has to be connected, before tryPut runs. tryPut starts a
 * copy in the conjunctions whose discrete atoms hold, delays it there and lets checkTouching
 * follow it depth-first into the conjunctions that time can enter next. forward hands the pieces
 * to the sink, those found later on a path before the piece they came from. The zone sets held and
 * passedOn are shared by these steps and cover one incoming state.
 */
#include "verifier/check/RestrictedDelayFilter.h"

#include <cassert>
#include <iostream>
#include <iterator>

#include "dbm/constraints.h"
#include "dbm/dbm.h"
#include "verifier/check/DeadlockAtoms.h"
#include "verifier/model/GlobalState.h"
#include "verifier/model/UnpackedRegion.h"
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/exceptions.h"
#include "verifier/pipeline/keys.h"

namespace {

// Gives the answer of an atom that cannot be evaluated: false, so its conjunction counts as not
// satisfied and the search goes on instead of failing.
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
    // Row i, column 0 holds the upper bound of clock i, and row 0, column i its lower bound; a set
    // low bit means non-strict. So 2 <= x < 5 becomes 2 < x <= 5, while the single point x = 3
    // becomes 3 < x <= 3, which is empty.
    int32_t* m = zone->getMatrix();
    for (uint32_t i = 1; i < dim; ++i) {
        int32_t& upper = m[i * dim];
        if (upper != dbm_INFINITY && dbm_rawIsStrict(upper))
            upper |= 1;
        m[i] &= ~1;
    }
    // Editing single bounds can leave the matrix without its tightest form, so it is closed again
    // before use; closing also detects the empty zone.
    return dbm_close(m, dim);
}

// Releases the states a list still holds on every way out.
struct Held
{
    std::list<GlobalState*> states;
    ~Held()
    {
        for (GlobalState* state : states)
            state->release();
    }
    // Hands the first state to the caller, who must release it from then on. The list must not be
    // empty.
    GlobalState* take()
    {
        GlobalState* state = states.front();
        states.pop_front();
        return state;
    }
};

} // namespace

// Accepts the system and the expression; other keys are ignored. The expression is sorted once
// into one Split per conjunction, so that the evaluations for each state need not look at atom
// types again.
void RestrictedDelayFilter::setProperty(const int* key, const void* value)
{
    if (key == pipeline::SYSTEM) {
        system = static_cast<System*>(const_cast<void*>(value));
    } else if (key == pipeline::EXPRESSION) {
        assert(value != nullptr);
        // Normalised into a local first: if that throws, the previous conjunctions and splits stay
        // in place together.
        NormalForm replacement;
        static_cast<TCTLExpression*>(const_cast<void*>(value))->normalise(replacement);
        conjunctions.swap(replacement);
        splits.assign(conjunctions.size(), Split());
        for (size_t j = 0; j < conjunctions.size(); ++j)
            for (const base::Pointer<TCTLExpression>& atom : conjunctions[j]) {
                // Trivial atoms are tested once per incoming state, in tryPut, and not again after
                // a delay.
                if (atom->isTrivial()) {
                    splits[j].discrete.push_back(atom);
                    continue;
                }
                Split& split = splits[j];
                const bool deadlocked = dynamic_cast<const CDDDeadlockExpr*>(atom.get()) != nullptr;
                if (deadlocked || dynamic_cast<const NotDeadlockExpr*>(atom.get()) != nullptr) {
                    const Deadlock kind = deadlocked ? Deadlock::deadlocked : Deadlock::live;
                    // Only one deadlock atom is kept. A repeated one of the same kind adds nothing
                    // and is dropped, whereas a conjunction asking for both deadlocked and live
                    // can hold nowhere: it becomes never, and tryPut bars it from the start.
                    if (split.deadlock == Deadlock::none) {
                        split.deadlock = kind;
                        split.deadlockAtom = atom;
                    } else if (split.deadlock != kind) {
                        split.deadlock = Deadlock::never;
                    }
                    continue;
                }
                split.timed.push_back(atom);
                // These are raw pointers into atoms that the timed list keeps alive, so both lists
                // must be replaced together.
                if (const auto* constraint = dynamic_cast<const ClockExpr*>(atom.get()))
                    split.clockConstraints.push_back(constraint);
            }
        visited.reserve(conjunctions.size());
        // The stack holds at most one frame per conjunction, because a conjunction on the current
        // path is marked visited and not entered again. With this capacity, pushing a frame does
        // not allocate and so cannot fail while a piece has no owner.
        stack.reserve(conjunctions.size() + 1);
    }
}

// A conjunction without discrete atoms passes, since there is nothing to refute it.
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

// Looks only at the clock constraints and ignores the other timed atoms, so true is just a first
// test: callers run evaluateTime over all timed atoms after the delay.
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

// Where this is false, tryPut judges the state as it stands and does not run checkTouching,
// because no other conjunction can be entered by waiting.
bool RestrictedDelayFilter::mayDelay(const GlobalState* state) const
{
    const System* own = state->getSystem();
    return !own->isUrgentState(state) && own->committed(state) == 0 && !own->hasUrgentEdges(state);
}

// Stores up to two states in pieces and returns their number; the caller must release them. Two
// attempts are needed. From 0 <= x < 5 into x >= 5, approachByDelay gives 0 < x <= 5, which meets
// the target at x = 5. From x <= 5 into x > 5 the approached zone still ends at 5 and misses the
// target, so only the relaxed test on the zone itself can find that step.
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
            // The invariant limits how long time may pass, and the delay can also run beyond the
            // target, so both are checked on the delayed zone.
            if (own->evalInvariant(inFrom) && evaluateTime(inFrom, to))
                pieces[count++] = inFrom;
        }
        if (count == 0)
            inFrom->release();
        // From here the state is either released or owned by pieces[0]; clearing the pointer keeps
        // the handler below from releasing it a second time.
        inFrom = nullptr;
        bool entered = approachByDelay(inTo->getZone()) && evaluateTime(inTo, to);
        if (entered) {
            inTo->delayAction();
            entered = own->evalInvariant(inTo) && evaluateTime(inTo, to);
        }
        // The second piece is dropped when the first already contains its zone. The opposite case
        // is not looked for, and both are then returned.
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

// Takes the state over: it is either released here as already passed on or given to the sink with
// the edges of the incoming transition.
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
    // The root belongs to the caller of checkTouching and is left alone. Null entries in pending
    // are pieces that were already taken out and have another owner or were released.
    for (Frame& frame : stack)
        if (frame.state != root)
            frame.state->release();
    stack.clear();
    for (GlobalState* piece : pending)
        if (piece != nullptr)
            piece->release();
    pending.clear();
}

// Takes the state over and appends to out the parts of it that meet the deadlock atom of the
// conjunction, or the state unchanged when there is no such atom. If the atom cannot be evaluated,
// nothing is appended and the parts are released.
void RestrictedDelayFilter::cutDeadlock(GlobalState* state, size_t conjunction, Cut cut,
                                        std::list<GlobalState*>& out) const
{
    const Split& split = splits[conjunction];
    if (split.deadlock == Deadlock::none) {
        out.push_back(state);
        return;
    }
    assert(split.deadlock != Deadlock::never);
    std::list<GlobalState*> pieces;
    try {
        pieces.push_back(state);
    } catch (...) {
        state->release();
        throw;
    }
    try {
        // The cast holds because the kind deadlocked is recorded only together with an atom that
        // passed the dynamic cast to this type in setProperty.
        if (cut == Cut::soon && split.deadlock == Deadlock::deadlocked)
            static_cast<const CDDDeadlockExpr*>(split.deadlockAtom.get())->splitSoon(pieces);
        else
            split.deadlockAtom->evaluateMulti(pieces);
    } catch (const CannotEvaluateExpression& failure) {
        cannotEvaluate(failure);
        for (GlobalState* piece : pieces)
            piece->release();
        return;
    } catch (...) {
        for (GlobalState* piece : pieces)
            piece->release();
        throw;
    }
    // Splicing moves the list nodes without allocating, so ownership passes to out with no point
    // at which it could fail halfway.
    out.splice(out.end(), pieces);
}

// The counterpart of delayInto for a target with a deadlock atom. The cut can yield many pieces,
// hence a list in place of two slots.
void RestrictedDelayFilter::delayIntoPieces(const GlobalState* state, size_t to,
                                            std::list<GlobalState*>& out) const
{
    const Split& split = splits[to];
    assert(split.deadlock == Deadlock::deadlocked || split.deadlock == Deadlock::live);
    System* own = state->getSystem();
    // Time leaves the state at a valuation of the state itself (crossing
    // 0), or enters `to` at a valuation that the zone approaches (1). The
    // pieces of crossing 0 are counted, at the end of out, so that those of
    // crossing 1 they cover are dropped.
    size_t fromState = 0;
    for (int crossing = 0; crossing < 2; ++crossing) {
        Held starts;
        starts.states.push_back(state->copy());
        GlobalState* start = starts.states.front();
        const bool meets = crossing == 0 ? evaluateFuzzy(start, start->getZone(), to)
                                         : approachByDelay(start->getZone()) && evaluateTime(start, to);
        if (!meets)
            continue;
        // A deadlocked target is cut before the delay, a live one after it. Crossing 0 takes the
        // soon variant because time leaves from points of the state that need not lie in the
        // target themselves.
        if (split.deadlock == Deadlock::deadlocked) {
            Held cut;
            cutDeadlock(starts.take(), to, crossing == 0 ? Cut::soon : Cut::exact, cut.states);
            starts.states.swap(cut.states);
        }
        const size_t before = out.size();
        while (!starts.states.empty()) {
            GlobalState* piece = starts.states.front();
            piece->delayAction();
            const bool kept = own->evalInvariant(piece) && evaluateTime(piece, to);
            // The piece stays in the list until here so that an exception from the delay or the
            // evaluations still releases it. From now on this loop has to pass it on or release
            // it.
            starts.take();
            if (!kept)
                piece->release();
            else if (split.deadlock == Deadlock::live)
                cutDeadlock(piece, to, Cut::exact, out);
            else
                out.push_back(piece);
        }
        if (crossing == 0) {
            fromState = out.size() - before;
            continue;
        }
        auto firstOwn = std::next(out.begin(), static_cast<std::ptrdiff_t>(before));
        for (auto it = firstOwn; it != out.end();) {
            bool covered = false;
            for (auto earlier = std::prev(firstOwn, static_cast<std::ptrdiff_t>(fromState));
                 earlier != firstOwn && !covered; ++earlier)
                covered = ((*earlier)->getZone()->relation((*it)->getZone()) & SUPERSET) != 0;
            if (covered) {
                (*it)->release();
                it = out.erase(it);
            } else {
                ++it;
            }
        }
    }
}

// Appends to pending the pieces that a delay from the state finds in conjunction `to`, choosing
// the method by whether that conjunction has a deadlock atom.
void RestrictedDelayFilter::collectInto(const GlobalState* state, size_t from, size_t to)
{
    if (splits[to].deadlock == Deadlock::none) {
        GlobalState* found[2];
        const int count = delayInto(state, from, to, found);
        for (int k = 0; k < count; ++k)
            pending.push_back(found[k]);
        return;
    }
    std::list<GlobalState*> found;
    try {
        delayIntoPieces(state, to, found);
        pending.insert(pending.end(), found.begin(), found.end());
    } catch (...) {
        for (GlobalState* piece : found)
            piece->release();
        throw;
    }
}

// Follows time from the state through the other conjunctions with an explicit stack instead of
// recursion. The state must already lie in conjunction `from`, which must be marked visited. It is
// neither forwarded nor released here; that stays with the caller, also after an exception.
// Entries of visited set on the way are cleared again.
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
    pending.clear();
    stack.push_back(Frame{const_cast<GlobalState*>(state), from, 0, 0, 0, 0});
    try {
        while (!stack.empty()) {
            Frame& top = stack.back();
            // A frame owns the slots first to end of pending and has used those before taken.
            // Conjunctions are tried one at a time, and the next only once the pieces of the last
            // are used up, so few pieces are alive at once.
            if (top.taken == top.end) {
                // Every piece of the frame went on: their slots are free.
                pending.resize(top.first);
                top.first = top.end = top.taken = pending.size();
                while (top.next < conjunctions.size() && top.end == top.first) {
                    const size_t into = top.next++;
                    if (!visited[into]) {
                        collectInto(top.state, top.from, into);
                        top.end = pending.size();
                    }
                }
                if (top.end == top.first) {
                    // All conjunctions tried from here: the piece goes on
                    // after everything found from it.
                    Frame done = top;
                    // The frame is copied and popped before its state is forwarded, since forward
                    // takes the state over and the handler below would otherwise release it again.
                    stack.pop_back();
                    if (stack.empty())
                        break;
                    // Cleared on leaving, so the mark covers only the current path and another
                    // piece may still enter this conjunction.
                    visited[done.from] = 0;
                    forward(done.state, edges);
                    continue;
                }
            }
            // The pieces come from the conjunction tried last, and next is already one past it. If
            // conjunction 1 yields pieces a and b, next is 2 and both are entered with into = 1; a
            // and everything reached from it is finished before b is taken.
            const size_t into = top.next - 1;
            GlobalState* piece = pending[top.taken];
            pending[top.taken++] = nullptr;
            // A zone that is not new has been entered before, so the piece is dropped without a
            // frame of its own.
            if (!held.addIfNew(piece->getZone())) {
                piece->release();
                continue;
            }
            visited[into] = 1;
            const size_t end = pending.size();
            stack.push_back(Frame{piece, into, 0, end, end, end});
        }
    } catch (...) {
        for (const Frame& frame : stack)
            if (frame.state != state)
                visited[frame.from] = 0;
        releaseStack(state);
        throw;
    }
}

// Empties the list, taking over one piece at a time. Pieces not yet reached when an exception
// occurs stay in the list for its owner to release.
void RestrictedDelayFilter::passPieces(std::list<GlobalState*>& pieces, const ConstEdgeArray& edges,
                                       size_t j, bool delays)
{
    while (!pieces.empty()) {
        GlobalState* piece = pieces.front();
        pieces.pop_front();
        if (delays) {
            visited[j] = 1;
            try {
                checkTouching(edges, piece, j, visited);
            } catch (...) {
                visited[j] = 0;
                piece->release();
                throw;
            }
            visited[j] = 0;
        }
        // Follows checkTouching, so that larger pieces found later in time reach passedOn first
        // and this one can be dropped if they cover it.
        forward(piece, edges);
    }
}

// Takes over the state of the item and releases it on every way out; only copies travel further.
// Returns true even when no piece was passed on.
bool RestrictedDelayFilter::tryPut(Transition* item)
{
    assert(item != nullptr && item->first != nullptr && sink != nullptr && system);
    GlobalState* source = item->first;
    const ConstEdgeArray& edges = item->second;
    const size_t count = conjunctions.size();
    GlobalState* piece = nullptr;
    held.reset(source->getZone()->getDimension());
    passedOn.reset(source->getZone()->getDimension());
    // Tells checkTouching to keep the zone sets filled so far, so that pieces of different
    // conjunctions of this state are compared with each other.
    collecting = true;
    try {
        visited.assign(count, 0);
        // A mark set here lasts for the whole call, so checkTouching does not enter a conjunction
        // whose discrete atoms fail either: a delay changes clocks, not the discrete part.
        for (size_t j = 0; j < count; ++j)
            visited[j] = splits[j].deadlock == Deadlock::never || !evaluateDiscrete(source, j);
        const bool delays = mayDelay(source);
        for (size_t j = 0; j < count; ++j) {
            if (visited[j])
                continue;
            piece = source->copy();
            // Tested before the delay as well: without it, a state outside the conjunction could
            // wait its way in and be taken as having started there.
            bool kept = evaluateTime(piece, j);
            if (kept && splits[j].deadlock != Deadlock::none) {
                GlobalState* cut = piece;
                // Cleared before the call because passDeadlockPieces takes the copy over; the
                // handler below must not release it too.
                piece = nullptr;
                passDeadlockPieces(cut, edges, j, delays);
                continue;
            }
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

// Takes the state over, its timed atoms already checked by tryPut. The local lists release
// whatever has not been passed on, on the early return as well as on an exception.
void RestrictedDelayFilter::passDeadlockPieces(GlobalState* state, const ConstEdgeArray& edges,
                                               size_t j, bool delays)
{
    Held held;
    held.states.push_back(state);
    if (!delays) {
        if (!system->evalInvariant(state))
            return;
        Held pieces;
        cutDeadlock(held.take(), j, Cut::exact, pieces.states);
        passPieces(pieces.states, edges, j, false);
        return;
    }
    // Deadlocked valuations stay deadlocked as time passes: split first.
    // Live ones were live all along: split what the delay reaches.
    Held starts;
    if (splits[j].deadlock == Deadlock::deadlocked)
        cutDeadlock(held.take(), j, Cut::exact, starts.states);
    else
        starts.states.swap(held.states);
    Held delayed;
    while (!starts.states.empty()) {
        GlobalState* piece = starts.states.front();
        piece->delayAction();
        const bool kept = system->evalInvariant(piece) && evaluateTime(piece, j);
        starts.take();
        if (!kept)
            piece->release();
        else if (splits[j].deadlock == Deadlock::live)
            cutDeadlock(piece, j, Cut::exact, delayed.states);
        else
            delayed.states.push_back(piece);
    }
    passPieces(delayed.states, edges, j, true);
}

pipeline::Connectable* createRestrictedDelayFilter()
{
    return new RestrictedDelayFilter();
}
