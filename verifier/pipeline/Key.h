// A setProperty key together with the type of its value.
#pragma once

#include <type_traits>
#include <utility>

#include "verifier/pipeline/functionValue.h"

namespace pipeline {

// target->setProperty(key, value), or target.setProperty for an object;
// target may also be a smart pointer.
template <class Target>
void deliver(Target&& target, const int* key, const void* value)
{
    if constexpr (requires { target->setProperty(key, value); })
        target->setProperty(key, value);
    else
        std::forward<Target>(target).setProperty(key, value);
}

// Wraps one of the untyped keys of pipeline/keys.h, so that senders and
// receivers of the broadcast name the value's type in one place. T is an
// object pointer, or a function pointer (encoded through functionValue.h).
// send and read cost nothing over the untyped calls: the same setProperty
// on the same static type, with the same key and value.
template <class T>
struct Key
{
    static_assert(std::is_pointer_v<T>, "a key's value is a pointer");
    static constexpr bool isFunction = std::is_function_v<std::remove_pointer_t<T>>;

    // The untyped key, as setProperty receives it.
    const int* const& id;

    // Whether a received key is this one (by address, as every key).
    bool operator==(const int* key) const { return id == key; }

    // deliver(target, id, value), the value encoded.
    template <class Target>
    void send(Target&& target, T value) const
    {
        deliver(std::forward<Target>(target), id, encode(value));
    }

    // The value a receiver got with this key, as it was sent (null stays
    // null). Only meaningful for a value that came with this key.
    static T read(const void* value)
    {
        if constexpr (isFunction)
            return valueToFunction<T>(value);
        else
            return static_cast<T>(const_cast<void*>(value));
    }

private:
    static const void* encode(T value)
    {
        if constexpr (isFunction)
            return functionToValue(value);
        else
            return value;
    }
};

// A key that carries no value: setProperty receives null with it.
template <>
struct Key<void>
{
    const int* const& id;

    bool operator==(const int* key) const { return id == key; }

    template <class Target>
    void send(Target&& target) const
    {
        deliver(std::forward<Target>(target), id, nullptr);
    }
};

} // namespace pipeline
