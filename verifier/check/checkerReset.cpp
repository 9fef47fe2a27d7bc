#include "verifier/check/checkerReset.h"

#include "verifier/check/CostFunctions.h"
#include "verifier/check/FirstPassExtrapolation.h"
#include "verifier/check/ListFactory.h"
#include "verifier/check/TavrinSystem.h"
#include "verifier/search/SearchReset.h"

void resetCheckerGlobals()
{
    // The factory may hold the last counted reference to a compiled
    // system; it goes before the registries that system was built over.
    ListFactory::reset();
    CostFunctions::reset();
    setFirstPassMode(FirstPassMode::normal);
    TavrinSystem::resetActive();
    resetSearchGlobals();
}
