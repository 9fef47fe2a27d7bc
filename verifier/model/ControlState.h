#pragma once
#include "verifier/model/ModelVisitor.h"
#include "verifier/model/SyncObject.h"

#include <string>

// One location of a process. Lives in the system's LocationInfo, so a
// pointer to it stays valid for the life of the system.
class ControlState : public ModelElement
{
public:
    ControlState(unsigned index, unsigned processIndex, unsigned localIndex, std::string name,
                 bool committed, bool urgent);

    unsigned processIndex; // the process it belongs to
    unsigned index;        // position in the system's location table
    unsigned localIndex;   // position within its process
    bool committed;
    bool urgent;
    std::string name;
    // Non-broadcast channels on which an edge leaving here may receive
    // (input) or send (output); urgentChannels the urgent ones among them.
    SyncObject channels;
    SyncObject urgentChannels;
    std::string invariantText;

    // Both channel sets emptied and sized to the channels registered now.
    void buildState();

    void accept(ModelVisitor& visitor) override { visitor.visitControlState(this); }
};
