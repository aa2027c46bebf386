/*
 * Runs a program with its standard output joined to a pipe and hands the parent what arrives there
 * as whole lines. The constructor makes the pipe and spawns the child, readLines() passes bytes
 * from the pipe through pending_, and kill() ends and reaps the child. A pid_ above zero stands
 * for a child not yet reaped; kill() and the destructor both go by it.
 */
#include "support/ChildProcess.h"

#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Vantrel::Testing {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const int started = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // A constructor that throws gets no destructor call, so the read end has to be closed here as
    // well.
    if (started != 0) {
        ::close(pipeFds[0]);
        throw std::runtime_error("posix_spawn failed: " + program);
    }
    output_ = pipeFds[0];
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0) {
        kill();
    }
    if (output_ >= 0) {
        ::close(output_);
    }
}

// Polls once and reads at most 4096 bytes. An unfinished line waits in pending_ for a later call:
// reading "a\nb" returns "a" and keeps "b".
std::vector<std::string> ChildProcess::readLines(std::chrono::milliseconds timeout)
{
    std::vector<std::string> lines;
    pollfd poller{output_, POLLIN, 0};
    if (::poll(&poller, 1, static_cast<int>(timeout.count())) <= 0) {
        return lines;
    }
    char buffer[4096];
    const ssize_t count = ::read(output_, buffer, sizeof buffer);
    if (count > 0) {
        pending_.append(buffer, static_cast<std::size_t>(count));
    }
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1)) {
        lines.push_back(pending_.substr(0, end));
    }
    return lines;
}

bool ChildProcess::kill()
{
    if (pid_ <= 0) {
        return false;
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    const pid_t waited = ::waitpid(pid_, &status, 0);
    // After the wait the system may reuse the pid, so a second kill() must not signal it.
    pid_ = -1;
    return waited > 0 && WIFSIGNALED(status);
}

} // namespace Vantrel::Testing
