#pragma once
#include "base/FormattedException.h"

// The model checker's refusals, each a type of its own. Their messages are
// formatted printf-style as base::FormattedException formats them (at most
// 255 characters, always terminated); fixed messages are passed as the
// format itself, outside text only as an argument of "%s".

// A combination of model, property and options that cannot be verified.
struct SystemExceptionKind;
using SystemException = base::FormattedException<SystemExceptionKind>;

// Options that contradict each other.
struct InvalidOptionsExceptionKind;
using InvalidOptionsException = base::FormattedException<InvalidOptionsExceptionKind>;
