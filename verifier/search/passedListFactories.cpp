/*
 * Creates the passed lists, each owned by the caller; the DBM and convex-hull lists differ only in
 * the set handed to SimplePassedList.
 */
#include "verifier/search/passedListFactories.h"

#include "verifier/search/BitStatePassedList.h"
#include "verifier/search/ConvexHullStateSet.h"
#include "verifier/search/SimplePassedList.h"
#include "verifier/search/StorageStateSet.h"

PassedList* createDBMPassedList() { return new SimplePassedList(createStorageStateSet()); }

PassedList* createConvexHullPassedList() { return new SimplePassedList(createConvexHullStateSet()); }

PassedList* createBitStatePassedList() { return new BitStatePassedList(); }
