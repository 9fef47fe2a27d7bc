#pragma once
// The verification command.

class Job;

/// "modelCheck": builds the model checker when there is none, reads the
/// property text up to its end line, parses it with a property builder of
/// the active model and checks the one property it must hold. Reply: "ok",
/// the verdict letter (T, F, M), then the trace or the line "-1 0 ".
/// Nothing is written before "ok": a property error throws InputError
/// with its first message, zero or several properties ProtocolError "Can
/// only handle one property at a time", an early end of input ProtocolError
/// "Protocol violation when receiving property"; the checker's fatal
/// conditions come as ProtocolError through the job. A status other than a
/// verdict throws Bug "Internal error" after "ok". When building the checker
/// runs out of memory, the property text is still read before std::bad_alloc
/// passes on.
void processModelCheck();

/// Writes the job's trace (tail, then cycle) replayed from the start state
/// `serverState.traceStart` towards the state the search looked for: the step counts of
/// the whole trace and of its cycle, the first state, each step's edges and
/// state, ".". States are written minimal whatever the zone format. The
/// job holds a tail. Nothing is written when no trace can be given: an
/// empty start zone, or a liveness trace that is no witness from this
/// start, throws TraceNotReplayed; a replay that does not reach the goal
/// passes on the replay's Bug of the same message, "Goal state does not
/// satisfy property".
void serializeTrace(Job* job);
