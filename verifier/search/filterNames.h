// Names under which the search components ask the filter configuration for
// their stages. Static texts: the configuration keeps the pointers.
#pragma once

extern const char* const NORMALISATION_FILTER;            // "normalisation-filter"
extern const char* const DIFFERENCE_NORMALISATION_FILTER; // "difference-normalisation-filter"
extern const char* const LOCAL_NORMALISATION_FILTER;      // "local-normalisation-filter"
extern const char* const LU_LOCAL_NORMALISATION_FILTER;   // "lu-local-normalisation-filter"
extern const char* const DELAY_FILTER;                    // "delay-filter"
extern const char* const DEALLOCATION_SINK;               // "deallocation-sink"
extern const char* const NEW_SUCCESSOR_FILTER;            // "new-successor-filter"
extern const char* const NEW_TRANSITION_FILTER;           // "new-transition-filter"
extern const char* const TRACESTORE_FILTER;               // "tracestore-filter"
extern const char* const PROGRESS_FILTER;                 // "progress-filter"
extern const char* const SORTING_FILTER;                  // "sorting-filter"
extern const char* const CLOCK_REDUCTION_FILTER;          // "clock-reduction-filter"
extern const char* const SUCCESSOR_FILTER;                // "successor-filter"
extern const char* const EXPLORED_STATE_FEED;             // "explored-state-feed"
