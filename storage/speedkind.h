// The speed kind that chooses a store kind: 0, 1 or 2, trading speed for
// space (the most compact stores for 2).
#pragma once

namespace storage {

typedef unsigned speedkind_t;

} // namespace storage
