// Property keys of the base library.
#pragma once

namespace base {

// A key is the address of a text of its own; receivers compare the pointer,
// never the text, so no two keys are equal.
extern const int* const SIZE;           // "base:SIZE"
extern const int* const FLAG;           // "base:FLAG"
extern const int* const EXACT_RELATION; // "base:EXACT_RELATION"; value: bool*

} // namespace base
