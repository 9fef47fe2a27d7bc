// State set of one convex hull per discrete part.
#pragma once
#include "base/Pointer.h"
#include "verifier/model/network/System.h"
#include "verifier/search/statesets/AbstractStateSet.h"
#include "verifier/search/statesets/RecordPool.h"

#include <memory>

// Keeps at most one state per discrete part (locations and integers;
// metas are not compared): its zone is the convex hull of every zone added
// for that part, an over-approximation. A record is the node head and a
// complete state block. A new zone that the stored one includes is
// covered; otherwise the stored zone is widened (to the new zone when
// that includes it, else to the hull of both) and the state that goes on
// carries the widened zone. lookup widens the zone of the state asked
// about to the hull when the zones overlap only in part. Costs play no
// part and REDUCE is ignored.
class ConvexHullStateSet : public AbstractStateSet
{
public:
    ConvexHullStateSet() = default;
    // Frees every record with its pool. Never throws.
    ~ConvexHullStateSet() override;

    // SYSTEM: the system and the record size of its states.
    void setProperty(const int* key, const void* value) override;
    void writeTo(Key key, GlobalState* s) const override;
    StateSet* clone() const override;
    size_t getBytesHeld() const override;

protected:
    Node* allocate(GlobalState* s) override;
    void deallocate(Node* node) override;
    int compare(Node* node, GlobalState* s) override;
    bool lookup(Node* node, GlobalState* s) const override;
    void markSaved(Node* node) override;
    bool isSaved(const Node* node) const override;

private:
    static GlobalState* stateOf(Node* node);
    static const GlobalState* stateOf(const Node* node);
    void configure(System* system);

    base::Pointer<System> system;
    std::unique_ptr<RecordPool> pool; // records of the system's state size
};

// A new empty ConvexHullStateSet, owned by the caller.
StateSet<const void*>* createConvexHullStateSet();
