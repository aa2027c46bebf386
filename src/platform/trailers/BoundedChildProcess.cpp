/*
 * Runs a program with a time limit, an output limit and cancellation, and hands its output, the
 * tail of its error text and its exit status to an awaiting coroutine. A detached thread for each
 * run spawns the child in its own process group, then polls the cancel signal, both pipes and the
 * child's exit together. Whichever way the run ends, a started child is reaped by that same thread
 * before the coroutine resumes. Cancelling only writes to an eventfd shared with the thread, so
 * signals to the child are sent from one place.
 */
#include "platform/trailers/BoundedChildProcess.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Vantrel {

namespace {

using Clock = std::chrono::steady_clock;
using End = BoundedChildProcessOutcome::End;

/// A descriptor closed when it goes.
class OwnedDescriptor {
public:
    OwnedDescriptor() = default;
    explicit OwnedDescriptor(int descriptor) noexcept : descriptor_(descriptor) {}
    OwnedDescriptor(OwnedDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept
    {
        // The source is emptied before `reset` closes anything, so a self-move closes nothing and
        // keeps its descriptor.
        reset(std::exchange(other.descriptor_, -1));
        return *this;
    }
    ~OwnedDescriptor() { reset(); }
    int get() const noexcept { return descriptor_; }
    void reset(int descriptor = -1) noexcept
    {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = descriptor;
    }

private:
    int descriptor_ = -1;
};

/// What the waiting thread and the cancellation handler share.
struct ChildCancellation {
    OwnedDescriptor signal{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};

    // Nothing reads the counter back, so one write keeps the descriptor readable: a cancel that
    // comes before the thread starts polling is still seen. Nonblocking, so the cancelling thread
    // is not held up.
    void cancel() const noexcept
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(signal.get(), &one, sizeof one);
    }
};

// Capped at a minute to fit poll's `int`, so a poll may return before the deadline. Callers
// compare the clock themselves and poll again: with five minutes left, the first wait is 60000 ms.
int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60'000));
}

/// Waits until the child has exited (without reaping it) or the time is up.
bool childExitedWithin(int pidDescriptor, Clock::time_point until)
{
    pollfd exited{pidDescriptor, POLLIN, 0};
    while (true) {
        const int ready = ::poll(&exited, 1, millisecondsUntil(until));
        if (ready > 0) {
            return true;
        }
        // A poll that returns 0 may only have hit the one-minute cap or a rounded-down
        // millisecond, so the clock decides.
        if (ready == 0 && Clock::now() >= until) {
            return false;
        }
    }
}

/// Reaps the child: first ends whatever is left of its group while the unreaped child still holds
/// the group's number, so the signal can reach nobody else.
int reapChild(pid_t child)
{
    ::kill(-child, SIGKILL);
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = ::waitpid(child, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    if (reaped != child) {
        return -1;
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    // A child ended by a signal reports 128 plus its number, as shells do: SIGKILL (9) gives 137,
    // SIGTERM (15) gives 143. -1 means that no status could be had.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

/// Ends a child still running: SIGTERM to its group, SIGKILL after the grace.
void endChildGroup(pid_t child, int pidDescriptor, std::chrono::milliseconds grace)
{
    ::kill(-child, SIGTERM);
    // The result is not needed: `reapChild`, which has to follow, sends SIGKILL to the group
    // whether or not the child left within the grace.
    childExitedWithin(pidDescriptor, Clock::now() + grace);
}

/// Appends what one read gives; false at the end of the stream.
bool readChunk(int descriptor, std::string& into)
{
    char buffer[65536];
    while (true) {
        const auto count = ::read(descriptor, buffer, sizeof buffer);
        if (count > 0) {
            into.append(buffer, static_cast<std::size_t>(count));
            return true;
        }
        if (count == 0) {
            return false;
        }
        if (errno == EINTR) {
            continue;
        }
        // EAGAIN means that the pipe is empty for now but still open, so it counts as true with
        // nothing appended.
        return errno == EAGAIN; // anything else ends the stream
    }
}

// A `pid` below 0 means that no child runs and `startError` says why; otherwise both read ends are
// open and the child must be reaped.
struct SpawnedChild {
    pid_t pid = -1;
    OwnedDescriptor output;
    OwnedDescriptor errors;
    int startError = 0;
};

SpawnedChild spawnChild(const std::vector<std::string>& arguments)
{
    SpawnedChild child;
    int outputPipe[2];
    int errorPipe[2];
    if (::pipe2(outputPipe, O_CLOEXEC) != 0) {
        child.startError = errno;
        return child;
    }
    // The write ends belong to this function and close when it returns. If the parent kept them,
    // the pipes would not reach their end after the child exits.
    OwnedDescriptor outputWrite(outputPipe[1]);
    child.output.reset(outputPipe[0]);
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        child.startError = errno;
        return child;
    }
    OwnedDescriptor errorWrite(errorPipe[1]);
    child.errors.reset(errorPipe[0]);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputWrite.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errorWrite.get(), STDERR_FILENO);
    // Nothing of ours beyond the three: not the proxy's sockets, not the bus connections.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // A blocked signal mask and ignored signals are inherited through exec. Clearing both lets the
    // SIGTERM of `endChildGroup` take its usual effect, unless the program itself changes that.
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    // Group 0 makes the child the leader of a new group numbered like its pid, which is what lets
    // `kill(-child, ...)` reach its descendants in that group and not this process.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& argument : arguments) {
        // These pointers refer to the caller's strings, which have to live until the spawn call
        // returns.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    const int result = ::posix_spawnp(&child.pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The spawn call returns the error number itself instead of setting errno, and leaves the pid
    // unspecified on failure, so it is put back to -1.
    if (result != 0) {
        child.pid = -1;
        child.startError = result;
    }
    return child;
}

BoundedChildProcessOutcome runChildToTheEnd(const std::vector<std::string>& arguments,
                                            const BoundedChildProcessLimits& limits, const ChildCancellation& cancellation)
{
    BoundedChildProcessOutcome outcome;
    // Taken before the spawn, so starting the child counts against the limit too.
    const auto deadline = Clock::now() + limits.deadline;
    SpawnedChild child = spawnChild(arguments);
    if (child.pid < 0) {
        outcome.end = End::notStarted;
        outcome.startError = child.startError;
        return outcome;
    }
    // Through the system call: this C library's header declares it without C linkage.
    OwnedDescriptor pidDescriptor(static_cast<int>(::syscall(SYS_pidfd_open, child.pid, 0)));
    ::fcntl(child.output.get(), F_SETFL, O_NONBLOCK);
    ::fcntl(child.errors.get(), F_SETFL, O_NONBLOCK);

    std::string errors;
    std::optional<End> stop;
    bool outputOpen = true;
    bool errorsOpen = true;
    bool exited = false;
    while (!stop && !exited) {
        // Poll skips negative descriptors, so an ended stream is left out instead of waking the
        // loop again and again. The exit waits for both streams because output may still sit in
        // the pipes after the child is gone; a descendant that holds a pipe open prolongs the run
        // up to the deadline.
        pollfd watched[4] = {{cancellation.signal.get(), POLLIN, 0},
                             {outputOpen ? child.output.get() : -1, POLLIN, 0},
                             {errorsOpen ? child.errors.get() : -1, POLLIN, 0},
                             // Its exit counts only once both streams have ended.
                             {outputOpen || errorsOpen ? -1 : pidDescriptor.get(), POLLIN, 0}};
        const int ready = ::poll(watched, 4, millisecondsUntil(deadline));
        if (ready < 0 && errno != EINTR) {
            stop = End::timedOut;
            break;
        }
        if (watched[0].revents != 0) {
            stop = End::cancelled;
            break;
        }
        // Any event counts, not just readable data: a pipe whose writers are gone may report only
        // a hang-up, and the read then finds the end of the stream.
        if (watched[1].revents != 0) {
            outputOpen = readChunk(child.output.get(), outcome.output);
            // Exactly the maximum is allowed. The check follows the append, so the output can
            // exceed the limit by up to one chunk of 65536 bytes.
            if (outcome.output.size() > limits.maximumOutputBytes) {
                stop = End::outputTooLarge;
                break;
            }
        }
        if (watched[2].revents != 0) {
            errorsOpen = readChunk(child.errors.get(), errors);
            // Cut only at twice the kept size, so that the text is not shifted on each read. With
            // 1000 bytes to keep, 2000 stay untouched and 2001 are cut to the last 1000; the cut
            // after the loop brings the rest down.
            if (errors.size() > 2 * limits.keptErrorBytes) {
                errors.erase(0, errors.size() - limits.keptErrorBytes);
            }
        }
        exited = watched[3].revents != 0;
        // An exit seen in this round wins over a deadline that passed in the same moment.
        if (!exited && Clock::now() >= deadline) {
            stop = End::timedOut;
        }
    }
    if (stop) {
        endChildGroup(child.pid, pidDescriptor.get(), limits.terminationGrace);
        outcome.end = *stop;
    }
    // Reached after a normal end as well, where it also ends descendants left in the group.
    outcome.exitStatus = reapChild(child.pid);
    if (errors.size() > limits.keptErrorBytes) {
        errors.erase(0, errors.size() - limits.keptErrorBytes);
    }
    outcome.errorTail = std::move(errors);
    return outcome;
}

} // namespace

Architecture::Task<BoundedChildProcessOutcome> runBoundedChildProcess(std::vector<std::string> arguments,
                                                                      BoundedChildProcessLimits limits)
{
    if (arguments.empty()) {
        throw std::invalid_argument("runBoundedChildProcess: no program");
    }
    Architecture::checkCancellation();
    // Held by the handler and the thread alike, so the eventfd remains valid for whichever of them
    // finishes last.
    const auto cancellation = std::make_shared<ChildCancellation>();
    // Runs on the cancelling thread: it only wakes the waiting thread, which ends the child.
    Architecture::CancellationHandlerScope handler([cancellation] { cancellation->cancel(); });
    co_return co_await Architecture::withContinuation<BoundedChildProcessOutcome>(
        [&](Architecture::Continuation<BoundedChildProcessOutcome> continuation) {
            // The blocking wait gets its own thread, so none is held while the coroutine is
            // suspended. Being detached, it owns or shares what it uses. Cancellation comes back
            // as an outcome with `End::cancelled`, after the child has been reaped.
            std::thread([arguments = std::move(arguments), limits, cancellation,
                         continuation = std::move(continuation)] {
                continuation.resume(runChildToTheEnd(arguments, limits, *cancellation));
            }).detach();
        });
}

} // namespace Vantrel
