#pragma once

// Runs a program to its end, for the tests and the benchmarks that make their media with ffmpeg.
// Header only: the benchmarks include it by its path, without the test support library.

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace Vantrel::Testing {

/// Runs a program found on the PATH with its arguments (no shell), waiting for it; true when it
/// exits with 0.
inline bool runProgram(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace Vantrel::Testing
