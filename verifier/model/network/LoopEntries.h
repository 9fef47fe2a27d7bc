#pragma once
#include <cstdint>
#include <vector>

// The edge graph of one process, reduced to one cell per (source, target)
// pair: the strongest kind of the edges between them.
enum class CellKind : uint8_t {
    none = 0,
    sending = 1,   // some edge sends
    receiving = 2, // every edge receives
    internal = 3,  // some edge has no synchronisation, none sends
};

struct LocationCell
{
    uint32_t target;
    CellKind kind;
};

// Cells per source location, each row in ascending target order without
// repeated targets.
using CellRows = std::vector<std::vector<LocationCell>>;

// Folds one edge into a cell: sending wins over everything, internal over
// receiving, receiving only fills an empty cell.
CellKind combineCells(CellKind cell, CellKind edge);

// Builds the rows of `locations` locations from (source, target, kind)
// triples of the edges, in any order.
struct EdgeCell
{
    uint32_t source;
    uint32_t target;
    CellKind kind;
};
CellRows buildCellRows(uint32_t locations, std::vector<EdgeCell> edges);

// The loop-entry locations of a process: every cycle reachable from the
// initial location that is not receive-only (it has a sending step, or it
// has no receiving step) holds at least one. First the depth-first search
// marks the location at which it closes a cycle that holds no mark yet
// (unless the cycle is receive-only), and locations with a sending or
// internal self-loop; then cycles the search did not close (reached through
// a cross edge) get the location of theirs that the search reached first.
// Unreachable locations stay unmarked. Iterative: no recursion.
std::vector<bool> findLoopEntries(const CellRows& rows, uint32_t initial);
