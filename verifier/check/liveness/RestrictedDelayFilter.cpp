/*
 * Cuts incoming states to the conjunctions of a condition and passes the resulting pieces on,
 * following time across the borders between conjunctions. Setting the expression flattens its
 * normal form into index ranges; the system must be set as well before states are put in. For each
 * state, tryPut closes the conjunctions whose discrete part fails, then cuts and delays a copy per
 * open one, going through passDeadlockPieces where deadlock atoms split zones. From such a piece
 * checkTouching walks depth first into open conjunctions, and forward hands results to the sink.
 * The covers and marks are shared along this path and renewed per state.
 */
#include "verifier/check/liveness/RestrictedDelayFilter.h"

#include <algorithm>
#include <cassert>
#include <iostream>
#include <unordered_map>

#include "base/ScopeGuard.h"
#include "dbm/constraints.h"
#include "dbm/dbm.h"
#include "verifier/check/deadlock/DeadlockAtoms.h"
#include "verifier/check/deadlock/diagramPieces.h"
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/pipeline/keys.h"

namespace {

// The text depends on warnings but the answer does not: an atom that fails to evaluate makes its
// conjunction count as not holding.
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
    // Row i, column 0 bounds clock i from above and row 0, column i from below; a set lowest bit
    // means non-strict. For 2 <= x < 5 the raw upper bound goes from 10 to 11 and the lower from
    // -3 to -4, giving 2 < x <= 5. Differences between two clocks stay as they are, since delay
    // does not change them.
    const uint32_t dim = zone->getDimension();
    int32_t* m = zone->getMatrix();
    for (uint32_t i = 1; i < dim; ++i) {
        // An absent bound is left out, because setting its bit could change the infinity marker
        // itself.
        int32_t& upper = m[i * dim];
        if (upper != dbm_INFINITY && dbm_rawIsStrict(upper))
            upper |= 1;
        m[i] &= ~1;
    }
    // Closing also finds emptiness: x == 3 has become x > 3 with x <= 3, which no valuation meets.
    return dbm_close(m, dim);
}

// What an atom of the normal form is to the filter.
enum class AtomKind { discrete, timed, clock, deadlocked, live };

// The first match decides. What matches none of the tests is timed: evaluateTime still cuts by it,
// but evaluateFuzzy does not see it.
AtomKind kindOf(const TCTLExpression* atom)
{
    if (atom->isTrivial())
        return AtomKind::discrete;
    if (dynamic_cast<const CDDDeadlockExpr*>(atom) != nullptr)
        return AtomKind::deadlocked;
    if (dynamic_cast<const NotDeadlockExpr*>(atom) != nullptr)
        return AtomKind::live;
    if (dynamic_cast<const ClockExpr*>(atom) != nullptr)
        return AtomKind::clock;
    return AtomKind::timed;
}

} // namespace

// Reads from lender because states is declared before owner, which is not bound yet. The pool
// holds its lists through unique_ptr, so growing the pool leaves references to lists lent earlier
// valid.
RestrictedDelayFilter::Pieces::Pieces(const RestrictedDelayFilter& lender)
    : states(lender.listsLent < lender.lists.size()
                 ? *lender.lists[lender.listsLent]
                 : *lender.lists.emplace_back(std::make_unique<OwnedStateVector>())),
      owner(lender)
{
    assert(states.empty());
    ++owner.listsLent;
}

RestrictedDelayFilter::Pieces::~Pieces()
{
    // Only a count tells which lists are out, so the list given back must be the one lent last;
    // nested scopes keep that order. It is emptied first because the constructor expects an empty
    // list.
    states.clear();
    --owner.listsLent;
}

OwnedState RestrictedDelayFilter::Pieces::take()
{
    assert(!empty());
    // The slot stays in the list and next moves past it, which is why empty compares next with the
    // size.
    return states.take(next++);
}

void RestrictedDelayFilter::setProperty(const int* key, const void* value)
{
    if (key == pipeline::SYSTEM_KEY) {
        system = pipeline::SYSTEM_KEY.read(value);
    } else if (key == pipeline::EXPRESSION_KEY) {
        assert(value != nullptr);
        // The normal form lives only in this branch. The raw pointers in the flat lists stay valid
        // because classifyAtoms also stores an owning pointer to each distinct atom.
        NormalForm conjunctions;
        pipeline::EXPRESSION_KEY.read(value)->normalise(conjunctions);
        classifyAtoms(conjunctions);
        discreteValues.assign(discreteAtoms.size(), -1);
        visited.reserve(splits.size());
        // One frame for the starting state and at most one per conjunction, as a conjunction on
        // the stack is marked and not entered again.
        stack.reserve(splits.size() + 1);
    }
}

// Appends to the flat lists, so a conjunction's range lies between the list sizes before and after
// its atoms. With a and b discrete and a shared, (a and x < 5) or (a and b) gives discreteAtoms a,
// b and discreteOf 0, 0, 1. The first conjunction gets discrete range [0, 1) and timed range [0,
// 1), the second [1, 3) and the empty [1, 1).
void RestrictedDelayFilter::classifyAtoms(const NormalForm& conjunctions)
{
    atoms.clear();
    discreteAtoms.clear();
    discreteOf.clear();
    timedAtoms.clear();
    clockAtoms.clear();
    splits.assign(conjunctions.size(), Split());
    // Each distinct atom is classified once: what it is, and where it
    // stands among the discrete atoms.
    struct Class
    {
        AtomKind kind;
        uint32_t discreteIndex;
    };
    std::unordered_map<const TCTLExpression*, Class> classes;
    for (size_t j = 0; j < conjunctions.size(); ++j) {
        Split& split = splits[j];
        split.discreteBegin = static_cast<uint32_t>(discreteOf.size());
        split.timedBegin = static_cast<uint32_t>(timedAtoms.size());
        split.clockBegin = static_cast<uint32_t>(clockAtoms.size());
        for (const base::Pointer<TCTLExpression>& atom : conjunctions[j]) {
            // Atoms are told apart by address, so equal atoms in separate objects count as two.
            // The kind given here is a placeholder until kindOf has answered.
            auto [known, added] = classes.try_emplace(atom.get(), Class{AtomKind::timed, 0});
            if (added) {
                atoms.push_back(atom);
                known->second.kind = kindOf(atom.get());
                if (known->second.kind == AtomKind::discrete) {
                    known->second.discreteIndex = static_cast<uint32_t>(discreteAtoms.size());
                    discreteAtoms.push_back(atom.get());
                }
            }
            const Class c = known->second;
            switch (c.kind) {
            case AtomKind::discrete: discreteOf.push_back(c.discreteIndex); break;
            case AtomKind::deadlocked:
            case AtomKind::live: {
                const Deadlock kind =
                    c.kind == AtomKind::deadlocked ? Deadlock::deadlocked : Deadlock::live;
                // Repeating the same kind changes nothing. The opposite kind gives never, which
                // differs from both kinds and so stays, whatever follows.
                if (split.deadlock == Deadlock::none) {
                    split.deadlock = kind;
                    split.deadlockAtom = atom.get();
                } else if (split.deadlock != kind) {
                    split.deadlock = Deadlock::never;
                }
                break;
            }
            case AtomKind::clock:
                // A clock atom goes into both lists: evaluateFuzzy reads clockAtoms for the
                // relaxed test, evaluateTime reads timedAtoms for the exact cut.
                timedAtoms.push_back(atom.get());
                clockAtoms.push_back(static_cast<const ClockExpr*>(atom.get()));
                break;
            case AtomKind::timed: timedAtoms.push_back(atom.get()); break;
            }
        }
        split.discreteEnd = static_cast<uint32_t>(discreteOf.size());
        split.timedEnd = static_cast<uint32_t>(timedAtoms.size());
        split.clockEnd = static_cast<uint32_t>(clockAtoms.size());
    }
}

// Asks the atoms directly and leaves discreteValues alone, so the state need not be the one tryPut
// is working on.
bool RestrictedDelayFilter::evaluateDiscrete(GlobalState* state, size_t conjunction) const
{
    assert(conjunction < splits.size());
    const Split& split = splits[conjunction];
    try {
        for (uint32_t k = split.discreteBegin; k < split.discreteEnd; ++k)
            if (!discreteAtoms[discreteOf[k]]->evaluate(state))
                return false;
        return true;
    } catch (const CannotEvaluateExpression& failure) {
        return cannotEvaluate(failure);
    }
}

// The cached values belong to a single state, so this holds only for the state for which tryPut
// has just reset them to -1.
bool RestrictedDelayFilter::discreteHolds(GlobalState* state, size_t conjunction)
{
    const Split& split = splits[conjunction];
    try {
        for (uint32_t k = split.discreteBegin; k < split.discreteEnd; ++k) {
            int8_t& value = discreteValues[discreteOf[k]];
            // An atom that cannot be evaluated stays unknown: asked again,
            // it fails again, with its line each time.
            if (value < 0)
                value = discreteAtoms[discreteOf[k]]->evaluate(state) ? 1 : 0;
            if (value == 0)
                return false;
        }
        return true;
    } catch (const CannotEvaluateExpression& failure) {
        return cannotEvaluate(failure);
    }
}

bool RestrictedDelayFilter::delayWithin(GlobalState* piece, System& model, size_t conjunction) const
{
    // Delay lifts the upper bounds, so invariants and conjunction have to be applied after it.
    // Deadlock atoms are not covered here; cutDeadlock deals with them.
    piece->delayAction();
    return model.evalInvariant(piece) && evaluateTime(piece, conjunction);
}

bool RestrictedDelayFilter::evaluateTime(GlobalState* state, size_t conjunction) const
{
    assert(conjunction < splits.size());
    const Split& split = splits[conjunction];
    try {
        for (uint32_t k = split.timedBegin; k < split.timedEnd; ++k)
            if (!timedAtoms[k]->evaluate(state))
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
    const Split& split = splits[conjunction];
    try {
        for (uint32_t k = split.clockBegin; k < split.clockEnd; ++k)
            if (!clockAtoms[k]->evaluateFuzzy(state, zone))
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
                                     OwnedState pieces[2]) const
{
    assert(state != nullptr && from < splits.size() && to < splits.size());
    (void)from; // the zone already lies in it
    System* own = state->getSystem();
    // Left from a point of the zone itself: its relaxed image meets `to`.
    OwnedState inFrom(state->copy());
    // Entered at a point of `to` that the zone approaches.
    OwnedState inTo(state->copy());
    OwnedState left;
    // For a zone x <= 5 and `to` being x > 5, the relaxed test keeps x == 5, delay makes it x >= 5
    // and the exact cut leaves x > 5. With the strict bound the two would not meet at all.
    if (evaluateFuzzy(inFrom.get(), inFrom->getZone(), to)) {
        inFrom->delayAction();
        if (own->evalInvariant(inFrom.get()) && evaluateTime(inFrom.get(), to))
            left = std::move(inFrom);
    }
    inFrom.reset();
    // The mirror case is a zone x < 5 with `to` being x >= 5: the approached zone includes 5, the
    // cut keeps x == 5 and delay gives x >= 5. The cut before the delay makes time start at the
    // crossing point; the one after it is needed because delay runs past the upper bounds of `to`.
    bool entered = approachByDelay(inTo->getZone()) && evaluateTime(inTo.get(), to);
    if (entered) {
        inTo->delayAction();
        entered = own->evalInvariant(inTo.get()) && evaluateTime(inTo.get(), to);
    }
    // The comparison runs one way: when the first piece lies strictly inside the second, both are
    // answered.
    const bool covered =
        entered && left && (left->getZone()->relation(inTo->getZone()) & SUPERSET) != 0;
    int count = 0;
    if (left)
        pieces[count++] = std::move(left);
    if (entered && !covered)
        pieces[count++] = std::move(inTo);
    return count;
}

void RestrictedDelayFilter::forward(GlobalState* state, const ConstEdgeArray& edges)
{
    // Ownership is taken before the cover is asked, so a dropped piece is released on return. The
    // zone is read before the state is handed to the sink.
    OwnedState owned(state);
    // A piece goes on after those found from it, which may hold it whole.
    if (!passedOn.addIfNew(state->getZone()))
        return;
    Transition out(owned.release(), edges);
    sink->tryPut(&out);
}

void RestrictedDelayFilter::cutDeadlock(OwnedState state, size_t conjunction, Cut cut,
                                        OwnedStateVector& out) const
{
    const Split& split = splits[conjunction];
    if (split.deadlock == Deadlock::none) {
        out.push(std::move(state));
        return;
    }
    assert(split.deadlock != Deadlock::never);
    cdd part(cddfalse);
    try {
        // The cast rests on classifyAtoms, which sets deadlockAtom only for atoms that kindOf
        // recognised as one of the two deadlock expressions.
        DeadlockHelper& helper = *static_cast<const DeadlockAtom*>(split.deadlockAtom)->getHelper();
        // For live atoms cut has no effect: the deadlocked part is worked out without the soon
        // flag and handed to liveRest.
        part = split.deadlock == Deadlock::deadlocked
            ? helper.getDeadlock(state.get(), cut == Cut::soon)
            : liveRest(state.get(), helper.getDeadlock(state.get()));
    } catch (const CannotEvaluateExpression& failure) {
        cannotEvaluate(failure);
        return;
    }
    // The zones of the diagram, in extraction order; out owns each at once.
    forEachDiagramPiece(state.get(), part, [&](OwnedState piece) { out.push(std::move(piece)); });
}

void RestrictedDelayFilter::delayIntoPieces(const GlobalState* state, size_t to,
                                            OwnedStateVector& out) const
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
        Pieces starts(*this);
        starts.push(OwnedState(state->copy()));
        // Borrowed for the test, which cuts the zone in place; starts owns the state until it is
        // taken below.
        GlobalState* start = starts.states.front();
        const bool meets = crossing == 0
            ? evaluateFuzzy(start, start->getZone(), to)
            : approachByDelay(start->getZone()) && evaluateTime(start, to);
        // If crossing 0 finds nothing, fromState stays 0 and crossing 1 is compared with an empty
        // range.
        if (!meets)
            continue;
        Pieces cut(*this);
        Pieces* delaying = &starts;
        if (split.deadlock == Deadlock::deadlocked) {
            // A crossing point in the state may lie just outside `to`, so it is enough that
            // deadlock holds right after it. A point where `to` is entered must be deadlocked
            // itself.
            cutDeadlock(starts.take(), to, crossing == 0 ? Cut::soon : Cut::exact, cut.states);
            delaying = &cut;
        }
        const size_t before = out.size();
        while (!delaying->empty()) {
            OwnedState piece = delaying->take();
            if (!delayWithin(piece.get(), *own, to))
                continue;
            if (split.deadlock == Deadlock::live)
                cutDeadlock(std::move(piece), to, Cut::exact, out);
            else
                out.push(std::move(piece));
        }
        if (crossing == 0) {
            fromState = out.size() - before;
            continue;
        }
        // Keep, in order, the pieces of crossing 1 that no piece of
        // crossing 0 covers.
        const size_t earliest = before - fromState;
        // Dropping starts at before because out may be pending, where frames refer to their pieces
        // by slot number.
        out.dropIf(
            [&](GlobalState* piece) {
                for (size_t e = earliest; e < before; ++e)
                    if ((out[e]->getZone()->relation(piece->getZone()) & SUPERSET) != 0)
                        return true;
                return false;
            },
            before);
    }
}

void RestrictedDelayFilter::collectInto(const GlobalState* state, size_t from, size_t to)
{
    // Without deadlock atoms there are at most two pieces, so a local array does and no list is
    // borrowed.
    if (splits[to].deadlock == Deadlock::none) {
        OwnedState found[2];
        const int count = delayInto(state, from, to, found);
        for (int k = 0; k < count; ++k)
            pending.push(std::move(found[k]));
        return;
    }
    // The pieces go straight to the frames' list, which owns them.
    delayIntoPieces(state, to, pending);
}

// Frames replace recursion. Take conjunctions 0 and 1, a state in 0, and pieces p and q found in
// 1. The first frame skips 0, collects p and q in slots 0 and 1, and pushes a frame for p with 1
// marked. That frame finds nothing open, so 1 is unmarked and p forwarded; q follows likewise
// unless its zone is already held. Then the first frame truncates pending to 0, has no conjunction
// left to try and ends the loop.
void RestrictedDelayFilter::checkTouching(const ConstEdgeArray& edges, const GlobalState* state,
                                          size_t from, std::vector<char>& visited)
{
    assert(state != nullptr && from < visited.size() && visited[from]);
    if (!collecting) {
        // Called on its own: only the state itself is held so far.
        held.reset(state->getZone()->getDimension());
        // The given state is recorded in held but not in passedOn, since this method does not pass
        // it on itself.
        held.add(state->getZone());
        passedOn.reset(state->getZone()->getDimension());
    }
    assert(stack.empty() && pending.empty());
    // However it ends: the marks of the frames are taken back and the
    // pieces still held given back.
    const base::ScopeGuard unwind([&] {
        // The mark of the first frame was set by the caller and is left to the caller.
        for (const Frame& frame : stack)
            if (frame.state != state)
                visited[frame.from] = 0;
        stack.clear();
        pending.clear();
    });
    // The cast lets the first frame share the Frame type; collectInto receives the state as const
    // again. Its slot is not read, because the loop breaks once this frame is popped.
    stack.push_back(Frame{const_cast<GlobalState*>(state), from, 0, 0, 0, 0, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.taken == top.end) {
            // Every piece of the frame went on: their slots are free.
            pending.truncate(top.first);
            top.first = top.end = top.taken = pending.size();
            // Stops at the first conjunction that yields a piece, so a frame holds pieces of one
            // conjunction at a time and next - 1 names it.
            while (top.next < splits.size() && top.end == top.first) {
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
                // The copy is needed because top refers to no live frame after this, while from
                // and slot are still read.
                stack.pop_back();
                if (stack.empty())
                    break;
                // Unmarked on leaving, so that a sibling piece or another branch can enter this
                // conjunction again.
                visited[done.from] = 0;
                forward(pending.take(done.slot).release(), edges);
                continue;
            }
        }
        const size_t into = top.next - 1;
        // The piece stays in its slot, which owns it, while its frame
        // follows it.
        const size_t slot = top.taken++;
        GlobalState* piece = pending[slot];
        // A covered piece is released at once, but its slot remains, since the frame's range
        // counts slots.
        if (!held.addIfNew(piece->getZone())) {
            pending.take(slot).reset();
            continue;
        }
        // The new range starts past the pieces of the frames below, so the truncation done by the
        // new frame cannot reach them.
        const size_t end = pending.size();
        stack.push_back(Frame{piece, into, 0, end, end, end, slot});
        visited[into] = 1;
    }
}

void RestrictedDelayFilter::passPieces(Pieces& pieces, const ConstEdgeArray& edges, size_t j,
                                       bool delays)
{
    while (!pieces.empty()) {
        OwnedState piece = pieces.take();
        // Taken before time is followed out of it, as a piece of a
        // conjunction without deadlock atoms is: what time reaches from it
        // and it holds is dropped.
        if (!held.addIfNew(piece->getZone()))
            continue;
        if (delays) {
            // checkTouching requires the starting conjunction to be marked; the mark is gone again
            // before the piece itself is forwarded.
            visited[j] = 1;
            const base::ScopeGuard unmark([&] { visited[j] = 0; });
            checkTouching(edges, piece.get(), j, visited);
        }
        forward(piece.release(), edges);
    }
}

bool RestrictedDelayFilter::tryPut(Transition* item)
{
    assert(item != nullptr && item->state != nullptr && sink != nullptr && system);
    // Owned from here, so the state is released however the call ends. The cuts below work on
    // copies, as every conjunction needs the uncut zone.
    OwnedState source(item->state);
    const ConstEdgeArray& edges = item->edges;
    const size_t count = splits.size();
    held.reset(source->getZone()->getDimension());
    passedOn.reset(source->getZone()->getDimension());
    collecting = true;
    const base::ScopeGuard stopCollecting([this] { collecting = false; });
    visited.assign(count, 0);
    std::fill(discreteValues.begin(), discreteValues.end(), int8_t(-1));
    // Delay does not change discrete atoms, so a conjunction closed here stays closed for this
    // state, and checkTouching skips it through the same vector. One marked never is closed
    // without evaluating its atoms.
    for (size_t j = 0; j < count; ++j)
        visited[j] = splits[j].deadlock == Deadlock::never || !discreteHolds(source.get(), j);
    const bool delays = mayDelay(source.get());
    for (size_t j = 0; j < count; ++j) {
        if (visited[j])
            continue;
        OwnedState piece(source->copy());
        bool kept = evaluateTime(piece.get(), j);
        if (kept && splits[j].deadlock != Deadlock::none) {
            passDeadlockPieces(std::move(piece), edges, j, delays);
            continue;
        }
        if (kept && delays) {
            piece->delayAction();
            // The cover is asked last, so a piece emptied by the invariants or the conjunction is
            // not recorded.
            kept = system->evalInvariant(piece.get()) && evaluateTime(piece.get(), j) &&
                held.addIfNew(piece->getZone());
            if (kept) {
                visited[j] = 1;
                checkTouching(edges, piece.get(), j, visited);
                visited[j] = 0;
            }
        } else if (kept) {
            // Without delay, a zone x <= 10 under (x <= 5) or (x <= 3) gives x <= 5 first, and x
            // <= 3 is dropped as held. In the opposite order both are passed on.
            kept = system->evalInvariant(piece.get()) && held.addIfNew(piece->getZone());
        }
        if (kept)
            forward(piece.release(), edges);
    }
    return true;
}

void RestrictedDelayFilter::passDeadlockPieces(OwnedState state, const ConstEdgeArray& edges,
                                               size_t j, bool delays)
{
    // This list hides the filter's cover of the same name inside this method; the cover is asked
    // later, in passPieces.
    Pieces held(*this);
    // Borrowed: the list owns the state, so the early return below releases it.
    GlobalState* whole = state.get();
    held.push(std::move(state));
    if (!delays) {
        if (!system->evalInvariant(whole))
            return;
        Pieces pieces(*this);
        cutDeadlock(held.take(), j, Cut::exact, pieces.states);
        passPieces(pieces, edges, j, false);
        return;
    }
    // Deadlocked valuations stay deadlocked as time passes: split first.
    // Live ones were live all along: split what the delay reaches.
    Pieces cut(*this);
    // Points at the uncut state or at its deadlocked pieces, so that one loop delays either.
    Pieces* starts = &held;
    if (splits[j].deadlock == Deadlock::deadlocked) {
        cutDeadlock(held.take(), j, Cut::exact, cut.states);
        starts = &cut;
    }
    // Declared after held and cut, so it is given back before them, in the order the pool relies
    // on.
    Pieces delayed(*this);
    while (!starts->empty()) {
        OwnedState piece = starts->take();
        if (!delayWithin(piece.get(), *system, j))
            continue;
        if (splits[j].deadlock == Deadlock::live)
            cutDeadlock(std::move(piece), j, Cut::exact, delayed.states);
        else
            delayed.push(std::move(piece));
    }
    passPieces(delayed, edges, j, true);
}

pipeline::Connectable* createRestrictedDelayFilter()
{
    return new RestrictedDelayFilter();
}
