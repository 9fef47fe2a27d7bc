// Tests the property on each new state.
#pragma once
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/query/LocationValueMemo.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

class GlobalState;

// Holds the property as a disjunction of conjunctions. The sink is given
// the state once per satisfied conjunction, in order, each time with the
// zone restricted to that conjunction; the zone is restored between
// conjunctions (not after the last). An atom is evaluated with the
// condition's evaluate; one that throws CannotEvaluateExpression ends its
// conjunction as false ("Cannot evaluate property: " and the message on
// standard error while warnings is set). The sink only reads the state;
// its answers are ignored. Key: EXPRESSION (TCTLExpression*), which
// replaces the normal form; set before the first state.
//
// An atom that is not convex (its satisfying part of a zone need not be a
// zone, as for the deadlock atoms) cannot restrict the zone: the atoms of
// a conjunction that are convex restrict it first, then the others split
// a copy into the pieces where all of them hold (evaluateMulti), and the
// sink is given each piece in turn, a conjunction with none failing. A
// single such atom is asked first with evaluate, which for these atoms
// tells whether some valuation of the zone satisfies it, so that a state
// without pieces costs no split.
//
// Conjunctions of a product (a and b) share their leading convex atoms
// with the conjunction before them: the zone after each shared atom is
// kept, so a shared atom is evaluated once per state, and a conjunction
// whose shared part already failed is not evaluated at all (nor reported
// as failing again). The answers are those of evaluating every conjunction.
//
// A convex atom whose code reads only locations (see LocationValueMemo) is
// evaluated once per combination of the locations it compares with in a
// search: its value is the same on every state of that combination, and
// evaluating it changes nothing and cannot fail.
class QueryFilter : public pipeline::AbstractFilter<GlobalState, GlobalState&>
{
public:
    // Sizes the zone scratch for the registered clocks; forgets the values
    // the memos hold.
    void prepare() override;
    void setProperty(const int* key, const void* value) override;
    // Lends the state, or pieces of it, to the sink; always true.
    bool tryPut(OwnedState&& state) override;

    const NormalForm& getNormalForm() const { return normalForm; }
    // Distinct atoms of the normal form that have a memo, for tests.
    size_t memoCount() const { return memos.size(); }

private:
    using Atoms = std::vector<base::Pointer<TCTLExpression>>;

    // The atom holds on the state (its zone cut to it); false also when it
    // cannot be evaluated.
    bool holds(GlobalState* state, const base::Pointer<TCTLExpression>& atom) const;
    // Convex atom d of conjunction k holds on the state, through its memo
    // where it has one.
    bool holdsConvex(GlobalState* state, size_t k, size_t d);
    // Every atom holds on the state; false also when one cannot be evaluated.
    bool holds(GlobalState* state, const Atoms& atoms) const;
    // Hands the sink the pieces of the state (restricted by the convex
    // atoms of conjunction k) where its other atoms hold.
    void putPieces(GlobalState* state, size_t k);
    void sizeScratch(uint32_t cells);

    NormalForm normalForm;
    // Per conjunction: its convex atoms, then the others, in their order.
    std::vector<Atoms> convexAtoms;
    std::vector<Atoms> splittingAtoms;
    // Per conjunction, per convex atom: its memo's index, or NO_MEMO.
    std::vector<std::vector<uint32_t>> memoOf;
    std::vector<LocationValueMemo> memos;
    static constexpr uint32_t NO_MEMO = UINT32_MAX;
    // Per conjunction: how many leading convex atoms it shares with the one
    // before (0 for the first).
    std::vector<uint32_t> shared;
    // Per convex atom position (0 to the longest conjunction's count): the
    // slot of the zone kept before the atom there, or NO_SLOT where no
    // conjunction starts its own atoms.
    std::vector<uint32_t> slotOf;
    uint32_t slotCount = 0;
    static constexpr uint32_t NO_SLOT = UINT32_MAX;
    // slotCount zones of the state in hand.
    std::vector<int32_t> keptZones;
    uint32_t keptCells = 0;
};

// A new QueryFilter, owned by the caller.
pipeline::Connectable* createQueryFilter();
