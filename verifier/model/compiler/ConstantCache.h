#pragma once
#include "base/Pointer.h"
#include "modellang/expression.h"
#include "verifier/model/code/Expression.h"

class Compiler;

// The shared Constant of value v: created on first request and handed to
// every later caller, for every model, until resetConstantCache.
base::Pointer<Expression> constant(int v);

// Empties the cache; later requests create new Constants.
void resetConstantCache();

// A literal gives its shared constant (no bytecode); any other expression
// the compiler's code for its value.
base::Pointer<Expression> compileValue(Compiler& compiler, ORKA::expression_t e);
