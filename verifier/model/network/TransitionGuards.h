#pragma once

class Edge;
class GlobalState;

// Restricts the state's zone to the clock guards of the edges of a
// null-terminated array, in order (Edge::evalClockGuards); false at the
// first that cannot hold. Under CheckedZoneArithmetic the range is judged
// on the zone with every guard applied (FinishedZoneRange), so neither the
// order of the conjuncts nor that of the edges changes the answer.
// Allocates nothing once warm.
bool evalTransitionClockGuards(GlobalState* state, const Edge* const* edges);
