#pragma once
#include "base/Object.h"
#include "base/Pointer.h"
#include "verifier/model/code/Expression.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/network/ModelVisitor.h"

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>

class ControlState;
class Process;
class PublicState;

// One compiled edge of a process. Every select unfolding of one model edge
// is an Edge of its own with the same process index and edge index.
class Edge : public base::Object, public ModelElement
{
public:
    // Texts empty, pointers null, process index -1, edge index 0, sets empty.
    Edge() = default;

    // Whether the integer guard (the compiled whole guard) is non-zero on
    // the state; no guard holds. A failed evaluation answers false and,
    // while warnings is set, writes "Cannot evaluate guard: " and the
    // message as one line to standard error. Guards do not change the
    // state.
    bool evalIntegerGuards(const PublicState* state) const;
    // Restricts the state's zone to the clock guard and answers whether it
    // can hold; no guard holds. Failures as for evalIntegerGuards.
    bool evalClockGuards(PublicState* state) const;
    // Runs the update on the state; nothing without one, nor for one that
    // changes nothing (it is then not evaluated). Exceptions pass.
    void resetAssigns(PublicState* state) const;
    // The signed channel id the synchronisation takes on the state
    // (+id sending, -id receiving), 0 without one. Exceptions pass.
    int evalSync(const PublicState* state) const
    {
        // Inline for the constant ones: every edge of the state's locations
        // is asked, most of them with a constant channel.
        if (syncConstant == 1)
            return syncValue;
        return evalSyncCode(state);
    }

    // "<process index> <edge index + 1>\n".
    void serialize(std::ostream& out) const;

    void accept(ModelVisitor& visitor) override { visitor.visitEdge(this); }

    void setGuard(const base::Pointer<Expression>& integerGuard,
                  const base::Pointer<TCTLExpression>& clockGuard, std::string text);
    void setSync(const base::Pointer<Expression>& sync, std::set<int> channels, std::string text);
    void setAssignment(const base::Pointer<Expression>& update, std::string text);
    // Keeps the written clocks; the read ones are not needed.
    void setClockUsage(const std::set<unsigned>& readClocks, std::set<unsigned> writtenClocks);
    void setVariableUsage(std::set<unsigned> readVariables, std::set<unsigned> writtenVariables);
    void setProcessObject(const Process* owner) { process = owner; }
    // Has the next evaluations work out anew whether the synchronisation
    // and the clock guard are constants: the model's declared constants,
    // once settled, are.
    void reconsiderConstants();

    const base::Pointer<Expression>& getIntegerGuard() const { return integerGuard; }
    const base::Pointer<TCTLExpression>& getClockGuard() const { return clockGuard; }
    const base::Pointer<Expression>& getSync() const { return sync; }
    const base::Pointer<Expression>& getUpdate() const { return update; }
    // Every signed channel id the synchronisation may take, ascending.
    const std::set<int>& getChannels() const { return channels; }
    const std::set<unsigned>& getWrittenClocks() const { return writtenClocks; }
    const Process* getProcess() const { return process; }

    std::string guardText;
    std::string syncText;
    std::string assignmentText;
    ControlState* source = nullptr;
    ControlState* target = nullptr;
    int32_t processIndex = -1;
    int32_t edgeIndex = 0; // position of the model edge in its template

private:
    const Process* process = nullptr; // not counted: the process owns the edge
    base::Pointer<Expression> sync;
    base::Pointer<TCTLExpression> clockGuard;
    base::Pointer<Expression> integerGuard;
    base::Pointer<Expression> update;
    std::set<int> channels;
    // The synchronisation's value when it is a constant, worked out at the
    // first evalSync after setSync.
    mutable int8_t syncConstant = -1; // -1 not known yet, 0 no, 1 yes
    mutable int32_t syncValue = 0;
    // Whether the update changes nothing (changesNothing, Program.h), worked
    // out at the first resetAssigns after setAssignment.
    mutable int8_t updateInert = -1; // -1 not known yet, 0 no, 1 yes
    // evalSync where the sync is not known to be constant: works that out
    // first, then gives the constant or runs the sync's code.
    int evalSyncCode(const PublicState* state) const;
    std::set<unsigned> writtenClocks;
    std::set<unsigned> readVariables;
    std::set<unsigned> writtenVariables;
};
