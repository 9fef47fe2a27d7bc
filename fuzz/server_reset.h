#pragma once
// Every process-wide table of the server, the verifier and the parser back
// to its start-up state, so that one input cannot steer the next.

void resetEverything();
