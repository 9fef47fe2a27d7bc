#pragma once

class Edge;
class GlobalState;

// One collected transition of a state: its edges in an array of its own
// and a priority. A plain value: copies share the array, which exactly one
// of them frees once with free().
class ActionTransition
{
public:
    // No edges, priority 0.
    ActionTransition() = default;
    ActionTransition(const ActionTransition&) = default;
    ActionTransition& operator=(const ActionTransition&) = default;
    // Priority 0; init(edges).
    explicit ActionTransition(const Edge** edges) { init(edges); }

    // A fresh copy of the null-terminated array (replacing, not freeing,
    // any array held before).
    void init(const Edge** edges);

    const Edge** getEdges() const { return edges; }
    int getPriority() const { return priority; }
    void setPriority(int value) { priority = value; }

    // Deletes the array, when there is one, and forgets it in this copy.
    void free();

    // Restricts the state's zone by the clock guard of each edge in order;
    // false at the first that fails or cannot be evaluated (the zone is
    // left tightened).
    bool isActive(GlobalState* state) const;

    // Higher priorities sort first.
    bool operator<(const ActionTransition& other) const { return other.priority < priority; }
    bool operator>(const ActionTransition& other) const { return priority < other.priority; }

private:
    const Edge** edges = nullptr;
    int priority = 0;
};
