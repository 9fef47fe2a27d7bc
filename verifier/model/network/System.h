#pragma once
#include "base/Object.h"
#include "base/Pointer.h"
#include "verifier/model/code/Expression.h"
#include "verifier/model/network/ConstEdgeArray.h"
#include "verifier/model/network/LocationInfo.h"
#include "verifier/model/network/ModelVisitor.h"
#include "verifier/model/network/Process.h"
#include "verifier/model/state/RegionRecorder.h"
#include "verifier/model/state/StateSpace.h"

#include <cstddef>
#include <list>
#include <vector>

class GlobalState;
class UnpackedRegion;

// The compiled network: its processes, the table of all its locations,
// the progress measures, the expressions run around every transition's
// updates, the initialisation code and (StateSpace) the pool of free state
// blocks. It answers the engine's questions about a state. Held through
// base::Pointer.
class System : public base::Object, public ModelElement, public StateSpace
{
public:
    struct ProgressMeasure
    {
        base::Pointer<Expression> guard;
        base::Pointer<Expression> measure;
    };

    // Room for processCount processes (null until set) and locationCount
    // locations; more than 65535 locations throw RuntimeError "Cannot
    // handle systems with more than 65535 locations".
    System(unsigned processCount, unsigned locationCount);
    // Frees every block in the pool. Blocks held elsewhere are not freed:
    // every state is released before its system goes.
    ~System() override;

    // ---- Filling (the builder and the model activation)

    // index < the process count.
    void setProcess(int index, const base::Pointer<Process>& process);
    // The first call stores the expression; each later one makes the stored
    // expression a CommaExpression of the stored one and the new one, so
    // they run in the order added.
    void addPreAssignment(const base::Pointer<Expression>& expression);
    void addPostAssignment(const base::Pointer<Expression>& expression);
    const base::Pointer<Expression>& getPreAssignment() const { return preAssignment; }
    const base::Pointer<Expression>& getPostAssignment() const { return postAssignment; }
    void setInitialisationExpression(const base::Pointer<Expression>& expression)
    {
        initialisation = expression;
    }
    // Registers the meta variable "#depth" ([0, 2147483647], initially 0)
    // with an IncrementMeta post-assignment, unless "#depth" exists.
    void activateDepthTracking();
    // Once, after building and after the internal clocks and variables are
    // registered: buildProcess for every process in index order.
    void construct();

    // Processes in index order, then the system.
    void accept(ModelVisitor& visitor) override;

    unsigned getProcessCount() const { return static_cast<unsigned>(processes.size()); }

    // StateSpace: the entries of `locations`.
    ControlState* locationAt(unsigned index) override { return locations.get(index); }
    const LocationIdentity& identityAt(unsigned index) const override
    {
        return *locations.get(index);
    }
    // Bytes of one state block (all blocks of an activated model have it).
    size_t getSizeOfUnpackedState() const;

    // ---- Queries on a state of this system

    // A state block with every process at its initial location, the zero
    // zone (the "#tau" row unbounded), the registered initial values, then
    // the initialisation code run on it. An exception from that code passes
    // to the caller (the block goes back to the pool first). The first run
    // that ends settles the constants it assigned (settleConstants).
    GlobalState* calcInitial();
    // Once the initialisation code has run to its end: settles the declared
    // constants of its program (Program::settleConstants) and has every
    // location and edge of this system work out anew which of its
    // conditions are constants. Later calls do nothing. Allocates.
    void settleConstants();
    bool constantsSettled() const { return settled; }
    // Tightens the zone with the invariant of every process's location in
    // process order; false at the first that does not hold or cannot be
    // evaluated (then, while warnings is set, "Cannot evaluate invariant: "
    // and the message go to standard error). Constant bounds are read
    // from the location (ControlState::invariantBounds). Under
    // CheckedZoneArithmetic the range is judged on the zone with every
    // invariant applied (FinishedZoneRange), so neither the order of the
    // conjuncts nor that of the processes changes the answer, and a state
    // dropped by an invariant is never refused for a bound.
    bool evalInvariant(GlobalState* state) const;
    // The zone (closed) already meets the invariant of every process's
    // location: each is one that always holds or one of constant bounds
    // that no cell of the zone exceeds. evalInvariant would then change
    // nothing and answer true. False where a location's invariant is
    // another one, which is not evaluated, and under CheckedZoneArithmetic.
    // Changes nothing.
    bool invariantsAlreadyHold(const GlobalState* state) const;
    // Number of processes in committed locations.
    int committed(const GlobalState* state) const;
    // Some process is in an urgent location.
    bool isUrgentState(const GlobalState* state) const;
    // Some process is in a committed location (committed(state) != 0).
    bool anyCommitted(const GlobalState* state) const;
    // Some process is in an urgent or a committed location, asked in one
    // pass over the locations.
    bool anyUrgentOrCommitted(const GlobalState* state) const;
    // An urgent synchronisation is enabled: an urgent broadcast sender
    // whose integer guard holds, or an urgent sender and receiver pair of
    // two processes on one channel whose integer guards hold. A
    // synchronisation that cannot be evaluated skips that edge (warning
    // "Cannot evaluate synchronisation: "). Allocates nothing.
    bool hasUrgentEdges(const GlobalState* state) const;
    // For the state reached by a transition: true when the label is neither
    // null nor empty and no process moving on it is at a loop entry.
    bool noSave(ConstEdgeArray edges, const GlobalState* state) const;
    // zone (closed, non-empty, of the model's dimension) := the valuations
    // from which the transition `edges`, taken from `state`, leads into it.
    // Guards are recorded on the source values; the pre-assignment, the
    // updates and the post-assignment run on copies, in the successor
    // filter's order; their clock resets are undone last first. Answers
    // false, with the zone marked empty, as soon as a step leaves nothing,
    // and when the state's values cannot take the transition: an integer or
    // clock guard that fails (or cannot be evaluated), or an update that
    // cannot be evaluated ("State discarded: " while warnings is set), as
    // the successor filter drops that successor. Other exceptions pass to
    // the caller. Under CheckedZoneArithmetic a bound beyond the clock
    // constants answers false, recorded by the scope. Allocates nothing
    // once warm.
    bool stepBack(const GlobalState* state, ConstEdgeArray edges, UnpackedRegion* zone) const;

    std::vector<base::Pointer<Process>> processes;
    // Never set in this system; the model checker reads it.
    bool hasPriorities = false;
    base::Pointer<Expression> preAssignment;
    base::Pointer<Expression> postAssignment;
    std::list<ProgressMeasure> progressMeasures;
    LocationInfo locations;
    base::Pointer<Expression> initialisation;

private:
    // evalInvariant's tightening: the zone intersected with the invariant
    // of every location, false when empty. Batched, the upper bounds of
    // constant invariants close the zone once (the same zone).
    template <bool Batched>
    bool applyInvariants(GlobalState* state) const;
    // The batched one, out of line (evalInvariant's small zones run the
    // other).
    [[gnu::noinline]] bool applyBatchedInvariants(GlobalState* state) const;
    // evalInvariant under CheckedZoneArithmetic.
    bool evalCheckedInvariant(GlobalState* state) const;
    const ControlState* locationOf(const GlobalState* state, unsigned p) const;
    // Runs a non-empty transition's guards and updates on the recorder;
    // false when its values cannot take it (see stepBack).
    bool recordTransition(RegionRecorder& recorder, ConstEdgeArray edges) const;

    mutable RegionRecorder::Buffers recorderBuffers;
    bool settled = false;
};
