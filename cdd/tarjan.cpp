/*
 * Keeps a distance per clock and lowers it until each edge a -> b satisfies dist[b] <= dist[a] +
 * bound, or a cycle shows that this cannot be done. A push queues its source if the new edge is
 * violated; the test then drains the queue, scanning the edges of each clock taken out.
 * Improvements are recorded in a tree threaded in preorder, and a clock improved from within its
 * own subtree closes a negative cycle. The state must be initialised before the first push.
 */
#include "cdd/tarjan.h"

#include <cstddef>

namespace {

enum { PARENT = 0, NEXT = 1, PREV = 2, DEPTH = 3 };

inline int32_t& tree_at(cdd_tarjan* s, int c, int field)
{
    return s->tree[4 * c + field];
}

// At equal sums more strict bounds win, as < 3 is tighter than <= 3: {3, 1} beats {3, 0}.
inline bool better(const cdd_distance& x, const cdd_distance& y)
{
    return x.sum < y.sum || (x.sum == y.sum && x.strict > y.strict);
}

// The low bit is clear for a strict bound and the rest is the constant: raw 7 adds 3, raw 6 adds 3
// and one strict bound.
inline cdd_distance offer(const cdd_distance& d, int32_t raw)
{
    return {d.sum + (raw >> 1), d.strict + ((raw & 1) == 0 ? 1 : 0)};
}

inline bool queued(const cdd_tarjan* s, int c)
{
    return (s->inqueue[c >> 5] >> (c & 31)) & 1u;
}

// Appends before the head entry, which closes the ring. c must not be queued already, or its old
// neighbours would keep links to it.
void enqueue(cdd_tarjan* s, int c)
{
    int head = s->n;
    int last = s->queue[2 * head + 1];
    s->queue[2 * c] = head;
    s->queue[2 * c + 1] = last;
    s->queue[2 * last] = c;
    s->queue[2 * head + 1] = c;
    s->inqueue[c >> 5] |= 1u << (c & 31);
}

void dequeue(cdd_tarjan* s, int c)
{
    int next = s->queue[2 * c];
    int prev = s->queue[2 * c + 1];
    s->queue[2 * prev] = next;
    s->queue[2 * next + 1] = prev;
    s->inqueue[c >> 5] &= ~(1u << (c & 31));
}

// Links of the other entries may stay stale, since only the head and the bits decide what is
// queued.
void clear_queue(cdd_tarjan* s)
{
    int head = s->n;
    s->queue[2 * head] = head;
    s->queue[2 * head + 1] = head;
    for (int w = 0; w < (s->n + 31) / 32; ++w)
        s->inqueue[w] = 0;
}

void clear_tree(cdd_tarjan* s)
{
    for (int c = 0; c < s->n; ++c) {
        tree_at(s, c, PARENT) = -1;
        tree_at(s, c, NEXT) = -1;
        tree_at(s, c, PREV) = -1;
        tree_at(s, c, DEPTH) = 0;
    }
    tree_at(s, s->n, NEXT) = s->n;
    tree_at(s, s->n, PREV) = s->n;
}

// The thread is a ring through entry n, so a member has a successor of 0 or more and -1 marks
// absence.
inline bool in_tree(cdd_tarjan* s, int c)
{
    return tree_at(s, c, NEXT) >= 0;
}

void insert_after(cdd_tarjan* s, int pos, int c)
{
    int next = tree_at(s, pos, NEXT);
    tree_at(s, c, PREV) = pos;
    tree_at(s, c, NEXT) = next;
    tree_at(s, next, PREV) = c;
    tree_at(s, pos, NEXT) = c;
}

void unlink(cdd_tarjan* s, int c)
{
    int next = tree_at(s, c, NEXT);
    int prev = tree_at(s, c, PREV);
    tree_at(s, prev, NEXT) = next;
    tree_at(s, next, PREV) = prev;
    tree_at(s, c, NEXT) = -1;
    tree_at(s, c, PREV) = -1;
    tree_at(s, c, PARENT) = -1;
    tree_at(s, c, DEPTH) = 0;
}

// Takes g's subtree apart (g itself stays); false when b lies in it.
bool disassemble(cdd_tarjan* s, int g, int b)
{
    if (!in_tree(s, g))
        return true;
    int depth = tree_at(s, g, DEPTH);
    // In preorder the descendants of g are the run of deeper entries right after it: with g at
    // depth 1 followed by 2, 3, 2, 1, the first three go. The head is tested first because its
    // depth is not set.
    int c = tree_at(s, g, NEXT);
    while (c != s->n && tree_at(s, c, DEPTH) > depth) {
        if (c == b)
            return false;
        int next = tree_at(s, c, NEXT);
        unlink(s, c);
        // The distance of c came through the old value of g and will fall again once g is scanned,
        // so scanning c now would be wasted.
        if (queued(s, c))
            dequeue(s, c);
        c = next;
    }
    return true;
}

void requeue_violated(cdd_tarjan* s)
{
    // The test stopped in the middle of a scan, so the queue no longer names all violated sources
    // and is rebuilt. One violated edge is enough to queue a clock, as its scan covers all its
    // edges.
    clear_queue(s);
    int slots = s->n - 1;
    for (int a = 0; a < s->n; ++a) {
        const cdd_edge* e = s->edges + static_cast<std::size_t>(a) * slots;
        for (int k = 0; k < s->edgecnt[a]; ++k) {
            if (better(offer(s->dist[a], e[k].bound), s->dist[e[k].target])) {
                enqueue(s, a);
                break;
            }
        }
    }
}

} // namespace

void cdd_tarjan_init(cdd_tarjan* state, int n, cdd_distance* dist, int32_t* edgecnt,
                     cdd_edge* edges, int32_t* queue, uint32_t* inqueue, int32_t* tree)
{
    state->n = n;
    state->dist = dist;
    state->edgecnt = edgecnt;
    state->edges = edges;
    state->queue = queue;
    state->inqueue = inqueue;
    state->tree = tree;
    for (int c = 0; c < n; ++c) {
        dist[c] = {0, 0};
        edgecnt[c] = 0;
    }
    clear_queue(state);
    clear_tree(state);
}

void cdd_tarjan_push(cdd_tarjan* s, int a, int b, int32_t raw)
{
    // With n = 4 the second edge of clock 2 goes to slot 2 * 3 + 1 = 7.
    s->edges[static_cast<std::size_t>(a) * (s->n - 1) + s->edgecnt[a]] = {b, raw};
    s->edgecnt[a]++;
    if (!queued(s, a) && better(offer(s->dist[a], raw), s->dist[b]))
        enqueue(s, a);
}

// The clock may stay queued; that costs only a scan of its remaining edges.
void cdd_tarjan_pop(cdd_tarjan* s, int a)
{
    s->edgecnt[a]--;
}

int cdd_tarjan_consistent(cdd_tarjan* s)
{
    // The tree covers the improvements of one test only, while distances carry over.
    clear_tree(s);
    int head = s->n;
    int slots = s->n - 1;
    while (s->queue[2 * head] != head) {
        int b = s->queue[2 * head];
        dequeue(s, b);
        const cdd_edge* e = s->edges + static_cast<std::size_t>(b) * slots;
        for (int k = 0; k < s->edgecnt[b]; ++k) {
            int g = e[k].target;
            cdd_distance d = offer(s->dist[b], e[k].bound);
            if (!better(d, s->dist[g]))
                continue;
            s->dist[g] = d;
            if (!disassemble(s, g, b)) {
                requeue_violated(s);
                return 0;
            }
            if (in_tree(s, g))
                unlink(s, g);
            // A new root has depth 0 and goes to the end of the thread, so it does not split
            // another subtree's run.
            if (!in_tree(s, b))
                insert_after(s, tree_at(s, head, PREV), b); // a new root at the end
            // Directly after b and one level deeper, g becomes its first child and the preorder
            // holds.
            insert_after(s, b, g);
            tree_at(s, g, PARENT) = b;
            tree_at(s, g, DEPTH) = tree_at(s, b, DEPTH) + 1;
            if (!queued(s, g))
                enqueue(s, g);
        }
    }
    return 1;
}

void cdd_tarjan_memory::setup(cdd_tarjan* state, int n)
{
    std::size_t clocks = n > 0 ? static_cast<std::size_t>(n) : 0;
    // The size of dist_ stands for all the vectors, which only grow. The other branch serves n =
    // 0, where the head entries must still exist to be written.
    if (dist_.size() < clocks) {
        dist_.resize(clocks);
        edgecnt_.resize(clocks);
        edges_.resize(clocks * (clocks > 0 ? clocks - 1 : 0) + 1);
        queue_.resize(2 * (clocks + 1));
        inqueue_.resize((clocks + 31) / 32 + 1);
        tree_.resize(4 * (clocks + 1));
    } else if (queue_.empty()) {
        queue_.resize(2);
        tree_.resize(4);
        inqueue_.resize(1);
        edges_.resize(1);
    }
    // Pointers are set anew each time because resize may have moved the memory; an older state
    // over it must not be used after that.
    cdd_tarjan_init(state, n, dist_.data(), edgecnt_.data(), edges_.data(), queue_.data(),
                    inqueue_.data(), tree_.data());
}
