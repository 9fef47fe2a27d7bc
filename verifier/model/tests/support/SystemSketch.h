#pragma once
// Small compiled systems written in code, for the tests of the compiled
// model and of the engine: registers clocks, variables and channels in the
// global registries as it is told, then builds and constructs the System.
// The caller resets the verifier's globals before and after.
#include "base/Pointer.h"
#include "verifier/model/code/Expression.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/network/System.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

// An expression computed by a function of the state.
class FunctionExpression : public Expression
{
public:
    explicit FunctionExpression(std::function<int(PublicState*)> function)
        : function(std::move(function))
    { }
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState* state) const override { return function(state); }

private:
    std::function<int(PublicState*)> function;
};

namespace sketch {

base::Pointer<Expression> constant(int value);
base::Pointer<Expression> function(std::function<int(PublicState*)> f);
// Integer variable `index` equals value (1) or not (0).
base::Pointer<Expression> integerEquals(int index, int value);
// Integer variable `index` := value; yields value.
base::Pointer<Expression> assign(int index, int value);
// Clock := value; yields 0.
base::Pointer<Expression> clockReset(int clock, int value);
// Throws CannotEvaluateExpression with the message.
base::Pointer<Expression> failing(const std::string& message);

// x_i - x_j < c (strict) or <= c.
base::Pointer<TCTLExpression> clockBound(uint32_t i, uint32_t j, int c, bool strict);
// A clock-free condition over an expression.
base::Pointer<TCTLExpression> condition(const base::Pointer<Expression>& expression);
// Holds everywhere.
base::Pointer<TCTLExpression> alwaysTrue();

} // namespace sketch

class SystemSketch
{
public:
    struct EdgeSketch
    {
        EdgeSketch& guard(const base::Pointer<Expression>& integerGuard);
        EdgeSketch& clockGuard(const base::Pointer<TCTLExpression>& guard);
        // Synchronisation on a fixed channel id: +id sending, -id receiving.
        EdgeSketch& send(int channel);
        EdgeSketch& receive(int channel);
        EdgeSketch& sync(const base::Pointer<Expression>& expression, std::set<int> channels);
        EdgeSketch& update(const base::Pointer<Expression>& expression,
                           std::set<unsigned> writtenClocks = {});

        int process, from, to;
        int edgeIndex; // the model edge it unfolds: its position in the process
        base::Pointer<Expression> integerGuard, syncExpression, updateExpression;
        base::Pointer<TCTLExpression> clockGuardExpression;
        std::set<int> channels;
        std::set<unsigned> writtenClocks;
    };

    // Registers the reference clock "t(0)".
    SystemSketch();

    int clock(const std::string& name);
    int integer(const std::string& name, int min, int max, int init = 0);
    int meta(const std::string& name, int min, int max, int init = 0);
    int channel(const std::string& name, bool urgent = false, bool broadcast = false);

    // A new process; its first location is its initial one unless told.
    int process(const std::string& name);
    // A location of the process (local index returned); no invariant means
    // one that always holds.
    int location(int process, const std::string& name, bool committed = false, bool urgent = false,
                 const base::Pointer<TCTLExpression>& invariant = {});
    void initial(int process, int location);
    // A new edge; the reference stays valid until the next edge().
    EdgeSketch& edge(int process, int from, int to);
    void initialisation(const base::Pointer<Expression>& expression);

    // The compiled system: processes, locations and edges as described,
    // constructed (buildProcess done).
    base::Pointer<System> build() const;

private:
    struct LocationSketch
    {
        std::string name;
        bool committed, urgent;
        base::Pointer<TCTLExpression> invariant;
    };
    struct ProcessSketch
    {
        std::string name;
        std::vector<LocationSketch> locations;
        int initial = 0;
        int edgeCount = 0;
    };

    std::vector<ProcessSketch> processes;
    std::vector<EdgeSketch> edges;
    base::Pointer<Expression> initialiser;
};
