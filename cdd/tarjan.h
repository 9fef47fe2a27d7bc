#pragma once

// Incremental consistency test of a set of clock difference constraints:
// Bellman-Ford-Moore with a FIFO queue and Tarjan's detection of negative
// cycles by subtree disassembly. Edges are pushed and popped as a stack per
// source clock while a diagram is walked; distances persist between tests
// and only ever improve, so each test scans only from the clocks whose
// edges changed.

#include <cstdint>
#include <vector>

// Best path value of a clock: the sum of bound constants, then the number
// of strict bounds (more is better). 64-bit, since the values only fall
// during one walk.
struct cdd_distance
{
    int64_t sum;
    int64_t strict;
};

// Edge a -> target with raw bound: x_a - x_target within the bound.
struct cdd_edge
{
    int32_t target;
    int32_t bound;
};

// The state over caller-provided memory for n clocks:
// dist n entries, edgecnt n, edges n * (n - 1) (slots a * (n - 1) onwards
// for clock a), queue 2 * (n + 1) (next and previous of a doubly linked
// FIFO, entry n its head), inqueue (n + 31) / 32 words, tree 4 * (n + 1)
// (parent, preorder successor, preorder predecessor and depth of the
// shortest-path tree, entry n the head of the preorder thread).
struct cdd_tarjan
{
    int n;
    cdd_distance* dist;
    int32_t* edgecnt;
    cdd_edge* edges;
    int32_t* queue;
    uint32_t* inqueue;
    int32_t* tree;
};

// Empties the state: no edges, all distances 0, nothing queued.
void cdd_tarjan_init(cdd_tarjan* state, int n, cdd_distance* dist, int32_t* edgecnt,
                     cdd_edge* edges, int32_t* queue, uint32_t* inqueue, int32_t* tree);

// Adds the edge a -> b (a != b, both below n; at most n - 1 edges of a at a
// time, as a walk that adds one bound per clock pair has).
void cdd_tarjan_push(cdd_tarjan* state, int a, int b, int32_t raw);

// Removes the edge of a added last. Distances stay as they are.
void cdd_tarjan_pop(cdd_tarjan* state, int a);

// 1 when the present edges admit a solution over the reals, 0 when they
// hold a negative cycle. After 0 the clocks whose edges do not hold under
// the present distances are queued again for the next test.
int cdd_tarjan_consistent(cdd_tarjan* state);

// Heap memory for a state; kept between walks so that a walk allocates
// nothing once the memory has reached the package's number of clocks.
class cdd_tarjan_memory
{
public:
    // Sizes the memory for n clocks and initialises state over it.
    void setup(cdd_tarjan* state, int n);

private:
    std::vector<cdd_distance> dist_;
    std::vector<int32_t> edgecnt_;
    std::vector<cdd_edge> edges_;
    std::vector<int32_t> queue_;
    std::vector<uint32_t> inqueue_;
    std::vector<int32_t> tree_;
};
