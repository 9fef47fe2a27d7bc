#pragma once
#include "base/Pointer.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/transitions/Transition.h"

// Lets time pass from each new state of a liveness search only as far as a
// convex condition keeps holding. The state is cut to the condition; when it
// may delay (no urgent location, no committed one, no urgent
// synchronisation enabled, asked in this order) its zone loses its upper
// bounds and is cut to the condition again; then the invariants are applied.
// Key: EXPRESSION (TCTLExpression*, counted; exact on one zone).
class ConvexDelayFilter : public pipeline::AbstractFilter<Transition, Transition>
{
public:
    void setProperty(const int* key, const void* value) override;
    // Takes the state over: forwards it and answers what the sink answers,
    // or releases it and answers false when the condition or the invariants
    // fail. Exceptions of the condition pass through after the release.
    bool tryPut(Transition* item) override;

private:
    base::Pointer<TCTLExpression> condition;
};

// A new ConvexDelayFilter, owned by the caller.
pipeline::Connectable* createConvexDelayFilter();
