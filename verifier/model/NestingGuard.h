#pragma once
#include "verifier/model/exceptions.h"

// Bounds a recursion over an expression tree, whose depth model input
// drives: one guard per level, and a level beyond maxNesting throws
// RuntimeError "Expression is too deeply nested" instead of running the
// stack out. The command loop's stack holds maxNesting levels of every
// such walk.
class NestingGuard
{
public:
    static constexpr int maxNesting = 1000000;

    explicit NestingGuard(int& depth) : depth(depth)
    {
        if (++depth > maxNesting) {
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
