/*
 * Gives each combination of compared locations its own memo entry, using a mixed-radix index.
 * build turns the location tests of an atom into one digit per process and a weight table; entryOf
 * adds up the weights of a state's locations, and forget resets the entries but keeps the layout.
 * entryOf needs a build that returned true.
 */
#include "verifier/search/query/LocationValueMemo.h"

#include "verifier/model/code/Program.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/state/GlobalState.h"

#include <algorithm>
#include <cassert>

bool LocationValueMemo::build(const TCTLExpression* atom)
{
    digits.clear();
    weights.clear();
    entries.clear();
    const auto* adaptor = dynamic_cast<const TCTLExpressionAdaptor*>(atom);
    if (adaptor == nullptr)
        return false;
    std::vector<DirectCode::LocationTest> tests;
    if (!readsOnlyLocations(adaptor->getExpression().get(), tests))
        return false;
    // Sorting brings the tests of a process together for the loop below and puts duplicates side
    // by side for unique.
    std::sort(tests.begin(), tests.end(), [](const auto& a, const auto& b) {
        return a.process != b.process ? a.process < b.process : a.location < b.location;
    });
    tests.erase(std::unique(tests.begin(), tests.end()), tests.end());

    uint64_t stride = 1;
    for (size_t first = 0; first < tests.size();) {
        size_t end = first;
        while (end < tests.size() && tests[end].process == tests[first].process)
            ++end;
        // If process 0 is compared with locations 2 and 5 and process 1 with 3, the digits have 3
        // and 2 values, the strides are 1 and 3, and there are 6 entries.
        const uint64_t values = end - first + 1; // the compared locations and none of them
        if (stride * values > maxEntries) {
            digits.clear();
            weights.clear();
            return false;
        }
        const uint32_t low = tests[first].location;
        const uint32_t count = tests[end - 1].location - low + 1;
        digits.push_back({tests[first].process, static_cast<uint32_t>(weights.size()), low, count});
        // Locations in the range that are not compared keep weight 0, the same as those outside
        // it. For locations 2 and 5 at stride 1 the weights are 1, 0, 0, 2.
        weights.resize(weights.size() + count, 0);
        for (size_t k = first; k < end; ++k)
            weights[digits.back().offset + tests[k].location - low] =
                static_cast<uint32_t>((k - first + 1) * stride);
        stride *= values;
        first = end;
    }
    entries.assign(static_cast<size_t>(stride), UNKNOWN);
    return true;
}

void LocationValueMemo::forget()
{
    std::fill(entries.begin(), entries.end(), UNKNOWN);
}

int8_t& LocationValueMemo::entryOf(const GlobalState* state)
{
    assert(!entries.empty() && state != nullptr);
    const uint32_t* locations = state->getLocationWords();
    const uint32_t* table = weights.data();
    uint32_t index = 0;
    for (const Digit& digit : digits) {
        assert(digit.process < state->getProcessCount());
        // Below first the difference wraps past count.
        const uint32_t location = locations[digit.process] - digit.first;
        if (location < digit.count)
            index += table[digit.offset + location];
    }
    assert(index < entries.size());
    return entries[index];
}
