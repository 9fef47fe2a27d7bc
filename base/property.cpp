#include "base/property.h"

namespace base {

namespace {

// Aligned like the int the keys are typed as.
alignas(int) const char SIZE_TEXT[] = "base:SIZE";
alignas(int) const char FLAG_TEXT[] = "base:FLAG";
alignas(int) const char EXACT_RELATION_TEXT[] = "base:EXACT_RELATION";

} // namespace

const int* const SIZE = reinterpret_cast<const int*>(SIZE_TEXT);
const int* const FLAG = reinterpret_cast<const int*>(FLAG_TEXT);
const int* const EXACT_RELATION = reinterpret_cast<const int*>(EXACT_RELATION_TEXT);

} // namespace base
