/*
 * Keeps one map from integer values to shared Constant objects, which lets literals bypass the
 * compiler.
 */
#include "verifier/model/compiler/ConstantCache.h"

#include <map>

#include "modellang/constants.h"
#include "verifier/model/code/Program.h"
#include "verifier/model/compiler/Compiler.h"

namespace {

std::map<int, base::Pointer<Expression>>& cache()
{
    static std::map<int, base::Pointer<Expression>> constants;
    return constants;
}

} // namespace

base::Pointer<Expression> constant(int v)
{
    // Indexing inserts a null pointer for a new value; `entry` refers to that slot, so the
    // assignment below fills the map itself.
    base::Pointer<Expression>& entry = cache()[v];
    if (!entry)
        entry = new Constant(v);
    return entry;
}

void resetConstantCache()
{
    cache().clear();
}

base::Pointer<Expression> compileValue(Compiler& compiler, ORKA::expression_t e)
{
    if (e.getKind() == ORKA::Constants::CONSTANT_VALUE)
        return constant(e.getValue());
    return compiler.compileValue(e);
}
