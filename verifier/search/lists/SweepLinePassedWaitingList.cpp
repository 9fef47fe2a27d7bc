/*
 * Sorts states into frontiers by progress value and searches them in that order. tryPut finds or
 * inserts the frontier of a state and queues its key there; get drains the frontier at current,
 * clears its set and moves on, and tryGet starts another sweep when the end is reached. The
 * iterator current is shared by all of these and by the reference, which finds its state through
 * current and currentKey, so a reference must be released before the next tryGet.
 */
#include "verifier/search/lists/SweepLinePassedWaitingList.h"

#include "verifier/model/exceptions.h"
#include "verifier/search/lists/ProgressExpression.h"
#include "verifier/search/lists/passedWaitingListFactories.h"
#include "verifier/search/statesets/ConvexHullStateSet.h"
#include "verifier/search/statesets/DBMStateSet.h"

#include <iostream>
#include <iterator>

SweepLinePassedWaitingList::SweepLinePassedWaitingList(
    KeyOrder* order, StateSet<Key>* set, const std::list<System::ProgressMeasure>& measures)
    : prototypeOrder(order), prototypeSet(set), reference(*this)
{
    for (const System::ProgressMeasure& measure : measures)
        progress.push_back(ProgressExpression::convert(measure));
    // Comes after the loop because the sentinel's value is built from the progress expressions.
    clear();
}

SweepLinePassedWaitingList::~SweepLinePassedWaitingList()
{
    try {
        eraseFrontiers();
    } catch (...) {
        // Only running out of memory for a free list gets here; the sets
        // go with their memory next.
    }
}

SweepLinePassedWaitingList::Frontier
SweepLinePassedWaitingList::makeFrontier(const ProgressValue& value) const
{
    // The clones are not prepared here; clear and tryPut do that once the frontier is in the list.
    return Frontier{value, std::unique_ptr<KeyOrder>(prototypeOrder->clone()),
                    std::unique_ptr<StateSet<Key>>(prototypeSet->clone())};
}

void SweepLinePassedWaitingList::eraseFrontiers()
{
    while (!frontiers.empty()) {
        Frontier& f = frontiers.front();
        Key key = nullptr;
        // Waiting keys hold locks in this frontier's own set, so they are given back before the
        // set is destroyed with it.
        while (f.order->remove(key))
            f.set->unlock(key);
        frontiers.pop_front();
    }
}

void SweepLinePassedWaitingList::clear()
{
    eraseFrontiers();
    frontiers.push_back(makeFrontier(ProgressValue(progress)));
    // Erasing the frontiers left the old iterator dangling, so it is set anew before anything
    // reads it.
    current = frontiers.begin();
    // A set that needs its stores made gets them as any new frontier does.
    if (prepared) {
        current->order->prepare();
        current->set->prepare();
    }
}

void SweepLinePassedWaitingList::setProperty(const int* key, const void* value)
{
    prototypeOrder->setProperty(key, value);
    prototypeSet->setProperty(key, value);
    for (Frontier& f : frontiers) {
        f.order->setProperty(key, value);
        f.set->setProperty(key, value);
    }
}

void SweepLinePassedWaitingList::prepare()
{
    for (Frontier& f : frontiers) {
        f.order->prepare();
        f.set->prepare();
    }
    // Read by clear for the new sentinel; tryPut prepares the frontiers it inserts whatever this
    // says.
    prepared = true;
}

void SweepLinePassedWaitingList::unprepare()
{
    for (Frontier& f : frontiers) {
        f.order->unprepare();
        f.set->unprepare();
    }
    prepared = false;
}

bool SweepLinePassedWaitingList::tryPut(GlobalState& state)
{
    GlobalState* s = &state;
    const ProgressValue v(s, progress);
    const Position end = frontiers.end();
    Position f = end;
    // With one measure and the line at 5, a value of 3 is behind while 5 and 7 are not. After the
    // line has run off the end, every state counts as behind.
    const bool behind = current == end || !(v >= current->value);
    if (!behind) {
        // Stops at the frontier of v or at the one to insert before. With frontiers 5 and 9 and
        // the line at 5, a value of 7 stops at 9 and goes in before it; a value of 12 finds none
        // and goes to the end.
        for (Position p = current; p != end; ++p)
            if (p->value >= v) {
                f = p;
                break;
            }
    } else {
        // Nothing lies between the sentinel and itself.
        const Position first =
            current == frontiers.begin() ? current : std::next(frontiers.begin());
        // The sentinel is left out of this walk, so a state behind the line with the sentinel's
        // own value gets a frontier after it, where the next sweep can reach it.
        for (Position p = first; p != current && p != end; ++p)
            if (p->value >= v) {
                f = p;
                break;
            }
        // Every earlier frontier is smaller than v, so the new one goes right before the line.
        // With frontiers 2 and 5 and the line at 5, a value of 3 lands between them.
        if (f == end)
            f = current;
    }
    if (f == end || f->value != v) {
        std::cerr << "inserting " << v << "\n";
        // Inserting into a std::list leaves other iterators valid, so current stays where it was.
        f = frontiers.insert(f, makeFrontier(v));
        f->order->prepare();
        f->set->prepare();
    }
    Key key = nullptr;
    // States behind the line are stored as permanent, and release then keeps them even when asked
    // to remove.
    const int result = f->set->add(s, true, key, behind);
    if (result & StateSet<Key>::KEY_OUT)
        f->order->add(s, key);
    return (result & StateSet<Key>::GREW) != 0;
}

bool SweepLinePassedWaitingList::get(GlobalStateReference** out)
{
    while (current != frontiers.end()) {
        Key key = nullptr;
        while (current->order->remove(key)) {
            if (current->set->isValid(key)) {
                currentKey = key;
                *out = &reference;
                return true;
            }
            current->set->unlock(key);
        }
        // Reached only when no key waits here any more, so no waiting key loses its state.
        current->set->clear();
        ++current;
        if (current != frontiers.end())
            std::cerr << "advancing to " << current->value << "\n";
    }
    return false;
}

bool SweepLinePassedWaitingList::tryGet(GlobalStateReference** out)
{
    if (get(out))
        return true;
    std::cerr << "beginning sweep\n";
    // The sentinel is always present, so begin can be stepped over. If this sweep finds nothing
    // waiting either, current is left at the end and the answer is false.
    current = std::next(frontiers.begin());
    return get(out);
}

int SweepLinePassedWaitingList::getSize() const
{
    int size = 0;
    // Counts frontiers behind the line too, as their keys wait for the next sweep.
    for (const Frontier& f : frontiers)
        size += f.order->getSize();
    return size;
}

pipeline::Source<GlobalStateReference*>* SweepLinePassedWaitingList::enumerate() const
{
    throw Bug("Not implemented");
}

bool SweepLinePassedWaitingList::lookup(GlobalState*)
{
    throw Bug("Not implemented");
}

void SweepLinePassedWaitingList::Reference::writeTo(GlobalState* s) const
{
    owner.current->set->writeTo(owner.currentKey, s);
}

void SweepLinePassedWaitingList::Reference::release(bool remove)
{
    StateSet<Key>& set = *owner.current->set;
    if (remove && !set.isPermanent(owner.currentKey))
        set.remove(owner.currentKey);
    set.unlock(owner.currentKey);
}

PassedWaitingList*
makeSweepLinePassedWaitingList(order_t order, StateSet<const void*>* set,
                               const std::list<System::ProgressMeasure>& measures)
{
    KeyOrder* prototype = createKeyOrder(order);
    if (prototype == nullptr) {
        // No list will take the set over, so it is deleted here.
        delete set;
        return nullptr;
    }
    return new SweepLinePassedWaitingList(prototype, set, measures);
}

PassedWaitingList* createSweepLinePWList(order_t order, stateset_t stateset,
                                         const std::list<System::ProgressMeasure>& measures)
{
    switch (stateset) {
    case ZONE_SET: return makeSweepLinePassedWaitingList(order, createDBMStateSet(), measures);
    case CONVEX_HULL_SET:
        return makeSweepLinePassedWaitingList(order, createConvexHullStateSet(), measures);
    default: return nullptr;
    }
}

size_t SweepLinePassedWaitingList::getBytesHeld() const
{
    size_t bytes = prototypeOrder->getBytesHeld() + prototypeSet->getBytesHeld();
    for (const Frontier& f : frontiers)
        bytes += sizeof f + f.order->getBytesHeld() + f.set->getBytesHeld();
    return bytes;
}
