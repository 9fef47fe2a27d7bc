#pragma once

// What the units of the package kernel share: the managers' life, the
// hashing scratch and the report hooks.

#include <cstdint>

#include "cdd/kernel.h"

namespace cdd_kernel {

// The hooks around collections and rehashes (null for none).
extern cdd_prehandler pregbc_handler;
extern cdd_gbchandler postgbc_handler;
extern cdd_prehandler prerehash_handler;
extern cdd_rehashhandler postrehash_handler;

// Scratch words for hashing the pairs of one node (2 per pair).
extern uint32_t* hashwords;

// A manager of nodes of nodesize bytes with tables for the current levels;
// null when memory ran out.
nodemanager_* new_manager(uint32_t nodesize, uint32_t (*hash)(const node_*));
void free_manager(nodemanager_* m);
uint32_t bdd_hash_func(const node_* n);
// Whether dead nodes make up more than a fifth of the manager's nodes.
bool dead_share_high(const nodemanager_* m);

} // namespace cdd_kernel
