/*
 * Keeps one process-wide factory in a function-local static, built empty on first use, which the
 * setter, the getter and the reset share.
 */
#include "verifier/model/compiler/DeadlockAtomHook.h"

#include <utility>

namespace {

DeadlockAtomFactory& installed()
{
    static DeadlockAtomFactory factory;
    return factory;
}

} // namespace

void setDeadlockAtomFactory(DeadlockAtomFactory factory)
{
    installed() = std::move(factory);
}

const DeadlockAtomFactory& getDeadlockAtomFactory()
{
    return installed();
}

void resetDeadlockAtomFactory()
{
    installed() = nullptr;
}
