#pragma once
#include "cdd/kernel.h"
#include "verifier/model/exceptions.h"

// The result of a diagram operation, which is null only when the package
// could not make a node of that many intervals. Such a result is never read
// as a diagram: the request fails with RuntimeError naming the cause.
inline node_* checkedDiagram(node_* result)
{
    if (result == nullptr)
        throw RuntimeError("Clock difference diagram needs a node of more than %d intervals",
                           cdd_maxcddsize);
    return result;
}
