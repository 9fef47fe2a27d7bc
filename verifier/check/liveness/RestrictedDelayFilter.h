#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Pointer.h"
#include "verifier/check/liveness/ZoneCover.h"
#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/OwnedStates.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/transitions/Transition.h"

class GlobalState;
class UnpackedRegion;

// Lets time pass from each new state of a liveness search only while a
// condition that is not convex keeps holding. Works on the condition's
// disjunctive normal form: for each conjunction that holds in the state, a
// copy cut to it (and, when time may pass, delayed, cut to the invariants and
// to the conjunction again) is passed on, preceded by the pieces reached by
// delay across a border into other conjunctions, deeper pieces first.
// A piece whose zone lies in a piece already taken from the same state is
// dropped and not followed further: every border crossing repeats pieces,
// and what follows from it follows from the larger piece. A piece that lies
// in one passed on before (found from it) is not passed on either.
// An atom without clock part is discrete, any other a time atom. Time may
// pass unless a process is urgent, one is committed or an urgent
// synchronisation is enabled (asked in this order).
//
// The deadlock atoms are time atoms whose part of a zone need not be a
// zone: they split a state into pieces instead of cutting it. Along time
// the deadlocked valuations never become live again and the live ones were
// live all along, so a conjunction holding "not deadlock" is cut to its
// other atoms, delayed and then split into its live pieces, while one
// holding "deadlock" is split into its deadlocked pieces first and those
// are delayed. Time crosses into a conjunction holding "deadlock" only
// from valuations deadlocked now or after every small enough delay. A
// conjunction holding both never holds.
// Keys: EXPRESSION (TCTLExpression*; replaces the normal form), SYSTEM.
class RestrictedDelayFilter : public pipeline::AbstractFilter<Transition, Transition>
{
public:
    void setProperty(const int* key, const void* value) override;
    // Takes the state over and releases it once its pieces are passed on;
    // a piece whose zone lies in one taken or passed on before from the
    // same state is dropped;
    // always true, the sink's answers are ignored. Exceptions other than
    // CannotEvaluateExpression of a condition atom pass through after every
    // state in hand is released.
    bool tryPut(Transition* item) override;

    size_t conjunctionCount() const { return splits.size(); }

    // Every discrete atom of the conjunction holds in the state.
    bool evaluateDiscrete(GlobalState* state, size_t conjunction) const;
    // Every time atom holds, the deadlock atoms aside; the zone is cut to
    // them (may be left empty when false).
    bool evaluateTime(GlobalState* state, size_t conjunction) const;
    // Delays the piece, then cuts it to the invariants and to the
    // conjunction's clock atoms: true when some of it is left. The piece
    // stays the caller's.
    bool delayWithin(GlobalState* piece, System& model, size_t conjunction) const;
    // The zone (the state's own or another of its dimension), cut to each
    // clock constraint of the conjunction with strict lower bounds taken as
    // non-strict, is not empty. Other time atoms are left to the exact cut
    // that follows; discrete atoms were decided on the same state before.
    // The three evaluations answer false on CannotEvaluateExpression (one
    // line "Cannot evaluate expression: " and its message on standard error
    // while warnings is set).
    bool evaluateFuzzy(const GlobalState* state, UnpackedRegion* zone, size_t conjunction) const;

    // The state's zone lies in conjunction `from` and is closed under delay
    // there; `to` holds no deadlock atom. Writes to pieces the valuations
    // of conjunction `to`, delayed
    // within the invariants, that time reaches from the zone without passing
    // an instant outside both conjunctions: those whose crossing point lies
    // in `from`, then (unless already covered) those whose crossing point
    // lies in `to`. Answers how many (0 to 2); each is a new state of the
    // caller's. The state is not changed.
    int delayInto(const GlobalState* state, size_t from, size_t to, OwnedState pieces[2]) const;

    // Follows time from the state (in conjunction `from`, marked in visited)
    // across borders into every conjunction not in visited, and on from
    // there; each piece found is passed on with the edges after the pieces
    // found from it. Visited is as it was on return. Works with an explicit
    // stack: the depth is the number of conjunctions. A piece that one taken
    // before from the same state includes (within tryPut: since it took the
    // state; called on its own: the given state) is released and not
    // followed, and one that lies in a piece passed on before is not passed
    // on. The state stays the caller's.
    void checkTouching(const ConstEdgeArray& edges, const GlobalState* state, size_t from,
                       std::vector<char>& visited);

private:
    // The deadlock atoms of a conjunction.
    enum class Deadlock { none, deadlocked, live, never };
    // Which part of a state the deadlock atoms of a conjunction keep.
    enum class Cut { exact, soon };
    // One conjunction: ranges of the flat atom lists below, so that a
    // normal form of many conjunctions costs no vectors of its own.
    struct Split
    {
        uint32_t discreteBegin = 0, discreteEnd = 0; // in discreteOf
        uint32_t timedBegin = 0, timedEnd = 0;       // in timedAtoms; deadlock atoms aside
        uint32_t clockBegin = 0, clockEnd = 0;       // in clockAtoms, of the timed ones
        Deadlock deadlock = Deadlock::none;
        const TCTLExpression* deadlockAtom = nullptr; // one of them
    };
    struct Frame
    {
        GlobalState* state; // borrowed: pending owns it, the caller the first one
        size_t from;
        size_t next; // next conjunction to try
        // Its pieces of conjunction next - 1: pending[first, end), those
        // before taken handed on.
        size_t first;
        size_t end;
        size_t taken;
        size_t slot; // of its piece, in pending; none for the first frame
    };

    // States in hand, in a list lent by the filter's pool: lists are taken
    // and given back in stack order and keep their storage, so once warm
    // nothing is allocated. The states still held go back to the pool of
    // states with the list.
    class Pieces
    {
    public:
        explicit Pieces(const RestrictedDelayFilter& owner);
        ~Pieces();
        Pieces(const Pieces&) = delete;
        Pieces& operator=(const Pieces&) = delete;
        // Takes the state over (released when the list cannot grow).
        void push(OwnedState state) { states.push(std::move(state)); }
        bool empty() const { return next == states.size(); }
        // The oldest state still held, now the caller's.
        OwnedState take();
        // Pieces are appended here; the list owns them.
        OwnedStateVector& states;

    private:
        const RestrictedDelayFilter& owner;
        size_t next = 0;
    };

    // Fills atoms, the flat atom lists and splits from the normal form,
    // conjunction by conjunction in its order: each distinct atom is
    // classified once (discrete, deadlocked, live, clock or another time
    // atom). A conjunction holding both deadlock atoms never holds.
    void classifyAtoms(const NormalForm& conjunctions);
    bool mayDelay(const GlobalState* state) const;
    void forward(GlobalState* state, const ConstEdgeArray& edges);
    // Takes the state over and appends to out its pieces where the deadlock
    // atoms of the conjunction hold (the state itself when it has none), in
    // the diagram's extraction order. An atom that cannot be evaluated
    // gives no piece. Pieces appended before an exception stay out's.
    void cutDeadlock(OwnedState state, size_t conjunction, Cut cut, OwnedStateVector& out) const;
    // The pieces of conjunction `to` that time reaches from the state (as
    // for delayInto, `to` holding deadlock atoms), appended to out, which
    // owns them (also those appended before an exception).
    void delayIntoPieces(const GlobalState* state, size_t to, OwnedStateVector& out) const;
    // Appends to pending the pieces that time reaches from the state in
    // conjunction `to`.
    void collectInto(const GlobalState* state, size_t from, size_t to);
    // Forwards each piece of the list (cut to conjunction j), following
    // time out of it first when the state may delay; the list ends empty.
    void passPieces(Pieces& pieces, const ConstEdgeArray& edges, size_t j, bool delays);
    // Takes over the state, already cut to the other time atoms of
    // conjunction j (which holds deadlock atoms), and passes on its pieces
    // of j with what time reaches from them.
    void passDeadlockPieces(OwnedState state, const ConstEdgeArray& edges, size_t j, bool delays);

    // Answers evaluateDiscrete through the values of the distinct discrete
    // atoms for the state of tryPut: a normal form repeats its atoms
    // across conjunctions, each is evaluated once per state.
    bool discreteHolds(GlobalState* state, size_t conjunction);

    base::Pointer<System> system;
    std::vector<base::Pointer<TCTLExpression>> atoms; // distinct, kept alive
    std::vector<const TCTLExpression*> discreteAtoms; // distinct
    std::vector<uint32_t> discreteOf;                 // indices into discreteAtoms
    std::vector<const TCTLExpression*> timedAtoms;
    std::vector<const ClockExpr*> clockAtoms;
    std::vector<Split> splits;          // per conjunction
    std::vector<int8_t> discreteValues; // per distinct discrete atom: -1 unknown
    std::vector<char> visited;
    std::vector<Frame> stack;
    // The pieces of the frames, the frames' own included; null once taken.
    OwnedStateVector pending;
    ZoneCover held;          // the pieces taken from the state in hand
    ZoneCover passedOn;      // those of them passed on
    bool collecting = false; // inside tryPut, which resets both
    mutable std::vector<std::unique_ptr<OwnedStateVector>> lists; // of Pieces
    mutable size_t listsLent = 0;
};

// A new RestrictedDelayFilter, owned by the caller.
pipeline::Connectable* createRestrictedDelayFilter();
