#pragma once
// Models written as XML documents and loaded the way the server loads them,
// with every process-wide table reset around each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Pointer.h"
#include "modellang/error.h"
#include "modellang/system.h"
#include "verifier/check/TavrinSystem.h"

struct XmlLocation
{
    std::string name;
    std::string invariant; // empty for none
    bool urgent = false;
    bool committed = false;
};

struct XmlEdge
{
    std::string source; // location names
    std::string target;
    std::string guard; // empty labels are left out
    std::string sync;
    std::string assign;
};

struct XmlTemplate
{
    std::string name;
    std::vector<XmlLocation> locations; // the first is the initial one
    std::vector<XmlEdge> edges;
    std::string declarations;
    std::string parameters;
};

// The document of a network: global declarations, the templates, the
// instantiation text and the system line (e.g. "system P;"). Label texts
// are escaped here.
std::string xmlModel(const std::string& declarations, const std::vector<XmlTemplate>& templates,
                     const std::string& system, const std::string& instantiation = "");

class ModelFixture : public ::testing::Test
{
protected:
    // Every process-wide table back to its start-up state: the checker's
    // reset, which resets each layer below it.
    static void resetGlobals();

    void SetUp() override;
    // Drops the fixture's systems, then its networks, then resets.
    void TearDown() override;

    // Reads the document into a new network kept by the fixture; the test
    // fails (and null is answered) when reading records an error.
    ORKA::TimedAutomataSystem* load(const std::string& xml);
    // load(), then a TavrinSystem over it kept by the fixture (null when
    // the load failed).
    TavrinSystem* activate(const std::string& xml, bool addTau = false, bool depthTracking = false,
                           bool passedMode = false);

    std::vector<base::Pointer<TavrinSystem>> systems;

private:
    std::vector<std::unique_ptr<ORKA::TimedAutomataSystem>> networks;
    ORKA::ErrorHandler errors;
};
