// Keys of the setProperty broadcast.
#pragma once

#include "verifier/pipeline/Key.h"

class AbstractJob;
class GlobalState;
class NormalisationInfo;
class PassedList;
class PassedWaitingList;
class System;
class TCTLExpression;
class TraceStore;

namespace pipeline {

// Each key points at a text of its own, "old-zaltrone:" and the key's name,
// and is compared by address only: an equal text elsewhere is not the key.
// Fixed at load time: usable from static initialisers too. The value's type
// belongs to the key: the typed keys below write it once for the senders
// and the receivers.
extern const int* const PRIORITYFUNCTION;
extern const int* const RANDOMISE;
extern const int* const PASSEDSIZE;
extern const int* const REDUCE;
extern const int* const SORT;
extern const int* const REMAINING;
extern const int* const PRUNING;
extern const int* const SUPCOST;
extern const int* const INFCOST;
extern const int* const JOB;
extern const int* const MINCOST;
extern const int* const EXPRESSION;
extern const int* const REUSE;
extern const int* const SILENT;
extern const int* const QUERY_EXPLORED;
extern const int* const STOP;
extern const int* const TRACESTORE;
extern const int* const EXPRESSION_INFO;
extern const int* const PWLIST;
extern const int* const PWLISTFACTORY;
extern const int* const PASSEDLIST;
extern const int* const PASSEDLISTFACTORY;
extern const int* const SYSTEM;

// The priority function of the priority order.
inline constexpr Key<int (*)(const GlobalState*)> PRIORITYFUNCTION_KEY{PRIORITYFUNCTION};
// Any pointer; non-null means true.
inline constexpr Key<const void*> RANDOMISE_KEY{RANDOMISE};
// Bits of a bit-state table.
inline constexpr Key<const int*> PASSEDSIZE_KEY{PASSEDSIZE};
// Whether a state set keeps its states reduced.
inline constexpr Key<const bool*> REDUCE_KEY{REDUCE};
inline constexpr Key<void> SORT_KEY{SORT};
inline constexpr Key<void> REMAINING_KEY{REMAINING};
// Cost bound of a state for pruning, or null.
inline constexpr Key<int (*)(const GlobalState*)> PRUNING_KEY{PRUNING};
// Always null.
inline constexpr Key<int (*)(const GlobalState*)> SUPCOST_KEY{SUPCOST};
// Cost of a state, or null.
inline constexpr Key<int (*)(const GlobalState*)> INFCOST_KEY{INFCOST};
// The job in progress, or null.
inline constexpr Key<AbstractJob*> JOB_KEY{JOB};
// Best cost so far (0x3fffffff before any).
inline constexpr Key<const int*> MINCOST_KEY{MINCOST};
// The condition looked for.
inline constexpr Key<TCTLExpression*> EXPRESSION_KEY{EXPRESSION};
// Continue from the previous search.
inline constexpr Key<const bool*> REUSE_KEY{REUSE};
// No progress reporting.
inline constexpr Key<const bool*> SILENT_KEY{SILENT};
// The property is tested on each state as the search explores it, not as
// the list takes it as new: once per explored state, none on a state that
// a larger one replaces first; a goal may then be met later.
inline constexpr Key<const bool*> QUERY_EXPLORED_KEY{QUERY_EXPLORED};
// Stop the search: sent with a bool at true, whose value no receiver reads.
inline constexpr Key<const bool*> STOP_KEY{STOP};
// The trace store, null for no trace.
inline constexpr Key<TraceStore*> TRACESTORE_KEY{TRACESTORE};
// Clock bounds of the property.
inline constexpr Key<const NormalisationInfo*> EXPRESSION_INFO_KEY{EXPRESSION_INFO};
inline constexpr Key<PassedWaitingList*> PWLIST_KEY{PWLIST};
inline constexpr Key<PassedWaitingList* (*)()> PWLISTFACTORY_KEY{PWLISTFACTORY};
inline constexpr Key<PassedList*> PASSEDLIST_KEY{PASSEDLIST};
inline constexpr Key<PassedList* (*)()> PASSEDLISTFACTORY_KEY{PASSEDLISTFACTORY};
// Receivers take a counted reference.
inline constexpr Key<System*> SYSTEM_KEY{SYSTEM};

} // namespace pipeline
