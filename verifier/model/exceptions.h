#pragma once
#include "base/FormattedException.h"

// The verifier's three failures, each a type of its own. Their messages
// are formatted printf-style as base::FormattedException formats them: at
// most 255 characters, always terminated, longer text cut without a mark.
// A fixed message is passed as the format itself; text that comes from a
// model (expression texts hold '%' for modulo) must only ever be an
// argument of "%s".

// An internal error: an operation that is not implemented or a case the
// code holds to be impossible.
struct BugKind;
using Bug = base::FormattedException<BugKind>;

// A limit of the verifier or a misuse of a registry of the model.
struct RuntimeErrorKind;
using RuntimeError = base::FormattedException<RuntimeErrorKind>;

// Compiled code that fails on one particular state (division by zero, a
// value out of range, ...). The component that started the evaluation
// decides what the failure means.
struct CannotEvaluateExpressionKind;
using CannotEvaluateExpression = base::FormattedException<CannotEvaluateExpressionKind>;
