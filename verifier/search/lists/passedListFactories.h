// The passed lists the list factory chooses from by representation.
#pragma once
#include "verifier/search/lists/PassedList.h"

// Each returns a new list owned by the caller. The DBM list keeps its
// states in a StorageStateSet, the convex-hull list in a
// ConvexHullStateSet; the bit-state list keeps bits only.
PassedList* createDBMPassedList();
PassedList* createConvexHullPassedList();
PassedList* createBitStatePassedList();
