// Function pointers as the const void* values of setProperty and back.
#pragma once

#include <cstring>
#include <type_traits>

namespace pipeline {

// The one place where a function pointer and an object pointer meet; both
// are one word here. Null maps to null.
template <class F>
requires std::is_function_v<std::remove_pointer_t<F>>
const void* functionToValue(F function)
{
    static_assert(sizeof(F) == sizeof(const void*));
    const void* value;
    std::memcpy(&value, &function, sizeof value);
    return value;
}

// value must come from functionToValue<F> (or be null).
template <class F>
requires std::is_function_v<std::remove_pointer_t<F>> F valueToFunction(const void* value)
{
    static_assert(sizeof(F) == sizeof(const void*));
    F function;
    std::memcpy(&function, &value, sizeof function);
    return function;
}

} // namespace pipeline
