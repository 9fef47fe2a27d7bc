#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// A registry of variables: entry k has index k, which is the position of
// its value in the state's table. Two instances: integerInfo (integer and
// boolean variables) and metaInfo (meta variables, internal ones included).
class VariableInfo
{
public:
    struct variable_t
    {
        int32_t min; // closed range an assignment may store
        int32_t max;
        int32_t init;  // value in the initial state before initialisers run
        int32_t index; // position in the registry
        std::string name;
    };

    VariableInfo() = default;
    VariableInfo(const VariableInfo&) = delete;
    VariableInfo& operator=(const VariableInfo&) = delete;
    ~VariableInfo() { clear(); }

    // Appends a variable and returns its index. A name already registered
    // (exact text) throws RuntimeError "Duplicate variables added to
    // VariableInfo." and changes nothing.
    int add(std::string name, int min, int max, int init);

    // Position of the first entry named `name`, or -1.
    int find(const std::string& name) const;

    // The entry at index; an index not below getCount() (-1 included, taken
    // as unsigned) throws RuntimeError "Index out of range in VariableInfo.".
    // Inline: every store of a variable reads its range here.
    const variable_t& get(unsigned index) const
    {
        if (index >= entries.size())
            refuseIndex();
        return entries[index];
    }
    const variable_t& operator[](unsigned index) const { return get(index); }
    // get(find(name)): an unknown name throws as an index out of range.
    const variable_t& operator[](const std::string& name) const;

    unsigned getCount() const { return static_cast<unsigned>(entries.size()); }

    // Removes every entry; the next one added gets index 0.
    void clear()
    {
        entries.clear();
        positions.clear();
    }

private:
    [[noreturn, gnu::cold]] static void refuseIndex();

    std::vector<variable_t> entries;
    // Name to index, so that registering a model's variables stays linear.
    std::unordered_map<std::string, int> positions;
};

extern VariableInfo integerInfo;
extern VariableInfo metaInfo;
