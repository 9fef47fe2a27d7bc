#include "verifier/pipeline/functionValue.h"
#include "verifier/pipeline/keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

struct Key {
    const int* key;
    const char* name;
};

// In their order of declaration.
const Key keys[] = {
    {pipeline::STATISTICS, "STATISTICS"},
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
        ASSERT_NE(k.key, nullptr) << k.name;
        std::string expected = std::string("old-zaltrone:") + k.name;
        EXPECT_STREQ(reinterpret_cast<const char*>(k.key), expected.c_str());
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(k.key) % alignof(int), 0u) << k.name;
        addresses.insert(k.key);

        // An equal text at another address is not the key.
        const char* literal = expected.c_str();
        EXPECT_NE(reinterpret_cast<const int*>(literal), k.key) << k.name;
    }
    EXPECT_EQ(addresses.size(), 23u);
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
    EXPECT_EQ(pipeline::valueToFunction<Cost>(two)(nullptr), 2);

    Cost none = nullptr;
    EXPECT_EQ(pipeline::functionToValue(none), nullptr);
    EXPECT_EQ(pipeline::valueToFunction<Cost>(nullptr), nullptr);
}

} // namespace
