#pragma once
// The libFuzzer entry point every target of this folder defines; the
// replay main and libFuzzer's own main both call it once per input.

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

/// A target's input as a text; the readers stop at an embedded NUL, as
/// they do for a document the server receives.
inline std::string inputText(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}
