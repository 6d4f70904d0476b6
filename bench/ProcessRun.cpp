/*
 * Runs a child program to its end and gathers its exit code, its times, its peak memory and what
 * it printed. Both output streams go to temporary files, which are read only after the child has
 * ended. A pipe would need draining while the child runs, or a talkative child would block on a
 * full one and never finish. runOrThrow builds on runProcess and turns a non-zero exit code into
 * an exception.
 */
#include "ProcessRun.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace morabench {
namespace {

// A temporary file for one captured stream, removed when done.
class CaptureFile {
public:
    CaptureFile()
    {
        const char* tmp = std::getenv("TMPDIR");
        m_path = std::string(tmp && *tmp ? tmp : "/tmp") + "/mora-bench-XXXXXX";
        // mkstemp replaces the X's in m_path itself, so the path names the created file from here
        // on. The descriptor is not kept, because the child opens the file by its path.
        const int fd = ::mkstemp(m_path.data());
        if (fd < 0)
            throw std::runtime_error("cannot create a temporary file for a child's output");
        ::close(fd);
    }
    ~CaptureFile() { ::unlink(m_path.c_str()); }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    const std::string& path() const { return m_path; }
    std::string text() const
    {
        std::ifstream in(m_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};

} // namespace

ProcessOutcome runProcess(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        throw std::invalid_argument("runProcess: no program");
    CaptureFile out;
    CaptureFile err;
    // The pointers refer to the caller's strings, which must stay unchanged until the spawn; the
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // There is no O_CREAT here: the files already exist, made by the CaptureFile objects above.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.path().c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.path().c_str(), O_WRONLY | O_TRUNC, 0);

    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so errno is not consulted.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + arguments.front());

    int status = 0;
    struct rusage usage {};
    // wait4 reports the usage of this one child, where getrusage would add up all children waited
    // for so far. A signal that interrupts the wait just repeats it.
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("cannot wait for " + arguments.front());
    }
    ProcessOutcome outcome;
    outcome.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    outcome.peakKilobytes = usage.ru_maxrss;
    // User plus system time: 1.5 s and 0.25 s give 1.75.
    outcome.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec
        + usage.ru_stime.tv_usec / 1e6;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.output = out.text();
    outcome.errors = err.text();
    return outcome;
}

ProcessOutcome runOrThrow(const std::vector<std::string>& arguments)
{
    ProcessOutcome outcome = runProcess(arguments);
    // A child ended by a signal has exit code -1 and so throws as well.
    if (outcome.exitCode != 0) {
        std::string command;
        for (const std::string& a : arguments)
            command += (command.empty() ? "" : " ") + a;
        throw std::runtime_error(command + " failed:\n" + outcome.errors + outcome.output);
    }
    return outcome;
}

} // namespace morabench
