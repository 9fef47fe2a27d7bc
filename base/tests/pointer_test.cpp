/*
 * Exercises the reference counting of base::Pointer and base::Object with an object that reports
 * its removal through an outside counter. The tests read the count while handles come and go, and
 * check that removal happens once, when the last handle lets go. Assignments where releasing first
 * would destroy the object still needed are covered too.
 */
#include "base/Pointer.h"

#include <gtest/gtest.h>

namespace {

// Counts its removals; may hold another object.
struct Tracked : base::Object
{
    explicit Tracked(int* removals) : removals(removals) { }
    void remove() override
    {
        ++*removals;
        base::Object::remove();
    }
    int* removals;
    base::Pointer<Tracked> held;
};

TEST(BasePointer, CountsHoldersAndRemovesWithTheLast)
{
    int removals = 0;
    Tracked* object = new Tracked(&removals);
    EXPECT_EQ(object->getReferenceCount(), 0);
    {
        base::Pointer<Tracked> first(object);
        EXPECT_EQ(object->getReferenceCount(), 1);
        {
            base::Pointer<Tracked> second(first);
            base::Pointer<Tracked> third;
            third = second;
            EXPECT_EQ(object->getReferenceCount(), 3);
        }
        EXPECT_EQ(object->getReferenceCount(), 1);
        EXPECT_EQ(removals, 0);
    }
    EXPECT_EQ(removals, 1);
}

TEST(BasePointer, SelfAssignmentKeepsTheObject)
{
    int removals = 0;
    base::Pointer<Tracked> p(new Tracked(&removals));
    base::Pointer<Tracked>& alias = p;
    // This and the next assignment name the object p already holds; with a count of 1, releasing
    // it before taking it again would remove it.
    p = alias;
    p = p.get();
    EXPECT_EQ(removals, 0);
    EXPECT_EQ(p->getReferenceCount(), 1);
}

TEST(BasePointer, NewObjectIsTakenBeforeTheOldOneIsDropped)
{
    // The old object holds the only other reference to the new one: dropping
    // the old one first would delete the new one before it is taken.
    int removals = 0;
    Tracked* inner = new Tracked(&removals);
    base::Pointer<Tracked> p(new Tracked(&removals));
    p->held = inner;
    p = inner;
    // Only the outer object is removed; inner rises to two references with p, then falls to one as
    // held goes.
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(p.get(), inner);
    EXPECT_EQ(inner->getReferenceCount(), 1);
}

TEST(BasePointer, NullAndConversion)
{
    int removals = 0;
    base::Pointer<Tracked> empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty == nullptr);
    base::Pointer<Tracked> derived(new Tracked(&removals));
    base::Pointer<base::Object> general(derived);
    EXPECT_TRUE(general == derived);
    EXPECT_EQ(derived->getReferenceCount(), 2);
    derived = nullptr;
    general = nullptr;
    EXPECT_EQ(removals, 1);
}

TEST(BaseObject, CopyStartsUnreferenced)
{
    int removals = 0;
    base::Pointer<Tracked> p(new Tracked(&removals));
    // The count is not copied with the other fields: *p has one reference, the copy none.
    Tracked copy(*p);
    EXPECT_EQ(copy.getReferenceCount(), 0);
}

} // namespace
