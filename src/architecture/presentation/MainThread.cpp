/*
 * Decides whether the caller counts as being on the main thread, and stops the program when a
 * guarded operation is called elsewhere. A running main-executor job or the process's first thread
 * is enough.
 */
#include "architecture/presentation/MainThread.h"

#include "architecture/presentation/ProgrammingError.h"
#include "architecture/runtime/Executor.h"

#include <string>

#if defined(__APPLE__)
#include <pthread.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace Architecture {

namespace {

bool isProcessFirstThread() noexcept
{
#if defined(__APPLE__)
    return pthread_main_np() != 0;
#else
    // The first thread's id is the process id.
    static thread_local const bool isFirst = static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid();
    // Computed once per thread and kept, so later checks on that thread make no system call.
    return isFirst;
#endif
}

} // namespace

bool isMainThread() noexcept { return mainExecutor().isCurrent() || isProcessFirstThread(); }

namespace presentation {

void requireMainThread(std::string_view owner, std::string_view operation) noexcept
{
    if (isMainThread()) {
        return;
    }
    const std::string message = std::string(owner) + "." + std::string(operation) + " must be called on the main thread";
    programmingError(message.c_str());
}

} // namespace presentation

} // namespace Architecture
