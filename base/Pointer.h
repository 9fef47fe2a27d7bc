#pragma once
#include "base/Object.h"

namespace base {

// Counted pointer to an object derived from base::Object, or null.
// Taking an object adds one to its count; dropping it subtracts one and
// calls remove() when the count was 1. Assignment counts the new object up
// before the old one down, so assigning an object to the pointer that holds
// it never deletes it.
template <class T>
class Pointer
{
public:
    Pointer() = default;
    Pointer(T* object) : target(object) { take(target); }
    Pointer(const Pointer& other) : target(other.target) { take(target); }
    template <class U>
    Pointer(const Pointer<U>& other) : target(other.get())
    {
        take(target);
    }
    ~Pointer() { drop(target); }

    Pointer& operator=(const Pointer& other) { return assign(other.target); }
    template <class U>
    Pointer& operator=(const Pointer<U>& other)
    {
        return assign(other.get());
    }
    Pointer& operator=(T* object) { return assign(object); }

    T* get() const { return target; }
    T* operator->() const { return target; }
    T& operator*() const { return *target; }
    explicit operator bool() const { return target != nullptr; }

    template <class U>
    bool operator==(const Pointer<U>& other) const
    {
        return target == other.get();
    }
    bool operator==(const T* object) const { return target == object; }

private:
    static void take(T* object)
    {
        if (object)
            object->incrementReference();
    }
    static void drop(T* object)
    {
        if (object && object->decrementReference() == 1)
            object->remove();
    }
    Pointer& assign(T* object)
    {
        take(object);
        drop(target);
        target = object;
        return *this;
    }

    T* target = nullptr;
};

} // namespace base
