/*
 * Builds the error for a run that exceeds its step budget, naming the function whose body holds
 * the address when functionAt finds one.
 */
#include "verifier/model/code/StepCredit.h"

#include <string>

#include "verifier/model/exceptions.h"

void StepCredit::refuseNonTermination(const Program& program, int at)
{
    const unsigned long long budget = program.getStepBudget();
    if (const std::string* name = program.functionAt(at))
        throw RuntimeError("Function %s did not terminate within %llu steps", name->c_str(),
                           budget);
    throw RuntimeError("Evaluation did not terminate within %llu steps", budget);
}
