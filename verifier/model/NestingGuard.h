#pragma once
#include "base/stackdepth.h"
#include "verifier/model/exceptions.h"

// Bounds a recursion over an expression tree, whose depth model input
// drives: one guard per level, and a level beyond maxNesting, or one that
// finds the thread's stack nearly used up, throws RuntimeError "Expression
// is too deeply nested" instead of running the stack out. How many levels
// fit depends on the stack of the thread that walks.
class NestingGuard
{
public:
    static constexpr int maxNesting = 1000000;

    explicit NestingGuard(int& depth) : depth(depth)
    {
        if (++depth > maxNesting || base::stackNearlyExhausted()) {
            --depth;
            throw RuntimeError("Expression is too deeply nested");
        }
    }
    ~NestingGuard() { --depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& depth;
};
