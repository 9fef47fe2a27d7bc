/*
 * Checks the path and position that a ContextVisitor attaches to the errors and warnings it passes
 * to an ErrorHandler. A setContext call chooses the place, entering or leaving a template changes
 * the prefix, and a later handleError or handleWarning is recorded with the resulting path. The
 * tests drive these calls by hand, except for one that lets the system's accept do the walking.
 * The handler belongs to the network and outlives the visitor, so the tests also cover a visitor
 * that has no handler and one that is destroyed before the next report.
 */
#include "modellang/contextvisitor.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "modellang/tests/network_fixture.h"

using namespace network;

namespace {

// Two templates, the second with three locations and three edges, so that
// every number in a path differs from its index.
struct PathNetwork : Network
{
    // These pointers are taken while the network is still growing and are used after further
    // elements were added, so the network must not move its elements in memory.
    template_t* first;
    template_t* second;
    state_t* locations[3];
    edge_t* edges[3];

    // Locations come first because the edges refer to them. The edges form a ring, with the modulo
    // closing it: edge 2 runs from l2 back to l0.
    PathNetwork()
    {
        first = &templ("A");
        second = &templ("B");
        for (int i = 0; i < 3; ++i) {
            locations[i] = &location(*second, "l" + std::to_string(i));
        }
        for (int i = 0; i < 3; ++i) {
            edges[i] = &edge(*second, *locations[i], *locations[(i + 1) % 3]);
        }
    }
};

TEST(ContextVisitor, PathOfEveryContext)
{
    // One visitor serves all rows, so each row depends on the state left by those before it, and
    // moving or inserting a row can change the paths that follow. Paths count from 1: edges[1] in
    // the second template becomes template[2]/transition[2]. Template A is entered last and still
    // gets number 1, so the number is not a count of the templates entered so far.
    PathNetwork net;
    ContextVisitor visitor(&net.handler);
    const expression_t e = net.lit(0);
    struct Row
    {
        const char* what;
        std::function<void()> set;
        std::string path;
    };
    const std::vector<Row> rows = {
        {"declaration outside", [&] { visitor.setContextDeclaration(); }, "/nta/declaration"},
        {"instantiation", [&] { visitor.setContextInstantiation(); }, "/nta/instantiation"},
        {"enter B",
         [&] {
             visitor.visitTemplateBefore(*net.second);
             visitor.setContextNone();
         },
         ""},
        {"declaration inside", [&] { visitor.setContextDeclaration(); },
         "/nta/template[2]/declaration"},
        {"parameters", [&] { visitor.setContextParameters(); }, "/nta/template[2]/parameter"},
        {"invariant", [&] { visitor.setContextInvariant(*net.locations[0]); },
         "/nta/template[2]/location[1]/label[@kind=\"invariant\"]"},
        {"select", [&] { visitor.setContextSelect(*net.edges[1]); },
         "/nta/template[2]/transition[2]/label[@kind=\"select\"]"},
        {"guard", [&] { visitor.setContextGuard(*net.edges[2]); },
         "/nta/template[2]/transition[3]/label[@kind=\"guard\"]"},
        {"sync", [&] { visitor.setContextSync(*net.edges[0]); },
         "/nta/template[2]/transition[1]/label[@kind=\"synchronisation\"]"},
        {"assignment", [&] { visitor.setContextAssignment(*net.edges[2]); },
         "/nta/template[2]/transition[3]/label[@kind=\"assignment\"]"},
        {"none", [&] { visitor.setContextNone(); }, ""},
        {"leave B",
         [&] {
             visitor.visitTemplateAfter(*net.second);
             visitor.setContextDeclaration();
         },
         "/nta/declaration"},
        {"enter A",
         [&] {
             visitor.visitTemplateBefore(*net.first);
             visitor.setContextDeclaration();
         },
         "/nta/template[1]/declaration"},
    };
    // Each row makes exactly one report, which keeps the error index equal to the row index for
    // the comparison below. The row's label doubles as the message.
    for (const Row& row : rows) {
        row.set();
        visitor.handleError(e, row.what);
    }
    // Fatal, since the loop below indexes the error list by row.
    ASSERT_EQ(net.handler.getErrors().size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(net.handler.getErrors()[i].xpath, rows[i].path) << rows[i].what;
        EXPECT_EQ(net.handler.getErrors()[i].msg, rows[i].what);
    }
}

TEST(ContextVisitor, ReportCarriesPositionOfExpressionAndMessageUnchanged)
{
    PathNetwork net;
    ContextVisitor visitor(&net.handler);
    visitor.visitTemplateBefore(*net.second);
    visitor.setContextGuard(*net.edges[0]);
    // The position comes from the expression, not from an earlier report.
    net.handler.setCurrentPosition(9, 9, 9, 9);
    // Four different numbers, so that swapped lines and columns would be noticed.
    const expression_t e = expression_t::createConstant(ORKA::position_t(3, 5, 4, 7), 1);
    // The percent signs must come out as written: a message used as a format string would make %s
    // and %d read arguments that were never passed.
    visitor.handleError(e, "100% %s %d");
    visitor.handleWarning(e, "warned");
    // The guard path stays until the next context operation, whatever the
    // expression belongs to.
    net.locations[1]->invariant = net.lit(5);
    visitor.handleError(net.locations[1]->invariant, "again");

    // The reference taken below points into the handler's list, so no further error may be
    // reported while it is in use.
    ASSERT_EQ(net.handler.getErrors().size(), 2u);
    const auto& first = net.handler.getErrors()[0];
    EXPECT_EQ(first.msg, "100% %s %d");
    EXPECT_EQ(first.xpath, "/nta/template[2]/transition[1]/label[@kind=\"guard\"]");
    EXPECT_EQ((std::vector<int>{first.first_line, first.first_column, first.last_line,
                                first.last_column}),
              (std::vector<int>{3, 5, 4, 7}));
    EXPECT_EQ(net.handler.getErrors()[1].xpath, first.xpath);
    ASSERT_EQ(net.handler.getWarnings().size(), 1u);
    EXPECT_EQ(net.handler.getWarnings()[0].msg, "warned");
    EXPECT_EQ(net.handler.getWarnings()[0].xpath, first.xpath);
}

TEST(ContextVisitor, EmptyExpressionIsReportedWithoutPosition)
{
    Network net;
    ContextVisitor visitor(&net.handler);
    visitor.setContextDeclaration();
    // Gives the handler a real position first. The empty expression has none of its own, and
    // without a reset its report would inherit this one instead of the four -1 values. The path is
    // unaffected and stays.
    visitor.handleError(net.lit(1), "positioned");
    visitor.handleError(expression_t(), "unpositioned");
    const auto& record = net.handler.getErrors().at(1);
    EXPECT_EQ((std::vector<int>{record.first_line, record.first_column, record.last_line,
                                record.last_column}),
              (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(record.xpath, "/nta/declaration");
}

TEST(ContextVisitor, NullHandlerRecordsNothing)
{
    Network net;
    // Nothing connects this visitor to net.handler. The point is that both calls return without
    // touching the null pointer, and that the reports end up nowhere.
    ContextVisitor visitor(nullptr);
    visitor.setContextDeclaration();
    visitor.handleError(net.lit(1), "lost");
    visitor.handleWarning(net.lit(1), "lost");
    EXPECT_FALSE(net.handler.hasErrors());
    EXPECT_FALSE(net.handler.hasWarnings());
}

TEST(ContextVisitor, WalkNumbersTemplatesInOrder)
{
    // The template number comes from accept's visiting order.
    struct Recorder : ContextVisitor
    {
        using ContextVisitor::ContextVisitor;
        // Only the state hook is replaced, so the template part of the path still comes from the
        // base class as accept enters each template.
        void visitState(state_t& s) override
        {
            setContextInvariant(s);
            handleError(s.invariant, "here");
        }
    };
    Network net;
    template_t& a = net.templ("A");
    net.location(a, "a0", net.lit(1));
    template_t& b = net.templ("B");
    // B has two locations and A has one, so the expected paths show that location numbers restart
    // at 1 in each template instead of running on.
    net.location(b, "b0", net.lit(1));
    net.location(b, "b1", net.lit(1));
    Recorder recorder(&net.handler);
    net.system.accept(recorder);
    EXPECT_EQ(describe(net.handler.getErrors()),
              (std::vector<std::string>{
                  expected("here", "/nta/template[1]/location[1]/label[@kind=\"invariant\"]",
                           a.states[0].invariant),
                  expected("here", "/nta/template[2]/location[1]/label[@kind=\"invariant\"]",
                           b.states[0].invariant),
                  expected("here", "/nta/template[2]/location[2]/label[@kind=\"invariant\"]",
                           b.states[1].invariant)}));
}

TEST(ContextVisitor, DestroyedVisitorLeavesNoPathBehind)
{
    Network net;
    {
        // The inner scope ends the visitor's life while the handler lives on. The handler must
        // have let go of the path by then, so the next report carries an empty one.
        auto visitor = std::make_unique<ContextVisitor>(&net.handler);
        visitor->setContextDeclaration();
        visitor->handleError(net.lit(1), "inside");
    }
    // Under ASan a dangling path would be read here.
    net.handler.handleError("%s", "after");
    EXPECT_EQ(net.handler.getErrors().at(1).xpath, "");
}

} // namespace
