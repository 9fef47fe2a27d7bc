#include "verifier/pipeline/keys.h"

namespace pipeline {

// One array per key: distinct objects have distinct addresses, which no
// pooling of equal literals can merge. Aligned because the key is an int*.
#define PIPELINE_KEY(name)                                                                         \
    namespace {                                                                                    \
    alignas(int) constexpr char name##_TEXT[] = "old-zaltrone:" #name;                             \
    }                                                                                              \
    const int* const name = reinterpret_cast<const int*>(name##_TEXT);

PIPELINE_KEY(PRIORITYFUNCTION)
PIPELINE_KEY(RANDOMISE)
PIPELINE_KEY(PASSEDSIZE)
PIPELINE_KEY(REDUCE)
PIPELINE_KEY(SORT)
PIPELINE_KEY(REMAINING)
PIPELINE_KEY(PRUNING)
PIPELINE_KEY(SUPCOST)
PIPELINE_KEY(INFCOST)
PIPELINE_KEY(JOB)
PIPELINE_KEY(MINCOST)
PIPELINE_KEY(EXPRESSION)
PIPELINE_KEY(REUSE)
PIPELINE_KEY(SILENT)
PIPELINE_KEY(QUERY_EXPLORED)
PIPELINE_KEY(STOP)
PIPELINE_KEY(TRACESTORE)
PIPELINE_KEY(EXPRESSION_INFO)
PIPELINE_KEY(PWLIST)
PIPELINE_KEY(PWLISTFACTORY)
PIPELINE_KEY(PASSEDLIST)
PIPELINE_KEY(PASSEDLISTFACTORY)
PIPELINE_KEY(SYSTEM)

#undef PIPELINE_KEY

} // namespace pipeline
