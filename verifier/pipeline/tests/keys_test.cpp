/*
 * Checks the property keys in three steps: the untyped pointers and the texts behind them, the
 * conversion of function pointers to plain values and back, and the typed keys built on both. The
 * recorder keeps each key and value just as setProperty received them, so a test can first compare
 * the raw pair and then decode it with the typed key.
 */
#include "verifier/pipeline/Connectable.h"
#include "verifier/pipeline/functionValue.h"
#include "verifier/pipeline/keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Not the template pipeline::Key, but a plain pair of an untyped key and the name its text must
// end with.
struct Key
{
    const int* key;
    const char* name;
};

// In their order of declaration.
const Key keys[] = {
    {pipeline::PRIORITYFUNCTION, "PRIORITYFUNCTION"},
    {pipeline::RANDOMISE, "RANDOMISE"},
    {pipeline::PASSEDSIZE, "PASSEDSIZE"},
    {pipeline::REDUCE, "REDUCE"},
    {pipeline::SORT, "SORT"},
    {pipeline::REMAINING, "REMAINING"},
    {pipeline::PRUNING, "PRUNING"},
    {pipeline::SUPCOST, "SUPCOST"},
    {pipeline::INFCOST, "INFCOST"},
    {pipeline::JOB, "JOB"},
    {pipeline::MINCOST, "MINCOST"},
    {pipeline::EXPRESSION, "EXPRESSION"},
    {pipeline::REUSE, "REUSE"},
    {pipeline::SILENT, "SILENT"},
    {pipeline::STOP, "STOP"},
    {pipeline::TRACESTORE, "TRACESTORE"},
    {pipeline::EXPRESSION_INFO, "EXPRESSION_INFO"},
    {pipeline::PWLIST, "PWLIST"},
    {pipeline::PWLISTFACTORY, "PWLISTFACTORY"},
    {pipeline::PASSEDLIST, "PASSEDLIST"},
    {pipeline::PASSEDLISTFACTORY, "PASSEDLISTFACTORY"},
    {pipeline::SYSTEM, "SYSTEM"},
};

TEST(PropertyKeys, EachPointsAtItsOwnText)
{
    std::set<const void*> addresses;
    for (const Key& k : keys) {
        // Stops the test here on a null key, since the text is read through the pointer next.
        ASSERT_NE(k.key, nullptr) << k.name;
        std::string expected = std::string("old-zaltrone:") + k.name;
        EXPECT_STREQ(reinterpret_cast<const char*>(k.key), expected.c_str());
        // The texts are char arrays addressed as int*, so each must start at a multiple of
        // alignof(int), which a char array alone does not guarantee.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(k.key) % alignof(int), 0u) << k.name;
        addresses.insert(k.key);

        // An equal text at another address is not the key.
        const char* literal = expected.c_str();
        EXPECT_NE(reinterpret_cast<const int*>(literal), k.key) << k.name;
    }
    // A set drops duplicates, so this holds only if no two rows share an address. The number is
    // the table's row count and changes with it.
    EXPECT_EQ(addresses.size(), 22u);
}

int costOne(const int*)
{
    return 1;
}
int costTwo(const int*)
{
    return 2;
}

TEST(FunctionValue, FunctionsSurviveTheRoundTrip)
{
    using Cost = int (*)(const int*);
    const void* one = pipeline::functionToValue(&costOne);
    const void* two = pipeline::functionToValue(&costTwo);
    EXPECT_NE(one, two);
    EXPECT_EQ(pipeline::valueToFunction<Cost>(one), &costOne);
    // The argument is ignored, so null will do; the result 2 shows that costTwo came back and not
    // costOne.
    EXPECT_EQ(pipeline::valueToFunction<Cost>(two)(nullptr), 2);

    // A typed variable is needed because the template deduces the function type from its argument;
    // a bare nullptr would not satisfy its constraint.
    Cost none = nullptr;
    EXPECT_EQ(pipeline::functionToValue(none), nullptr);
    EXPECT_EQ(pipeline::valueToFunction<Cost>(nullptr), nullptr);
}

// Every setProperty call as it arrived.
class Recorder : public pipeline::Connectable
{
public:
    struct Call
    {
        const int* key;
        const void* value;
    };
    void setProperty(const int* key, const void* value) override { calls.push_back({key, value}); }
    std::vector<Call> calls;
};

int rankOne(const GlobalState*)
{
    return 1;
}

TEST(TypedKey, SendsTheUntypedKeyAndReadsBackWhatWasSent)
{
    Recorder recorder;
    auto owned = std::make_unique<Recorder>();
    const bool flag = true;
    const int bits = 12;

    // The five calls cover the ways to name a target: an object is reached with a dot, a raw or
    // smart pointer with an arrow.
    pipeline::REUSE_KEY.send(recorder, &flag);       // an object
    pipeline::PASSEDSIZE_KEY.send(&recorder, &bits); // a pointer
    pipeline::PRUNING_KEY.send(owned, &rankOne);     // a smart pointer, a function
    pipeline::INFCOST_KEY.send(owned, nullptr);
    pipeline::SORT_KEY.send(recorder);

    // An assertion that ends the test, because the lines below index the calls. Three arrived
    // here; the PRUNING and INFCOST calls went to the other recorder.
    ASSERT_EQ(recorder.calls.size(), 3u);
    EXPECT_EQ(recorder.calls[0].key, pipeline::REUSE);
    EXPECT_EQ(recorder.calls[0].value, &flag);
    EXPECT_TRUE(recorder.calls[0].key == pipeline::REUSE_KEY);
    EXPECT_FALSE(recorder.calls[0].key == pipeline::SILENT_KEY);
    EXPECT_EQ(pipeline::REUSE_KEY.read(recorder.calls[0].value), &flag);
    EXPECT_EQ(recorder.calls[1].key, pipeline::PASSEDSIZE);
    EXPECT_EQ(*pipeline::PASSEDSIZE_KEY.read(recorder.calls[1].value), 12);
    EXPECT_EQ(recorder.calls[2].key, pipeline::SORT);
    // A key without a value still delivers one argument, which is null.
    EXPECT_EQ(recorder.calls[2].value, nullptr);

    ASSERT_EQ(owned->calls.size(), 2u);
    EXPECT_EQ(owned->calls[0].key, pipeline::PRUNING);
    EXPECT_EQ(owned->calls[0].value, pipeline::functionToValue(&rankOne));
    EXPECT_EQ(pipeline::PRUNING_KEY.read(owned->calls[0].value), &rankOne);
    EXPECT_EQ(owned->calls[1].key, pipeline::INFCOST);
    EXPECT_EQ(pipeline::INFCOST_KEY.read(owned->calls[1].value), nullptr);
}

} // namespace
