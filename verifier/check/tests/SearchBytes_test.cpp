// The bytes a finished search's stores report lie between what its stored
// states need at least and what the process grew by while it ran. Alone in
// its executable, so that no earlier test leaves freed memory for the
// search to reuse unseen by the resident set.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/DataAllocator.h"
#include "dbm/mingraph.h"
#include "verifier/check/tests/checkerFixture.h"
#include "verifier/check/tests/countingStage.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/model/tests/support/TestNetwork.h"
#include "verifier/search/lists/PassedWaitingList.h"
#include "verifier/search/tests/oracleModels.h"
#include "verifier/search/traces/TraceStore.h"

namespace {

size_t residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return static_cast<size_t>(std::atol(line.c_str() + 6)) * 1024;
    ADD_FAILURE() << "no VmRSS in /proc/self/status";
    return 0;
}

// Words of the shortest encoding of a zone: its minimal constraint set or
// its copy, 16-bit bounds where they fit.
uint32_t encodedWords(const UnpackedRegion* zone)
{
    uint32_t words = UINT32_MAX;
    for (bool minimal : {false, true}) {
        int32_t* block = dbm_writeToMinDBMWithOffset(zone->getMatrix(), zone->getDimension(),
                                                     minimal, true, base_newallocator, 0);
        words = std::min(words, dbm_getSizeOfMinDBM(block));
        delete[] block;
    }
    return words;
}

class SearchBytesTest : public CheckerFixture
{ };

TEST_F(SearchBytesTest, FinishedSearchHoldsItsStatesAndNoMoreThanTheProcessGrew)
{
    VerificationOptions options;
    options.reduction = REDUCTION_NONE;
    options.trace = TRACE_SOME; // the trace store is a part too
    ModelChecker* c = checker(fixture::modelDocument(models::fischer(8, false, 2)), options);
    ASSERT_NE(c, nullptr);
    countSearches(c);
    RecordingJob* mutex = job(c, "A[] not (P1.cs1 && P2.cs2)");
    ASSERT_NE(mutex, nullptr);

    const size_t before = residentBytes();
    c->modelCheck(mutex);
    const size_t grown = residentBytes() - before;
    ASSERT_EQ(mutex->lastStatus(), AbstractJob::SATISFIED);
    // The list the search was told of.
    PassedWaitingList* const searchedList =
        stageCounts.searches.empty() ? nullptr : stageCounts.searches.back().list;
    ASSERT_NE(searchedList, nullptr);
    const int stored = searchedList->getNumberOfStates();
    ASSERT_EQ(stored, 25080);

    // Each stored state keeps at least four 32-bit handles (locations,
    // integers, metas, zone); each distinct zone is kept once, encoded; each
    // trace entry keeps its edge array and its predecessor.
    std::set<std::vector<int32_t>> zones;
    size_t zoneBytes = 0;
    GlobalState* block = c->allocate();
    std::unique_ptr<pipeline::Source<GlobalStateReference*>> states(searchedList->enumerate());
    ASSERT_NE(states, nullptr);
    int enumerated = 0;
    for (GlobalStateReference* reference = nullptr; states->tryGet(&reference); ++enumerated) {
        reference->writeTo(block);
        const UnpackedRegion* zone = block->getZone();
        const int32_t* cells = zone->getMatrix();
        if (zones.emplace(cells, cells + zone->getDimension() * zone->getDimension()).second)
            zoneBytes += encodedWords(zone) * sizeof(int32_t);
        reference->release(false);
    }
    c->deallocate(block);
    ASSERT_EQ(enumerated, stored);
    // Every stored state but the initial one was reached by a step.
    const size_t steps = static_cast<size_t>(stored) - 1;
    const size_t needed = static_cast<size_t>(stored) * 4 * sizeof(uint32_t) + zoneBytes +
        steps * (sizeof(ConstEdgeArray) + sizeof(int));

    const size_t held = c->getSearchBytes();
    EXPECT_GE(held, needed) << zones.size() << " distinct zones";
    // Slack for pages the search touched that another run may have found
    // resident already; counting an untouched pool whole (16 MiB) still fails.
    EXPECT_LE(held, grown + grown / 4 + (size_t{1} << 20));
}

} // namespace
