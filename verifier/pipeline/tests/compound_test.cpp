/*
 * Checks that a compound filter passes its lifecycle calls and property broadcasts to the parts it
 * owns, newest part first, while items take the separate path of the sinks wired between the
 * parts. The parts write their calls into one shared log and count themselves in a shared counter,
 * so order and ownership are compared as plain values. The last test holds one buffer as both the
 * entry sink and the source of a compound, and shows that its two sides are a single Connectable.
 */
#include "verifier/pipeline/Buffer.h"
#include "verifier/pipeline/CompoundFilter.h"
#include "verifier/pipeline/keys.h"
#include "verifier/pipeline/tests/recording.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using pipelinetest::Log;
using pipelinetest::RecordingSink;

// A part that logs its calls and its destruction and counts live instances.
class Part : public pipeline::AbstractFilter<int, int>
{
public:
    Part(std::string name, Log* log, int* live) : name(std::move(name)), log(log), live(live)
    {
        ++*live;
    }
    ~Part() override
    {
        // Destruction writes to the log and the counter, so both must outlive the part; the tests
        // declare them ahead of whatever owns the parts.
        log->push_back("~" + name);
        --*live;
    }
    void prepare() override { log->push_back(name + ".prepare"); }
    void unprepare() override { log->push_back(name + ".unprepare"); }
    void setProperty(const int* key, const void* value) override
    {
        // Other keys are ignored without a log line. The decoded pointer is dereferenced, so a
        // sender of REUSE must pass the address of a live bool.
        if (key == pipeline::REUSE_KEY)
            log->push_back(name + ".reuse=" + std::to_string(*pipeline::REUSE_KEY.read(value)));
    }
    bool tryPut(int* item) override { return sink->tryPut(item); }

    std::string name;
    Log* log;
    int* live;
};

// Parts A, B, C created and added in that order, chained A -> B -> C -> sink.
class Chain : public pipeline::CompoundFilter<int, int>
{
public:
    Chain(Log* log, int* live)
    {
        // The collection takes ownership; a, b and c remain as plain pointers for wiring. The
        // order of these three calls is what makes C the first part to be told anything.
        parts.add(a = new Part("A", log, live));
        parts.add(b = new Part("B", log, live));
        parts.add(c = new Part("C", log, live));
    }
    void prepare() override
    {
        // The outside sink arrives through setSink after construction, so the links are made here,
        // and prepare has to run before the first tryPut.
        a->setSink(b);
        b->setSink(c);
        c->setSink(sink);
        CompoundFilter::prepare();
    }
    bool tryPut(int* item) override { return a->tryPut(item); }

    Part *a, *b, *c;
};

// Reacts to REUSE itself before its parts see it.
class ReactingChain : public Chain
{
public:
    ReactingChain(Log* log, int* live) : Chain(log, live), log(log) { }
    void setProperty(const int* key, const void* value) override
    {
        if (key == pipeline::REUSE_KEY)
            log->push_back("chain.reuse");
        // This call alone carries the key to the parts; without it the override would swallow the
        // broadcast.
        parts.setProperty(key, value);
    }
    Log* log;
};

TEST(CompoundFilter, PassesEveryCallToItsPartsNewestFirst)
{
    Log log;
    int live = 0;
    RecordingSink outside("out", true, &log);
    {
        Chain chain(&log, &live);
        chain.setSink(&outside);
        bool reuse = true;
        pipeline::REUSE_KEY.send(chain, &reuse);
        pipeline::SILENT_KEY.send(chain, &reuse); // known to no part
        chain.prepare();
        int item = 4;
        EXPECT_TRUE(chain.tryPut(&item));
        chain.unprepare();
        EXPECT_EQ(log,
                  (Log{"C.reuse=1", "B.reuse=1", "A.reuse=1", "C.prepare", "B.prepare", "A.prepare",
                       "out:4", "C.unprepare", "B.unprepare", "A.unprepare"}));
        // Emptied so that only the lines written by the destructors remain to be compared after
        // the scope ends.
        log.clear();
        EXPECT_EQ(live, 3);
    }
    // Each part once, newest first; the outside sink is still there to use.
    EXPECT_EQ(log, (Log{"~C", "~B", "~A"}));
    EXPECT_EQ(live, 0);
    int item = 9;
    EXPECT_TRUE(outside.tryPut(&item));
}

TEST(CompoundFilter, OverridingCompoundReactsBeforeItPassesTheKeyOn)
{
    Log log;
    int live = 0;
    {
        ReactingChain chain(&log, &live);
        bool reuse = false;
        pipeline::REUSE_KEY.send(chain, &reuse);
        EXPECT_EQ(log, (Log{"chain.reuse", "C.reuse=0", "B.reuse=0", "A.reuse=0"}));
    }
    EXPECT_EQ(live, 0);
}

TEST(ConnectableCollection, OwnsItsPartsAndIgnoresNull)
{
    // Declared before the collection, and so destroyed after it: its destructor still deletes part
    // C, which writes to both.
    Log log;
    int live = 0;
    pipeline::ConnectableCollection collection;
    collection.add(nullptr);
    EXPECT_EQ(collection.size(), 0);
    collection.add(new Part("A", &log, &live));
    collection.add(new Part("B", &log, &live));
    EXPECT_EQ(collection.size(), 2);
    collection.clear();
    EXPECT_EQ(log, (Log{"~B", "~A"}));
    EXPECT_EQ(live, 0);
    EXPECT_EQ(collection.size(), 0);
    collection.prepare(); // nothing left to reach
    collection.add(new Part("C", &log, &live));
    EXPECT_EQ(live, 1);
    // The destructor deletes what is left, and only that.
}

// A first-in first-out store of ints that counts the calls it receives.
class Queue : public pipeline::Buffer<int, int>
{
public:
    void prepare() override { ++prepares; }
    void unprepare() override { ++unprepares; }
    void setProperty(const int* key, const void*) override
    {
        if (key == pipeline::REUSE_KEY)
            ++keys;
    }
    bool tryPut(int* item) override
    {
        items.push_back(*item);
        return true;
    }
    bool tryGet(int* out) override
    {
        if (items.empty())
            return false;
        *out = items.front();
        items.pop_front();
        return true;
    }
    int getSize() const override { return static_cast<int>(items.size()); }

    std::deque<int> items;
    int prepares = 0, unprepares = 0, keys = 0;
};

// Holds a buffer as its own entry sink and as the source it explores.
class Search : public pipeline::CompoundFilter<int, int>
{
public:
    Search()
    {
        queue = new Queue;
        entry = queue;
        source = queue;
        // Added once, although three pointers refer to it, because the collection owns what it is
        // given.
        parts.add(entry);
    }
    bool tryPut(int* item) override
    {
        entry->tryPut(item);
        int next;
        bool any = false;
        // The sink call stands left of the ||, so an item is still offered after an earlier one
        // was accepted. With item 6, the first tryGet yields 6 and the second finds the queue
        // empty and ends the loop.
        while (source->tryGet(&next))
            any = sink->tryPut(&next) || any;
        return any;
    }

    Queue* queue;
    pipeline::Sink<int>* entry;
    pipeline::Source<int>* source;
};

TEST(Buffer, BothSidesShareOneConnectable)
{
    Search search;
    pipeline::Connectable* asSink = search.entry;
    pipeline::Connectable* asSource = search.source;
    // Sink and Source inherit Connectable virtually, so both conversions reach the same base
    // object; with ordinary inheritance there would be two, at different addresses.
    EXPECT_EQ(asSink, asSource);

    Log log;
    RecordingSink out("out", true, &log);
    search.setSink(&out);
    bool reuse = true;
    pipeline::REUSE_KEY.send(search, &reuse);
    search.prepare();
    int item = 6;
    EXPECT_TRUE(search.tryPut(&item));
    EXPECT_EQ(search.queue->getSize(), 0);
    search.unprepare();
    EXPECT_EQ(search.queue->prepares, 1);
    EXPECT_EQ(search.queue->unprepares, 1);
    EXPECT_EQ(search.queue->keys, 1);
    EXPECT_EQ(log, Log{"out:6"});
}

} // namespace
