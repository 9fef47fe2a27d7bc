#pragma once

// The counted handle through which clients hold a diagram: one node
// reference, on which the handle holds one count. Two handles denote the
// same diagram exactly when their references are equal.

#include "cdd/kernel.h"

class cdd
{
public:
    // Takes one reference on the node; null is held without counting.
    cdd(node_* r);
    cdd(const cdd& other);
    // The diagram of a closed, non-empty zone (cdd_from_dbm).
    cdd(int* dbm, unsigned dim);
    // Gives the reference back; nothing for null or a stopped package.
    ~cdd();

    // When the node differs from the held one, the held one is released and
    // the new one referenced. Either way the result is a new handle sharing
    // the node.
    cdd operator=(const cdd& other);
    cdd operator=(node_* r);

    // The node reference, for the operations.
    node_* handle() const { return root_; }
    operator node_*() const { return root_; }

private:
    node_* root_;
};
