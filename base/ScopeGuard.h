#pragma once
#include <utility>

namespace base {

// Runs an action when its scope ends, however it ends, also while an
// exception unwinds: puts back a flag or a saved value, forgets what the
// scope lent out. The action runs at most once and must not throw (it may
// run during unwinding).
template <class Action>
class ScopeGuard
{
public:
    explicit ScopeGuard(Action action) : action(std::move(action)) { }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    ~ScopeGuard()
    {
        if (armed)
            action();
    }

    // The action will not run: for one needed only when the scope fails,
    // called once it succeeded.
    void dismiss() { armed = false; }

private:
    Action action;
    bool armed = true;
};

} // namespace base
