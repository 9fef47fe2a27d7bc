#pragma once
// The error and warning records of a model check on the wire.

#include "modellang/error.h"

#include <vector>

/// Writes one record per entry, in list order, to std::cout: the line `kind`
/// ("error" or "warning"), the document path as a block, the four position
/// numbers separated by blanks, and the message as a block.
void writeErrors(const char* kind, const std::vector<ORKA::ErrorHandler::error_t>& list);
