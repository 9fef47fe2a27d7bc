/*
 * Defines the constant texts that name the stages of the search pipeline.
 */
#include "verifier/search/filterNames.h"

// The header must stay included here: a const pointer at namespace scope has internal linkage
// unless an extern declaration comes first, and other sources would then fail to link. Literals
// live for the whole run, so the pointers may be kept.
const char* const NORMALISATION_FILTER = "normalisation-filter";
const char* const DIFFERENCE_NORMALISATION_FILTER = "difference-normalisation-filter";
const char* const LOCAL_NORMALISATION_FILTER = "local-normalisation-filter";
const char* const LU_LOCAL_NORMALISATION_FILTER = "lu-local-normalisation-filter";
const char* const DELAY_FILTER = "delay-filter";
const char* const DEALLOCATION_SINK = "deallocation-sink";
const char* const NEW_SUCCESSOR_FILTER = "new-successor-filter";
const char* const NEW_TRANSITION_FILTER = "new-transition-filter";
const char* const TRACESTORE_FILTER = "tracestore-filter";
const char* const PROGRESS_FILTER = "progress-filter";
const char* const SORTING_FILTER = "sorting-filter";
const char* const CLOCK_REDUCTION_FILTER = "clock-reduction-filter";
const char* const SUCCESSOR_FILTER = "successor-filter";
const char* const EXPLORED_STATE_FEED = "explored-state-feed";
