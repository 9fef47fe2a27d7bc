// Test components that write what happens to them into one shared log.
#pragma once
#include "verifier/pipeline/Sink.h"

#include <string>
#include <vector>

namespace pipelinetest {

using Log = std::vector<std::string>;

// Answers a fixed value and logs "<name>:<item>" for every item.
class RecordingSink : public pipeline::Sink<int>
{
public:
    RecordingSink(std::string name, bool answer, Log* log)
        : name(std::move(name)), answer(answer), log(log)
    { }
    bool tryPut(int* item) override
    {
        log->push_back(name + ":" + std::to_string(*item));
        last = item;
        return answer;
    }

    std::string name;
    bool answer;
    Log* log;
    int* last = nullptr; // the pointer it was given last
};

} // namespace pipelinetest
