// The debug build stops at the store call that breaks a stated contract.
#include "dbm/dbm.h"
#include "storage/ZoneStorage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using storage::ZoneStorage;

// Gives each store kind from 0 to 4 one live handle and one released handle, then makes calls that
// break the contract and expects an assertion to stop each one. Every call dies in a child
// process, so the parent's store survives to answer a last valid query.
TEST(ZoneStoreContracts, BrokenCallsStopInTheDebugBuild)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the checks are compiled out of the release build";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (unsigned kind = 0; kind <= 4; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        base::DataAllocator allocator;
        std::unique_ptr<ZoneStorage> store(ZoneStorage::newInstance(&allocator, false, kind));
        // A zone of dimension d takes d * d entries: 9 for 3, 16 for 4.
        std::vector<std::int32_t> zone(9), wider(16), emptied(9);
        dbm_init(zone.data(), 3);
        dbm_init(wider.data(), 4);
        dbm_init(emptied.data(), 3);
        emptied[0] = -1;
        const std::uint32_t handle = store->save(zone.data(), 3, 1);
        const std::uint32_t released = store->save(wider.data(), 4, 2);
        // This was the only reference to the handle, so using it later breaks the contract.
        store->deallocate(released);
        const std::pair<const char*, std::function<void()>> cases[] = {
            {"saving an empty zone", [&] { store->save(emptied.data(), 3, 3); }},
            {"relation in another dimension", [&] { store->relation(wider.data(), 4, handle); }},
            {"convex union in another dimension",
             [&] { store->convexUnion(wider.data(), 4, handle); }},
            {"a handle whose last reference is gone", [&] { store->getNbOfClocks(released); }},
            {"a handle no pool holds", [&] { store->getNbOfClocks(0x7f000000u); }},
        };
        for (const auto& [what, call] : cases) {
            // The threadsafe style runs the test again in a new process up to this statement, so
            // the setup above must give the same result each time.
            EXPECT_DEATH(call(), "Assertion") << what;
        }
        EXPECT_EQ(store->relation(zone.data(), 3, handle), EQUAL);
    }
}

} // namespace
