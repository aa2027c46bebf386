#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Vantrel::Testing {

/// A child program started with an argument list (no shell), whose standard output the test
/// reads line by line. The destructor kills and reaps a child still running.
class ChildProcess {
public:
    /// Throws `std::runtime_error` when the program cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// The complete lines that arrive within the timeout (none when nothing arrives).
    std::vector<std::string> readLines(std::chrono::milliseconds timeout);
    /// Kills the child with SIGKILL and waits for it; true when the signal ended it (false when it
    /// had ended by itself before).
    bool kill();

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
};

} // namespace Vantrel::Testing
