// A sink that hands each item to a function object.
#pragma once
#include "verifier/pipeline/Sink.h"

#include <cassert>
#include <utility>

namespace pipeline {

// F: callable with a T* and returning bool; its answer is the sink's.
template <class F, class T>
class FunctionToSinkAdapter : public Sink<T>
{
public:
    explicit FunctionToSinkAdapter(F function) : function(std::move(function)) { }

    bool tryPut(T* item) override { return function(item); }

private:
    F function;
};

// A member function bound to one object (not owned), as F above.
template <class C, class T>
class MemberFunction
{
public:
    MemberFunction(C* object, bool (C::*member)(T*)) : object(object), member(member)
    {
        assert(object != nullptr && member != nullptr);
    }
    bool operator()(T* item) const { return (object->*member)(item); }

private:
    C* object;
    bool (C::*member)(T*);
};

// A new sink that calls object->member(item); owned by the caller.
template <class C, class T>
FunctionToSinkAdapter<MemberFunction<C, T>, T>* newMemberSink(C* object, bool (C::*member)(T*))
{
    return new FunctionToSinkAdapter<MemberFunction<C, T>, T>(MemberFunction<C, T>(object, member));
}

} // namespace pipeline
