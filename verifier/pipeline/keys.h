// Keys of the setProperty broadcast.
#pragma once

namespace pipeline {

// Each key points at a text of its own, "old-zaltrone:" and the key's name,
// and is compared by address only: an equal text elsewhere is not the key.
// The value's type belongs to the key; function values travel through
// pipeline/functionValue.h. Fixed at load time: usable from static
// initialisers too.
extern const int* const STATISTICS;         // statistics record of the model checker
extern const int* const PRIORITYFUNCTION;   // priority function of the priority order
extern const int* const RANDOMISE;          // any pointer; non-null means true
extern const int* const PASSEDSIZE;         // int*: bits of a bit-state table
extern const int* const REDUCE;             // bool*: state set keeps states reduced
extern const int* const SORT;               // no value, no reader
extern const int* const REMAINING;          // no value, no reader
extern const int* const PRUNING;            // int (*)(const GlobalState*) or null
extern const int* const SUPCOST;            // int (*)(const GlobalState*), always null
extern const int* const INFCOST;            // int (*)(const GlobalState*) or null
extern const int* const JOB;                // AbstractJob*: the job in progress
extern const int* const MINCOST;            // int*: best cost so far (0x3fffffff before any)
extern const int* const EXPRESSION;         // TCTLExpression*: the condition looked for
extern const int* const REUSE;              // bool*: continue from the previous search
extern const int* const SILENT;             // bool*: no progress reporting
extern const int* const STOP;               // bool* at true; the value is ignored
extern const int* const TRACESTORE;         // TraceStore*, null for no trace
extern const int* const EXPRESSION_INFO;    // NormalisationInfo*: bounds of the property
extern const int* const PWLIST;             // PassedWaitingList*
extern const int* const PWLISTFACTORY;      // PassedWaitingList* (*)()
extern const int* const PASSEDLIST;         // PassedList*
extern const int* const PASSEDLISTFACTORY;  // PassedList* (*)()
extern const int* const SYSTEM;             // System*: receivers take a counted reference

} // namespace pipeline
