// The debug build stops at the call that breaks a stated contract.
#include "dbm/dbm.h"
#include "dbm/dbmfederation.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Matrix = std::vector<int32_t>;

// The vector starts out all zero, which is not a zone, since a diagonal cell has to be 1. dbm_init
// must therefore run before the matrix is handed on.
Matrix initZone(uint32_t dim)
{
    Matrix m(size_t(dim) * dim);
    dbm_init(m.data(), dim);
    return m;
}

TEST(ZoneContracts, BrokenCallsStopInTheDebugBuild)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the checks are compiled out of the release build";
#endif
    // In this style each death test starts the test binary anew and runs this test again up to the
    // dying statement, so the setup has to come out the same each time.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Matrix zone = initZone(3);
    Matrix emptied = initZone(3);
    emptied[0] = -1; // the empty mark
    fedfactory_t factory{nullptr, dbmf_nodeSize(3), 3};
    // The factory serves dimension 3, so this federation of dimension 4 breaks the contract even
    // though it is empty.
    fed_t otherDimension{nullptr, 4};
    // The calls are kept as lambdas so that each runs only inside the child process of
    // EXPECT_DEATH. The zones of the parent stay unchanged for the valid calls at the end.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"bound on a clock beyond the dimension", [&] { dbm_constrain1(zone.data(), 3, 3, 0, 1); }},
        {"reset of the reference clock", [&] { dbm_updateValue(zone.data(), 3, 0, 5); }},
        {"negative reset value", [&] { dbm_updateValue(zone.data(), 3, 1, -1); }},
        {"freeing the reference clock", [&] { dbm_freeClock(zone.data(), 3, 0); }},
        {"copy from a clock beyond the dimension", [&] { dbm_updateClock(zone.data(), 3, 1, 7); }},
        {"past of an empty zone", [&] { dbm_down(emptied.data(), 3); }},
        {"intersection with an empty zone",
         [&] { dbm_intersection(zone.data(), emptied.data(), 3); }},
        {"extrapolation of an empty zone",
         [&] {
             const int32_t max[3] = {0, 5, 5};
             dbm_extrapolateMaxBounds(emptied.data(), 3, max);
         }},
        {"federation of another dimension than its factory",
         [&] { dbmf_cleanUp(&otherDimension, &factory); }},
        {"federation bound beyond the dimension",
         [&] {
             fed_t fed{nullptr, 3};
             dbmf_constrain1(&fed, 0, 5, 1, &factory);
         }},
    };
    // The pattern is matched against the error output, so a child that dies without an assertion
    // message fails the case.
    for (const auto& [what, call] : cases) {
        EXPECT_DEATH(call(), "Assertion") << what;
    }
    // The same calls within their contracts run.
    dbm_updateValue(zone.data(), 3, 1, 5);
    // The update of clock 1 sets no upper bound on clock 2, so bounding it by 4 leaves the zone
    // non-empty.
    EXPECT_TRUE(dbm_constrain1(zone.data(), 3, 2, 0, dbm_bound2raw(4, false)));
    dbmf_clearFactory(&factory);
}

} // namespace
