#pragma once
#include <cstddef>

class Edge;

// The label of one transition: a pointer to a null-terminated array of the
// edges that move together (sender first, then receivers by process). One
// pointer word; copies share the array. A default array is the null
// pointer; the empty array points at the static null word.
class ConstEdgeArray
{
public:
    ConstEdgeArray() = default;
    explicit ConstEdgeArray(const Edge* const* edges) : edges(edges) { }

    // The zero word the empty array points at.
    static const Edge* const null;
    static ConstEdgeArray empty() { return ConstEdgeArray(&null); }

    bool isNull() const { return edges == nullptr; }
    // Not null. Words up to and including the terminator (the empty array
    // has length 1).
    size_t length() const;
    // Both not null. Same words, or the same edges in the same order.
    bool equals(ConstEdgeArray other) const;
    // Not null. The stored copy of this sequence, one per distinct
    // sequence, valid for the rest of the run (until the intern table's
    // reset). The array itself may be reused as soon as this returns.
    ConstEdgeArray intern() const;

    const Edge* const* get() const { return edges; }
    const Edge* operator[](size_t k) const { return edges[k]; }

    // Identity of the words (interned arrays compare this way).
    friend bool operator==(ConstEdgeArray a, ConstEdgeArray b) { return a.edges == b.edges; }

private:
    // intern through the hash table alone.
    ConstEdgeArray internInTable() const;

    const Edge* const* edges = nullptr;
};

// The same word with write access to the array.
class EdgeArray
{
public:
    explicit EdgeArray(const Edge** edges) : edges(edges) { }

    // Copies the other array's words, terminator included; this array's
    // storage holds at least other.length() words.
    void assign(ConstEdgeArray other);

    const Edge** get() const { return edges; }
    const Edge*& operator[](size_t k) const { return edges[k]; }
    operator ConstEdgeArray() const { return ConstEdgeArray(edges); }

private:
    const Edge** edges;
};

// Frees every interned array and empties the table. Only for tests between
// cases: interned arrays are otherwise kept for the whole run.
void resetEdgeArrayInterning();
// Number of distinct arrays interned since start or the last reset.
size_t internedEdgeArrayCount();
