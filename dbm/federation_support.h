#pragma once

// Helpers shared by the federation operations: matrix cells, node lists and
// the factory's free list.

#include <cstring>

#include "dbm/dbmfederation.h"

namespace dbmf_detail {

inline int32_t& cell(int32_t* dbm, uint32_t dim, uint32_t i, uint32_t j)
{
    return dbm[i * dim + j];
}
inline int32_t cell(const int32_t* dbm, uint32_t dim, uint32_t i, uint32_t j)
{
    return dbm[i * dim + j];
}

inline void copyMatrix(int32_t* destination, const int32_t* source, uint32_t dim)
{
    std::memcpy(destination, source, sizeof(int32_t) * size_t(dim) * dim);
}

inline void giveBack(fedfactory_t* factory, fednode_t* node)
{
    node->next = factory->freeList;
    factory->freeList = node;
}

inline fednode_t* lastNode(fednode_t* list)
{
    while (list->next)
        list = list->next;
    return list;
}

// Puts the (possibly empty) list of pieces in front of *list.
inline void prepend(fednode_t** list, fednode_t* pieces)
{
    if (!pieces)
        return;
    lastNode(pieces)->next = *list;
    *list = pieces;
}

inline void emptyFederation(fed_t* fed, fedfactory_t* factory)
{
    dbmf_internDeallocateList(factory, fed->first);
    fed->first = nullptr;
}

// Removes, in list order, the members for which drop(member) holds.
template <typename Drop>
inline void removeMembers(fed_t* fed, fedfactory_t* factory, Drop drop)
{
    fednode_t** link = &fed->first;
    while (fednode_t* node = *link) {
        if (drop(node->dbm)) {
            *link = node->next;
            giveBack(factory, node);
        } else {
            link = &node->next;
        }
    }
}

// Keeps only the first member.
inline void keepFirst(fed_t* fed, fedfactory_t* factory)
{
    if (!fed->first)
        return;
    dbmf_internDeallocateList(factory, fed->first->next);
    fed->first->next = nullptr;
}

} // namespace dbmf_detail
