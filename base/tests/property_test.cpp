/*
 * Checks that each of the listed property keys, read as a character pointer, spells its own name,
 * and that no two of them share an address.
 */
#include "base/property.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(PropertyKeys, EachKeyIsTheAddressOfItsOwnText)
{
    struct Case
    {
        const int* key;
        const char* text;
    } cases[] = {
        {base::SIZE, "base:SIZE"},
        {base::FLAG, "base:FLAG"},
        {base::EXACT_RELATION, "base:EXACT_RELATION"},
    };
    std::set<const int*> distinct;
    for (const Case& c : cases) {
        EXPECT_STREQ(reinterpret_cast<const char*>(c.key), c.text);
        distinct.insert(c.key);
    }
    EXPECT_EQ(distinct.size(), std::size(cases));
}

} // namespace
