/*
 * Writes each model as a template of locations and edges and wraps it into a document with its
 * global declarations. The guards and resets are chosen so that a verdict can be worked out on
 * paper.
 */
#include "verifier/check/tests/handModels.h"

#include "verifier/check/tests/modelFixture.h"
#include "verifier/model/tests/support/TestNetwork.h"
#include "verifier/search/tests/oracleModels.h"

namespace handmodels {

std::string simple()
{
    XmlTemplate p;
    p.name = "P";
    p.locations = {{"A", "x <= 5"}, {"B", ""}};
    p.edges = {{"A", "B", "x >= 2", "", "i = 1, x = 0"}};
    return xmlModel("clock x; int i;", {p}, "system P;");
}

std::string hull()
{
    XmlTemplate p;
    p.name = "P";
    // The last flag makes L committed, so no time passes there and x stays in [0, 1] or [3, 4]. A
    // hull of both is [0, 4], which wrongly contains 2.
    p.locations = {{"A", ""}, {"L", "", false, true}, {"C", ""}};
    p.edges = {{"A", "L", "x <= 1", "", ""},
               {"A", "L", "x >= 3 && x <= 4", "", ""},
               {"L", "C", "x == 2", "", ""}};
    return xmlModel("clock x;", {p}, "system P;");
}

std::string strict(Waiting b)
{
    XmlTemplate p;
    p.name = "P";
    // B is entered with x below 1 and left with x above 1. Only the plain B lets the time in
    // between pass, so C is unreachable in the other two cases.
    p.locations = {{"A", ""}, {"B", "", b == Waiting::Urgent, b == Waiting::Committed}, {"C", ""}};
    p.edges = {{"A", "B", "x < 1", "", ""}, {"B", "C", "x > 1", "", ""}};
    return xmlModel("clock x;", {p}, "system P;");
}

std::string differences()
{
    XmlTemplate p;
    p.name = "P";
    p.locations = {{"A", ""}, {"B", ""}};
    // Both clocks start at 0 and run at the same rate, so x - y stays 0 and the guard holds at
    // every moment in A.
    p.edges = {{"A", "B", "x - y < 2", "", "x = 3"}};
    return xmlModel("clock x, y;", {p}, "system P;");
}

std::string routes()
{
    XmlTemplate p;
    p.name = "P";
    p.locations = {{"A", ""}, {"B", ""}, {"C", ""}, {"G", ""}};
    p.edges = {{"A", "G", "x >= 5", "", ""},
               {"A", "B", "x >= 1", "", "x = 0"},
               {"B", "C", "x >= 1", "", "x = 0"},
               {"C", "G", "x >= 1", "", "x = 0"}};
    return xmlModel("clock x;", {p}, "system P;");
}

std::string fischer(bool faulty)
{
    return fixture::modelDocument(models::fischer(2, faulty, 2));
}

} // namespace handmodels
