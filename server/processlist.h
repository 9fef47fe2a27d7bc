#pragma once
// The process list that ends the replies of the model commands.

#include "modellang/system.h"

/// Writes, for each process of `system` in order, its name, its template's
/// name, each parameter with its argument (as a block), and "."; then one
/// more ".".
void writeProcessList(ORKA::TimedAutomataSystem& system);
