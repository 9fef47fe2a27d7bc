/*
 * Runs a program as a child process on a given input and collects its output, its error text and
 * its exit status. Both runners pass a callable to one template, which forks, connects three pipes
 * and calls it in the child to exec the program. The parent writes the input and reads both
 * streams at the same time, then reaps the child, which is also what makes the child's processor
 * time count in childProcessorSeconds.
 */
#include "serverprocess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace e2e {

namespace {

// Reads `fd` to its end, then closes it.
void drain(int fd, std::string& into)
{
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        into.append(buffer, n);
    close(fd);
}

} // namespace

namespace {

// Runs `start` in a child whose standard streams are pipes; as runServer.
template <typename Start>
bool runChild(Start start, const std::string& input, ServerRun& run)
{
    int toChild[2], fromChild[2], errorsOfChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0 || pipe(errorsOfChild) != 0)
        return false;
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        dup2(errorsOfChild[1], 2);
        // The child must drop its copy of the input pipe's write end too, or it would never see
        // the end of its own input.
        close(toChild[0]);
        close(toChild[1]);
        close(fromChild[0]);
        close(fromChild[1]);
        close(errorsOfChild[0]);
        close(errorsOfChild[1]);
        start();
        // Reached only when start returns, so when exec failed; _exit skips the exit handlers and
        // buffered output copied from the parent.
        _exit(127);
    }
    // While the parent held these write ends, drain would never meet the end of the child's
    // streams.
    close(toChild[0]);
    close(fromChild[1]);
    close(errorsOfChild[1]);
    run = ServerRun();
    // Read apart from the output, so that neither pipe can fill and stall the server.
    std::thread errorReader([&] { drain(errorsOfChild[0], run.errors); });
    // Sending in a thread lets the output be read meanwhile, so a large input and a large output
    // cannot block each other.
    std::thread writer([&] {
        size_t sent = 0;
        while (sent < input.size()) {
            ssize_t n = write(toChild[1], input.data() + sent, input.size() - sent);
            if (n <= 0)
                break; // the server may quit before reading everything
            sent += static_cast<size_t>(n);
        }
        close(toChild[1]);
    });
    drain(fromChild[0], run.output);
    writer.join();
    errorReader.join();
    int raw = 0;
    waitpid(pid, &raw, 0);
    // A child killed by signal 9 gives 137.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return true;
}

} // namespace

bool runServer(const std::string& server, const std::string& input, ServerRun& run,
               unsigned long addressSpaceKiB)
{
    return runChild(
        [&] {
            if (addressSpaceKiB != 0) {
                rlimit limit{};
                getrlimit(RLIMIT_AS, &limit);
                // Only the soft limit changes, from KiB to bytes: 2048 becomes 2097152.
                limit.rlim_cur = static_cast<rlim_t>(addressSpaceKiB) * 1024;
                if (setrlimit(RLIMIT_AS, &limit) != 0)
                    _exit(skippedStatus);
            }
            execl(server.c_str(), server.c_str(), static_cast<char*>(nullptr));
        },
        input, run);
}

bool runCommand(const std::vector<std::string>& command, const std::string& input, ServerRun& run,
                const std::vector<std::string>& environment)
{
    if (command.empty())
        return false;
    // Built before the fork: the child only execs.
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    std::vector<std::string> settings = environment;
    return runChild(
        [&] {
            // putenv keeps the pointer itself, so settings must stay alive until the exec.
            for (std::string& setting : settings)
                putenv(setting.data());
            execvp(arguments[0], arguments.data());
        },
        input, run);
}

double childProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace e2e
