#pragma once
#include <cstdint>

class VariableInfo;

// A counted vector of values laid out inside a state block: the count word,
// then `count` values. Never allocated on its own; a table only exists
// where create() wrote it.
class IntegerTable
{
public:
    IntegerTable(const IntegerTable&) = delete;

    // Words of a table of n values: n + 1.
    static int sizeOf(int n) { return n + 1; }

    // Writes the count n at memory and returns the table there (values left
    // as they are); null memory gives null.
    static IntegerTable* create(int n, int32_t* memory);

    int32_t getCount() const { return count; }
    int32_t* getValues() { return reinterpret_cast<int32_t*>(this) + 1; }
    const int32_t* getValues() const { return reinterpret_cast<const int32_t*>(this) + 1; }
    int32_t& operator[](int k) { return getValues()[k]; }
    int32_t operator[](int k) const { return getValues()[k]; }

    // Every registry entry's initial value into the value at its index; the
    // registry has at most `count` entries.
    void init(const VariableInfo& registry);

    // Copies this table's count values from other (same model, same count).
    IntegerTable& operator=(const IntegerTable& other);

    // The first `count` values (this table's count) are equal, in order.
    bool operator==(const IntegerTable& other) const;

private:
    IntegerTable() = default;
    int32_t count;
};
