#include "base/residentMemory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* reportVariable = "RESIDENT_MEMORY_REPORT_FD";

// This program exec'd by the test below: it writes its own high-water mark
// and getrusage's figure to the descriptor named in the environment and
// ends before any test runs.
[[maybe_unused]] const bool reportedAsChild = [] {
    const char* fd = std::getenv(reportVariable);
    if (fd == nullptr)
        return false;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    dprintf(std::atoi(fd), "%ld %ld\n", base::peakResidentKiB(), usage.ru_maxrss);
    _exit(0);
}();

// MiB of memory, every page of it written, so that it is resident.
std::unique_ptr<char[]> touch(long mib)
{
    const long bytes = mib << 20;
    std::unique_ptr<char[]> memory(new char[bytes]);
    volatile char* pages = memory.get();
    for (long at = 0; at < bytes; at += 4096)
        pages[at] = static_cast<char>(at);
    return memory;
}

TEST(ResidentMemory, FollowsWhatTheProcessTouches)
{
    const long before = base::currentResidentKiB();
    ASSERT_GT(before, 0);
    std::unique_ptr<char[]> memory = touch(64);
    EXPECT_GE(base::currentResidentKiB(), before + 60 * 1024);
    EXPECT_GE(base::peakResidentKiB(), before + 60 * 1024);
    memory.reset();
    // The mark stays where the resident set was.
    EXPECT_GE(base::peakResidentKiB(), before + 60 * 1024);
}

// A process exec'd from a large one: getrusage reports the parent's size
// there, the high-water mark the child's own.
TEST(ResidentMemory, ExecutedChildReportsItsOwnPeak)
{
    constexpr long parentMiB = 300;
    std::unique_ptr<char[]> memory = touch(parentMiB);
    // Some slack for pages the kernel may take back.
    constexpr long largeKiB = parentMiB * 9 / 10 * 1024;
    ASSERT_GE(base::peakResidentKiB(), largeKiB);

    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    std::string setting = std::string(reportVariable) + "=" + std::to_string(channel[1]);
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.push_back(*entry);
    environment.push_back(setting.data());
    environment.push_back(nullptr);
    char program[] = "/proc/self/exe";
    char* arguments[] = {program, nullptr};

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        execve(program, arguments, environment.data());
        _exit(127);
    }
    close(channel[1]);
    std::string report;
    char buffer[128];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(got));
    close(channel[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    long own = 0;
    long rusageFigure = 0;
    ASSERT_EQ(std::sscanf(report.c_str(), "%ld %ld", &own, &rusageFigure), 2) << report;
    EXPECT_GE(rusageFigure, largeKiB) << "the parent's size carried over the exec";
    EXPECT_GT(own, 0);
    EXPECT_LT(own, parentMiB / 2 * 1024);
}

} // namespace
