#include "verifier/check/checkerReset.h"

#include "verifier/check/CostFunctions.h"
#include "verifier/check/ListFactory.h"

void resetCheckerGlobals()
{
    ListFactory::reset();
    CostFunctions::reset();
}
