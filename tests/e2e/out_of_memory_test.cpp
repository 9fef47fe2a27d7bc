// Requests that run out of memory under a lowered address-space limit are
// answered with the out-of-memory reply, and the server goes on: the next
// requests are answered as without the failure, and it ends with status 0
// having written nothing to standard error.
//
// The limit leaves the server LIMIT_MARGIN of heap beyond its idle needs,
// so that every request here needs more than it leaves. Without a limit
// the idle server holds a 1 GiB stack for its command loop; under one it
// takes a quarter of the room the limit leaves, so the limit is the idle
// size without that stack plus four thirds of the margin. The cases skip
// where the limit cannot be lowered, and in a build with the address
// sanitizer, whose shadow memory needs more address space than any such
// limit leaves.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#ifndef SERVER_PATH
#error "SERVER_PATH names the server binary"
#endif
#ifndef MODELS_DIR
#error "MODELS_DIR names the folder of the end-to-end models"
#endif

namespace {

constexpr rlim_t LIMIT_MARGIN = rlim_t{256} << 20;
constexpr int CANNOT_LIMIT = 125; // the child's status when setrlimit refused

const char* const GREETING = "ok\n.\n";
const char* const OUT_OF_MEMORY =
    "error\nOut of memory. See \nREADME.md\nfor more information.\n.\n";
const char* const VERSION = "ok\nTAVRIN version 3..5..6, Apr 2005 -- server...\n";

struct Outcome
{
    std::string output;
    std::string errors;
    int status = -1;
};

void drain(int fd, std::string& into)
{
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        into.append(buffer, static_cast<size_t>(n));
    close(fd);
}

// Runs the server on `input` with RLIMIT_AS at `limit` bytes (none for 0).
// With `idleSize`, the server's address space once it greeted is stored
// there (in bytes) before the input is sent.
Outcome runServer(const std::string& input, rlim_t limit, rlim_t* idleSize = nullptr)
{
    Outcome outcome;
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
        return outcome;
    const pid_t pid = fork();
    if (pid < 0)
        return outcome;
    if (pid == 0) {
        if (limit != 0) {
            rlimit bounds{};
            getrlimit(RLIMIT_AS, &bounds);
            bounds.rlim_cur = limit;
            if (setrlimit(RLIMIT_AS, &bounds) != 0)
                _exit(CANNOT_LIMIT);
        }
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        execl(SERVER_PATH, SERVER_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (idleSize != nullptr) {
        // The greeting comes once the command loop runs.
        char greeting[5];
        size_t got = 0;
        while (got < sizeof greeting) {
            const ssize_t n = read(out[0], greeting + got, sizeof greeting - got);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        outcome.output.assign(greeting, got);
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        *idleSize = 0;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0)
                *idleSize = static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
    }
    std::thread errorReader([&] { drain(err[0], outcome.errors); });
    std::thread writer([&] {
        size_t sent = 0;
        while (sent < input.size()) {
            const ssize_t n = write(in[1], input.data() + sent, input.size() - sent);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        close(in[1]);
    });
    drain(out[0], outcome.output);
    writer.join();
    errorReader.join();
    int raw = 0;
    waitpid(pid, &raw, 0);
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return outcome;
}

std::string readModel(const std::string& name)
{
    std::ifstream file(std::string(MODELS_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// 1+1+...+1 with `terms` ones.
std::string longSum(size_t terms)
{
    std::string sum;
    sum.reserve(2 * terms);
    for (size_t k = 0; k < terms; ++k)
        sum += k == 0 ? "1" : "+1";
    return sum;
}

std::string document(const std::string& declarations, const std::string& locations,
                     const std::string& transitions)
{
    return "<nta>\n<declaration>" + declarations + "</declaration>\n<template><name>P</name>\n" +
        locations + "<init ref=\"a\"/>\n" + transitions +
        "</template>\n<system>system P;</system>\n</nta>\n";
}

// n counts up to a million; every step writes one of 200 elements, so that
// no two states are alike and each is large. With `invariant`, time cannot
// pass and every run ends at n = 1000000.
std::string growing(bool invariant)
{
    return document(
        std::string(invariant ? "clock x; " : "") + "int[0,1000000] n; int[0,1000000] b[200];",
        invariant ? "<location id=\"a\"><name>A</name><label kind=\"invariant\">x &lt;= "
                    "0</label></location>\n"
                  : "<location id=\"a\"><name>A</name></location>\n",
        "<transition><source ref=\"a\"/><target ref=\"a\"/><label kind=\"guard\">n "
        "&lt; 1000000</label><label kind=\"assignment\">n++, b[n % 200] = "
        "n</label></transition>\n");
}

// The reply of "newXMLSystem2" accepting growing(invariant).
std::string growingAccepted(bool invariant)
{
    std::string names = "n";
    for (int k = 0; k < 200; ++k)
        names += " b[" + std::to_string(k) + "]";
    return "ok\n.\n1\n" + names + " .\n" + (invariant ? "t(0) x .\n" : "t(0) .\n") + "P\nP\n.\n.\n";
}

const char* const FAILING_IN_B_ACCEPTED = "ok\n.\n1\ni a[0] a[1] .\nt(0) x .\nP\nP\n.\n.\n";

std::string send(const std::string& command, const std::string& body)
{
    return command + "\n" + body + (body.empty() || body.back() == '\n' ? "" : "\n") + ".\n";
}

struct Case
{
    const char* name;
    std::string before; // requests answered before the failing one
    std::string beforeReply;
    std::string failing; // the request that runs out of memory
    std::string after;   // requests after it, "version" first
    std::string afterReply;
};

std::vector<Case> cases()
{
    const std::string sum = longSum(3000000);
    const std::string kept = send("newXMLSystem2", readModel("failing_in_b.xml"));
    const std::string checkKept = "version\n" + send("modelCheck", "E<> P.C");
    const std::string keptReply = std::string(VERSION) + "ok\nT\n-1 0 \n";
    const std::string reduction0 = send("setOptions", "reduction 0");
    return {
        {"property of 3,000,000 terms", kept, FAILING_IN_B_ACCEPTED,
         send("modelCheck", "E<> " + sum + " > 0"), checkKept, keptReply},
        {"initialiser of 3,000,000 terms, syntaxCheck", "", "",
         send("syntaxCheck",
              document("int x = " + sum + ";", "<location id=\"a\"><name>A</name></location>\n",
                       "")),
         "version\n", VERSION},
        {"initialiser of 3,000,000 terms, newXMLSystem2: the kept model stays", kept,
         FAILING_IN_B_ACCEPTED,
         send("newXMLSystem2",
              document("int x = " + sum + ";", "<location id=\"a\"><name>A</name></location>\n",
                       "")),
         checkKept, keptReply},
        {"reachability search", send("newXMLSystem2", growing(false)) + reduction0,
         growingAccepted(false) + "ok\n.\n", send("modelCheck", "E<> n == 1000000 && b[0] == 1"),
         "version\n" + send("modelCheck", "E<> n == 2"), std::string(VERSION) + "ok\nT\n-1 0 \n"},
        {"liveness search", send("newXMLSystem2", growing(true)) + reduction0,
         growingAccepted(true) + "ok\n.\n", send("modelCheck", "A<> n == 1000000 && b[0] == 1"),
         "version\n" + send("modelCheck", "E<> n == 2"), std::string(VERSION) + "ok\nT\n-1 0 \n"},
        {"leads-to search", send("newXMLSystem2", growing(true)) + reduction0,
         growingAccepted(true) + "ok\n.\n", send("modelCheck", "P.A --> n == 1000000 && b[0] == 1"),
         "version\n" + send("modelCheck", "E<> n == 2"), std::string(VERSION) + "ok\nT\n-1 0 \n"},
    };
}

TEST(OutOfMemory, EveryRequestIsAnsweredAndTheServerGoesOn)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    rlim_t idle = 0;
    const Outcome probe = runServer("", 0, &idle);
    ASSERT_EQ(probe.status, 0) << probe.errors;
    ASSERT_GT(idle, 0u) << "no address-space size of the idle server";
    constexpr rlim_t UNLIMITED_STACK = rlim_t{1} << 30;
    ASSERT_GT(idle, UNLIMITED_STACK) << "the idle server holds no stack of 1 GiB";
    const rlim_t limit = idle - UNLIMITED_STACK + LIMIT_MARGIN / 3 * 4;

    // A limit the server starts under at all.
    const Outcome started = runServer("version\n", limit);
    if (started.status == CANNOT_LIMIT)
        GTEST_SKIP() << "the address-space limit cannot be lowered here";
    ASSERT_EQ(started.output, std::string(GREETING) + VERSION) << started.errors;

    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = runServer(c.before + c.failing + c.after, limit);
        EXPECT_EQ(outcome.output, GREETING + c.beforeReply + OUT_OF_MEMORY + c.afterReply);
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(outcome.status, 0);
    }
#endif
}

} // namespace
