#pragma once
#include <cstdint>

namespace base {

// Base of every reference-counted object of the verifier. The count is a
// plain integer (no locking: the verifier is single-threaded) and is driven
// by base::Pointer; an object that nobody holds is deleted through remove().
class Object
{
public:
    Object() = default;
    // A copy is a new object: it starts unreferenced whatever the source had.
    Object(const Object&) : referenceCount(0) { }
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    // Deletes the object. Called by the holder that drops the last reference.
    virtual void remove() { delete this; }

    // Number of holders; 0 after construction.
    int32_t getReferenceCount() const { return referenceCount; }

    // Counting operations used by base::Pointer. decrementReference returns
    // the count it had before the decrement.
    void incrementReference() { ++referenceCount; }
    int32_t decrementReference() { return referenceCount--; }

private:
    int32_t referenceCount = 0;
};

} // namespace base
