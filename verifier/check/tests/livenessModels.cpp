/*
 * Returns tiny timed-automata networks as complete XML documents, each put together from location
 * and edge lists that xmlModel turns into text. List order matters: the first location listed
 * becomes the initial one. Models over a clock and a plain integer share one helper, the meta
 * self-loop models share another, and the Fischer network instantiates one process shape twice
 * with different pids.
 */
#include "verifier/check/tests/livenessModels.h"

#include "verifier/check/tests/modelFixture.h"

namespace hand {

namespace {

const char* const DECLARATIONS = "clock x; int i;";

std::string one(std::vector<XmlLocation> locations, std::vector<XmlEdge> edges)
{
    XmlTemplate t;
    t.name = "P";
    t.locations = std::move(locations);
    t.edges = std::move(edges);
    return xmlModel(DECLARATIONS, {t}, "system P;");
}

// The clock x is local to each process, while id is shared. The strict guard x > 2 against the
// invariant x <= 2 of req keeps the processes apart: a rival that was in req when this one wrote
// id must have written its own pid before this one can enter cs.
XmlTemplate fischerProcess(const std::string& name, const std::string& pid)
{
    XmlTemplate t;
    t.name = name;
    t.declarations = "clock x;";
    t.locations = {{"idle", ""}, {"req", "x <= 2"}, {"wait", ""}, {"cs", ""}};
    t.edges = {{"idle", "req", "id == 0", "", "x = 0"},
               {"req", "wait", "", "", "x = 0, id = " + pid},
               {"wait", "req", "id == 0", "", "x = 0"},
               {"wait", "cs", "x > 2 && id == " + pid, "", ""},
               {"cs", "idle", "", "", "id = 0"}};
    return t;
}

} // namespace

std::string modelS()
{
    return one({{"A", "x <= 5"}, {"B", ""}}, {{"A", "B", "x >= 2", "", "i = 1, x = 0"}});
}

std::string modelS0()
{
    return one({{"A", ""}, {"B", ""}}, {{"A", "B", "x >= 2", "", "i = 1, x = 0"}});
}

std::string modelZ()
{
    return one({{"A", "x <= 3"}}, {{"A", "A", "x >= 2", "", ""}});
}

std::string modelL5()
{
    return one({{"A", "x <= 5"}}, {{"A", "A", "", "", "x = 0"}});
}

std::string modelN()
{
    return one({{"A", "x <= 3"}, {"B", "x <= 3"}, {"C", ""}},
               {{"A", "B", "", "", ""}, {"B", "C", "", "", ""}});
}

// x is not reset on the way to M, so M can only be entered while x <= 2. With x in (2, 5] the edge
// is blocked by M's invariant.
std::string modelQ()
{
    return one({{"L", "x <= 5"}, {"M", "x <= 2"}}, {{"L", "M", "", "", ""}});
}

std::string modelV()
{
    return one({{"L", ""}}, {});
}

// L is committed, so no time passes in it and x keeps its value from the entry. Only a run that
// arrived with x == 2 can therefore go on to W.
std::string modelK()
{
    return one({{"I", "x <= 4"}, {"L", "", false, true}, {"D", ""}, {"W", ""}},
               {{"I", "L", "x == 2", "", ""},
                {"I", "L", "x <= 1", "", ""},
                {"I", "L", "x >= 3", "", ""},
                {"L", "D", "", "", ""},
                {"L", "W", "x == 2", "", ""},
                {"W", "W", "", "", ""}});
}

std::string modelMeta(const std::string& invariant, const std::string& guard,
                      const std::string& update)
{
    XmlTemplate t;
    t.name = "P";
    t.locations = {{"A", invariant}};
    t.edges = {{"A", "A", guard, "", update}};
    return xmlModel("clock x; meta int[0,2] m;", {t}, "system P;");
}

std::string modelM()
{
    return modelMeta("", "x > 1", "m = m + 1, m = m + 1");
}

std::string modelA()
{
    XmlTemplate t;
    t.name = "P";
    t.locations = {{"A", ""}};
    t.edges = {{"A", "A", "x > 1", "", ""}};
    return xmlModel("clock x;", {t}, "system P;");
}

std::string modelMI()
{
    return modelMeta("x <= 10", "x > 1", "m = m + 1, m = m + 1");
}

// From m = 0 the update gives 0 + 2 / 2 = 1 and then 2. The next round divides by 2 - 2.
std::string modelMD()
{
    return modelMeta("x <= 10", "x > 1", "m = m + 2 / (2 - m), m = m + 1");
}

std::string modelMG()
{
    return modelMeta("", "x > 1 && m == 0", "m = 2");
}

std::string modelML()
{
    XmlTemplate t;
    t.name = "P";
    t.locations = {{"A", "", true}, {"B", ""}};
    t.edges = {{"A", "A", "", "", "m = m + 2"}, {"A", "B", "", "", ""}};
    return xmlModel("clock x; meta int[0,2] m;", {t}, "system P;");
}

std::string modelFischer()
{
    return xmlModel("int id;", {fischerProcess("P1", "1"), fischerProcess("P2", "2")},
                    "system P1, P2;");
}

} // namespace hand
