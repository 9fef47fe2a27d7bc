/*
 * Defines the two global search flags and restores their start values.
 */
#include "verifier/model/VerificationOptions.h"

bool warnings = false;
int32_t spaceOpt = 1;

void resetSearchFlags()
{
    warnings = false;
    spaceOpt = 1;
}
