// Root of every pipeline component: the configuration and start/stop calls.
#pragma once

namespace pipeline {

// A component that takes part in the broadcasts of a pipeline. The defaults
// do nothing, so a component reacts only to what it overrides.
//
// Protocol, as every owner runs it: wire (setSink), configure (setProperty
// once per key), prepare, items (tryPut / tryGet), unprepare, delete. A
// pipeline may be prepared, run and unprepared several times; a key that
// arrives again replaces its earlier value.
class Connectable
{
public:
    virtual ~Connectable() = default;

    // Called once the pipeline is wired and configured, before any item.
    virtual void prepare() { }
    // Called after the last item of a run.
    virtual void unprepare() { }
    // key: one of the globals of pipeline/keys.h, compared by address only;
    // an unknown key is ignored. value: of the key's own type, valid only
    // during the call; a receiver that needs it later copies it or takes
    // its own reference. Senders and receivers go through the typed keys
    // there (send, read), which name that type.
    virtual void setProperty(const int* key, const void* value)
    {
        (void)key;
        (void)value;
    }
};

} // namespace pipeline
