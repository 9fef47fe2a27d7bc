#pragma once
#include <cstddef>
#include <cstdint>

// The verifier's chained hash table. It is intrusive: entries are user
// records that begin with a Node, which the table links but never
// allocates, copies or frees. A node with hash h lies in bucket h >> shift
// (the top bits of the hash), so doubling splits each bucket in two without
// rehashing. Only the bucket arrays are allocated (at construction and at
// each doubling); nothing shrinks.
class HashTable
{
public:
    // The initialisers also let the first field of a derived record take
    // the four bytes after hash (a plain struct keeps them as padding).
    struct Node
    {
        Node* next = nullptr; // next node of the same bucket, null at the end
        uint32_t hash = 0;    // set by the user before insert, unchanged while linked
    };

    // 4096 buckets.
    HashTable() : HashTable(12) { }
    // 2^bits buckets, 1 <= bits <= 31.
    explicit HashTable(unsigned bits);
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;
    // Frees the bucket array only; the nodes belong to the users.
    ~HashTable();

    // Head of the chain in which a node with this hash lies (or belongs).
    Node* getBucket(uint32_t hash) const { return buckets[bucketOf(hash)]; }
    Node* const* getBuckets() const { return buckets; }
    uint32_t bucketOf(uint32_t hash) const { return hash >> shift; }
    size_t getBucketCount() const { return bucketCount; }
    unsigned getShift() const { return shift; }
    size_t getCount() const { return count; }

    // The first node from start on (start included, null allowed) whose
    // stored hash equals hash, or null. Users compare their own keys and go
    // on from the node's next for further nodes of the same hash.
    static Node* find(uint32_t hash, Node* start);
    static const Node* find(uint32_t hash, const Node* start);

    // Links the node at the front of its bucket (no duplicate check) and
    // doubles the table when the count exceeds twice the bucket count; a
    // table of 2^31 buckets does not grow further.
    void insert(Node* node);

    // Doubles the bucket count: bucket b splits into 2b and 2b + 1 by the
    // hash bit the new shift brings in; the order within a bucket reverses.
    // No change at 2^31 buckets.
    void resize();

    // node must be linked. Unlinks it and clears its next pointer.
    void remove(Node* node);

    // Empties every bucket; the nodes are not touched.
    void clear();
    // Detaches the chain of one bucket (bucket < getBucketCount()) and
    // returns its first node (null for an empty bucket).
    Node* clear(size_t bucket);

private:
    static constexpr unsigned maxBits = 31;

    Node** buckets;
    size_t bucketCount;
    size_t limit; // count above which the table doubles
    unsigned shift;
    size_t count;
};
