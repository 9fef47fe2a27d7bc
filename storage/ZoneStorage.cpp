/*
 * Maps kind numbers to concrete stores and to their descriptions, and speed settings to kinds. The
 * cases of newInstance and the order of DESCRIPTIONS must agree, since both go by the same kind
 * number.
 */
#include "storage/ZoneStorage.h"

#include "storage/DBMStorage.h"
#include "storage/MinDBMStorage.h"
#include "storage/SimpleDBMStorage.h"

namespace storage {

namespace {

constexpr unsigned KIND_COUNT = 5;
constexpr unsigned KIND_BY_SPEED[] = {0, 1, 4};
const char* const DESCRIPTIONS[KIND_COUNT] = {
    "Simple DBM copy",
    "DBM copy without diagonal",
    "DBM copy on int16 without diagonal",
    "DBM minimal graph reduction",
    "DBM minimal graph reduction on int16",
};

} // namespace

void ZoneStorage::setProperty(const int*, const void*) { }

ZoneStorage* ZoneStorage::newInstance(base::DataAllocator* allocator, bool growEarly, unsigned kind)
{
    switch (kind) {
    case 0: return new SimpleDBMStorage(allocator, growEarly);
    case 1: return new DBMStorage(allocator, growEarly, false);
    case 2: return new DBMStorage(allocator, growEarly, true);
    case 3: return new MinDBMStorage(allocator, growEarly, false);
    case 4: return new MinDBMStorage(allocator, growEarly, true);
    // The recursion ends after one step: getKind(1) is 1, which has its own case.
    default: return newInstance(allocator, growEarly, getKind(1));
    }
}

const char* ZoneStorage::description(unsigned kind)
{
    // Kind 7, for example, gets the text of kind 1.
    return DESCRIPTIONS[kind < KIND_COUNT ? kind : getKind(1)];
}

unsigned ZoneStorage::getKind(speedkind_t speed)
{
    return KIND_BY_SPEED[speed];
}

} // namespace storage
