// A filter built of parts that it owns.
#pragma once
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/pipeline/ConnectableCollection.h"

namespace pipeline {

// Creates its parts in its constructor and adds each to `parts` at once; it
// wires them itself, at the latest in prepare, and keeps the sink given to
// setSink for the part that feeds its output. prepare, unprepare and every
// key reach the parts newest first. A compound that must react to a key
// before or after its parts overrides setProperty and calls
// parts.setProperty itself. Deleting the compound deletes every part once;
// the sinks outside it are not touched.
template <class I, class O>
class CompoundFilter : public AbstractFilter<I, O>
{
public:
    void prepare() override { parts.prepare(); }
    void unprepare() override { parts.unprepare(); }
    void setProperty(const int* key, const void* value) override { parts.setProperty(key, value); }

protected:
    ConnectableCollection parts;
};

} // namespace pipeline
