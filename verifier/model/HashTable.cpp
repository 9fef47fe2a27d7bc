/*
 * Nodes are pushed at the head of the bucket picked by the top bits of their hash, and find walks
 * on from there. insert calls resize once the count passes limit, and resize changes shift,
 * bucketCount and limit together, since bucketOf relies on shift matching the array.
 */
#include "verifier/model/HashTable.h"

#include <cassert>

HashTable::HashTable(unsigned bits)
{
    // At least one bit keeps shift at 31 or less; shifting a 32-bit hash by 32 would be undefined.
    assert(bits >= 1 && bits <= maxBits);
    bucketCount = size_t{1} << bits;
    limit = bucketCount * 2;
    shift = 32 - bits;
    count = 0;
    buckets = new Node*[bucketCount]();
}

HashTable::~HashTable()
{
    delete[] buckets;
}

HashTable::Node* HashTable::find(uint32_t hash, Node* start)
{
    while (start != nullptr && start->hash != hash)
        start = start->next;
    return start;
}

const HashTable::Node* HashTable::find(uint32_t hash, const Node* start)
{
    while (start != nullptr && start->hash != hash)
        start = start->next;
    return start;
}

void HashTable::insert(Node* node)
{
    Node** head = &buckets[bucketOf(node->hash)];
    node->next = *head;
    *head = node;
    if (++count > limit)
        resize();
}

void HashTable::resize()
{
    if (shift <= 32 - maxBits)
        return;
    const size_t oldCount = bucketCount;
    Node** old = buckets;
    --shift;
    bucketCount *= 2;
    limit *= 2;
    buckets = new Node*[bucketCount]();
    // From 12 bits, shift drops from 20 to 19, so bit 19 of the hash sends a node of bucket 5 to
    // 10 or 11.
    const uint32_t splitBit = uint32_t{1} << shift;
    for (size_t b = 0; b < oldCount; ++b) {
        Node* node = old[b];
        while (node != nullptr) {
            Node* next = node->next;
            Node** head = &buckets[2 * b + ((node->hash & splitBit) ? 1 : 0)];
            node->next = *head;
            *head = node;
            node = next;
        }
    }
    delete[] old;
}

void HashTable::remove(Node* node)
{
    // link addresses the pointer that leads to the node, so unlinking the head needs no special
    // case.
    Node** link = &buckets[bucketOf(node->hash)];
    while (*link != node) {
        assert(*link != nullptr && "node not in the table");
        link = &(*link)->next;
    }
    *link = node->next;
    node->next = nullptr;
    --count;
}

void HashTable::clear()
{
    for (size_t b = 0; b < bucketCount; ++b)
        buckets[b] = nullptr;
    count = 0;
}

HashTable::Node* HashTable::clear(size_t bucket)
{
    assert(bucket < bucketCount);
    Node* first = buckets[bucket];
    buckets[bucket] = nullptr;
    for (Node* node = first; node != nullptr; node = node->next)
        --count;
    return first;
}
