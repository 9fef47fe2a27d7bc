/*
 * Pairs each kind of passed list with its storage: two are a SimplePassedList that takes over a
 * new set, and the bit-state list is built without one.
 */
#include "verifier/search/lists/passedListFactories.h"

#include "verifier/search/lists/BitStatePassedList.h"
#include "verifier/search/lists/SimplePassedList.h"
#include "verifier/search/statesets/ConvexHullStateSet.h"
#include "verifier/search/statesets/StorageStateSet.h"

PassedList* createDBMPassedList()
{
    return new SimplePassedList(createStorageStateSet());
}

PassedList* createConvexHullPassedList()
{
    return new SimplePassedList(createConvexHullStateSet());
}

PassedList* createBitStatePassedList()
{
    return new BitStatePassedList();
}
