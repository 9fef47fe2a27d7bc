// The value of a clock-free atom whose code reads only locations, kept per
// combination of the locations it compares with.
#pragma once
#include "verifier/model/code/DirectCode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GlobalState;
class TCTLExpression;

// Each process the atom reads gives one digit: which of the locations the
// atom compares it with it is in, or none of them. The digits of a state
// pick its entry (one table read per process), and an entry holds the
// atom's value once it was evaluated on a state there: every state with the
// same digits makes the same comparisons with the same outcomes, so the
// value is the same. Sized when built; nothing is allocated per state.
class LocationValueMemo
{
public:
    // Entries a memo may have; an atom with more combinations gets none.
    static constexpr uint32_t maxEntries = uint32_t{1} << 16;
    static constexpr int8_t UNKNOWN = -1;

    // Builds the memo for `atom` when it is a TCTLExpressionAdaptor whose
    // expression reads only locations (readsOnlyLocations) and its
    // combinations fit maxEntries; answers whether it did (else the memo is
    // empty). Every entry starts UNKNOWN. Allocates.
    bool build(const TCTLExpression* atom);
    // Every entry UNKNOWN again.
    void forget();
    // Built, and state a state of the atom's model: the entry of the
    // state's locations, UNKNOWN or the atom's value (0 or 1) there.
    int8_t& entryOf(const GlobalState* state);

    size_t size() const { return entries.size(); }

private:
    struct Digit
    {
        uint32_t process;
        uint32_t offset; // of its weights
        uint32_t first;  // location indices with a weight: first to
        uint32_t count;  // first + count - 1
    };
    std::vector<Digit> digits;
    // Per digit, per location index: the location's digit times the
    // digit's stride (0 for a location the atom does not compare with).
    std::vector<uint32_t> weights;
    std::vector<int8_t> entries;
};
