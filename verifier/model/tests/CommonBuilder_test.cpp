// The compiled model of whole model texts, dumped and compared with what
// the building rules give by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verifier/model/tests/modeldump.h"

using Lines = std::vector<std::string>;

namespace {

const char* const twoProcesses =
    "clock x;\n"
    "chan c;\n"
    "urgent chan u;\n"
    "broadcast chan b;\n"
    "int g = 1;\n"
    "struct { int f; bool g; } r;\n"
    "process P() {\n"
    "  int a[3];\n"
    "  clock y;\n"
    "  state A { y <= 5 }, B;\n"
    "  urgent B;\n"
    "  init A;\n"
    "  trans A -> B { guard x > 2 && a[0] == 0; sync c!; assign y = 0; },\n"
    "        B -> A { select i : int[0,2], j : int[0,1]; guard a[i] < j; sync b!;\n"
    "                 assign a[i] = j; },\n"
    "        B -> B { sync u?; };\n"
    "}\n"
    "process Q() {\n"
    "  int a[3];\n"
    "  state C;\n"
    "  init C;\n"
    "  trans C -> C { sync c?; }, C -> C { sync b?; }, C -> C { sync u!; };\n"
    "}\n"
    "system P, Q;\n";

} // namespace

TEST(CommonBuilder, TwoProcessesWithArraysRecordChannelsAndSelects)
{
    BuiltModel model(twoProcesses);
    const Lines expected = {
        "clocks t(0) x P.y",
        "channel 1 c",
        "channel 2 u urgent",
        "channel 3 b broadcast",
        "int g [-32767,32767]",
        "int r.f [-32767,32767]",
        "int r.g [0,1]",
        "int P.a[0] [-32767,32767]",
        "int P.a[1] [-32767,32767]",
        "int P.a[2] [-32767,32767]",
        "int Q.a[0] [-32767,32767]",
        "int Q.a[1] [-32767,32767]",
        "int Q.a[2] [-32767,32767]",
        "process 0 P initial A",
        "location 0 A loop",
        "  inv y <= 5 clock out{1} in{} urgent-out{} urgent-in{} urgent-edges 0 "
        "broadcast-edges 0",
        "location 1 B urgent",
        "  inv  true out{} in{2} urgent-out{} urgent-in{2} urgent-edges 1 broadcast-edges 0",
        "edge 0 A->B guard x > 2 && a[0] == 0 code clock sync c! {1} update y := 0 writes{2}",
        "edge 1 B->A guard a[0] < 0 code true sync b! {3} update a[0] := 0 writes{}",
        "edge 1 B->A guard a[1] < 0 code true sync b! {3} update a[1] := 0 writes{}",
        "edge 1 B->A guard a[2] < 0 code true sync b! {3} update a[2] := 0 writes{}",
        "edge 1 B->A guard a[0] < 1 code true sync b! {3} update a[0] := 1 writes{}",
        "edge 1 B->A guard a[1] < 1 code true sync b! {3} update a[1] := 1 writes{}",
        "edge 1 B->A guard a[2] < 1 code true sync b! {3} update a[2] := 1 writes{}",
        "edge 2 B->B guard 1 shared 1 true sync u? {-2} update 1 writes{}",
        "process 1 Q initial C",
        "location 2 C loop",
        "  inv  true out{2} in{1} urgent-out{2} urgent-in{} urgent-edges 1 broadcast-edges 0",
        "edge 0 C->C guard 1 shared 1 true sync c? {-1} update 1 writes{}",
        "edge 1 C->C guard 1 shared 1 true sync b? {-3} update 1 writes{}",
        "edge 2 C->C guard 1 shared 1 true sync u! {2} update 1 writes{}",
    };
    EXPECT_EQ(model.dump(), expected);
    const Lines initial = {"P=A",      "Q=C",      "g=1",      "r.f=0",    "r.g=0",
                           "P.a[0]=0", "P.a[1]=0", "P.a[2]=0", "Q.a[0]=0", "Q.a[1]=0",
                           "Q.a[2]=0"};
    EXPECT_EQ(model.initial(), initial);
}
