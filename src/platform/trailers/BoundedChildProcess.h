#pragma once

#include "architecture/runtime/Task.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace Vantrel {

/// How long a child may run and how much it may write.
struct BoundedChildProcessLimits {
    /// From the start to the end of its output and its exit.
    std::chrono::milliseconds deadline{30'000};
    /// Between SIGTERM to its process group and SIGKILL.
    std::chrono::milliseconds terminationGrace{2'000};
    /// Standard output beyond this ends the child.
    std::size_t maximumOutputBytes = 16 * 1024 * 1024;
    /// Standard error keeps only its last bytes.
    std::size_t keptErrorBytes = 64 * 1024;
};

/// How a child ended.
struct BoundedChildProcessOutcome {
    enum class End {
        /// It exited by itself (or was killed by a signal that was not ours): see `exitStatus`.
        exited,
        /// It could not be started: see `startError` (an errno value; ENOENT: no such program).
        notStarted,
        /// It was still running at the deadline and was ended.
        timedOut,
        /// It wrote more than the limit and was ended.
        outputTooLarge,
        /// The calling task was cancelled and it was ended.
        cancelled,
    };

    End end = End::exited;
    /// The exit code, or 128 + the signal that ended it; -1 when unknown.
    int exitStatus = -1;
    int startError = 0;
    std::string output;
    std::string errorTail;
};

/// Runs a program with an argument vector, never through a shell: `arguments[0]` is the program
/// (a bare name is looked up on PATH), the rest reach it as they are. The child gets its own
/// process group, standard input from /dev/null and no descriptor of ours beyond its standard
/// output and error, which are read here. Once the deadline passes, the output grows too large
/// or the calling task is cancelled, the whole group gets SIGTERM and, after the grace, SIGKILL;
/// the child is always reaped before this returns. A thread of its own waits for the child, so
/// no thread of the runtime blocks. Fails only with `std::invalid_argument` for no arguments.
Architecture::Task<BoundedChildProcessOutcome> runBoundedChildProcess(std::vector<std::string> arguments,
                                                                      BoundedChildProcessLimits limits);

} // namespace Vantrel
