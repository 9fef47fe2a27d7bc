/*
 * Keeps one count on the held node: constructors take it, assignment moves it to the new node and
 * the destructor gives it back.
 */
#include "cdd/cppext.h"

#include "cdd/cddop.h"

cdd::cdd(node_* r) : root_(r)
{
    if (root_)
        cdd_ref(root_);
}

cdd::cdd(const cdd& other) : root_(other.root_)
{
    if (root_)
        cdd_ref(root_);
}

cdd::cdd(int* dbm, unsigned dim) : root_(cdd_from_dbm(dbm, dim))
{
    if (root_)
        cdd_ref(root_);
}

cdd::~cdd()
{
    if (root_ && cdd_running)
        cdd_rec_deref(root_);
}

cdd cdd::operator=(const cdd& other)
{
    return *this = other.root_;
}

cdd cdd::operator=(node_* r)
{
    if (r != root_) {
        // Take the new node before letting the old one go.
        if (r)
            cdd_ref(r);
        // The new node may hang below the old one and would otherwise die with it.
        if (root_ && cdd_running)
            cdd_rec_deref(root_);
        root_ = r;
    }
    return *this;
}
