/*
 * Spawns the check and the timer as separate tasks that report to one shared Race, while the
 * calling coroutine waits on it through a continuation. The tasks, the cancellation handler and
 * perform itself all report through decide, and whichever call comes first fixes the outcome. The
 * tasks share ownership of the Race because perform does not join them, so they may still report
 * after it has ended.
 */
#include "client/app/StartupStatusCheck.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Spawn.h"

#include <memory>
#include <mutex>
#include <optional>

namespace Vantrel {

using namespace Architecture;

namespace {

/// The first outcome of a race between the check, the timer and the caller's cancellation;
/// every later outcome is dropped. A null error stands for a successful check.
class Race {
public:
    void decide(std::exception_ptr error)
    {
        // Taken out under the lock but resumed after it, so the resumed code never runs with the
        // mutex held. With no waiter yet, the stored error_ is what await finds later.
        std::optional<Continuation<void>> waiter;
        {
            std::lock_guard lock(mutex_);
            if (decided_) {
                return;
            }
            decided_ = true;
            error_ = error;
            waiter.swap(waiter_);
        }
        if (waiter) {
            wake(*waiter, error);
        }
    }

    /// Resumes `continuation` with the outcome, at once when it is known, else when it is.
    void await(Continuation<void> continuation)
    {
        // Testing decided_ and storing the waiter under one lock means no wake-up is lost: either
        // decide finds the waiter or this finds the decision.
        std::unique_lock lock(mutex_);
        if (!decided_) {
            waiter_.emplace(std::move(continuation));
            return;
        }
        const std::exception_ptr error = error_;
        lock.unlock();
        wake(continuation, error);
    }

private:
    static void wake(const Continuation<void>& continuation, const std::exception_ptr& error)
    {
        if (error) {
            continuation.resumeThrowing(error);
        } else {
            continuation.resume();
        }
    }

    std::mutex mutex_;
    bool decided_ = false;
    std::exception_ptr error_;
    std::optional<Continuation<void>> waiter_;
};

std::exception_ptr cancellation()
{
    return std::make_exception_ptr(CancellationError());
}

Task<void> runCheck(std::shared_ptr<Race> race, StartupStatusCheck::Check check)
{
    // The task may be cancelled before it first runs; the check is then not called.
    if (isCurrentTaskCancelled()) {
        race->decide(cancellation());
        co_return;
    }
    std::exception_ptr failure;
    try {
        co_await check();
    } catch (...) {
        failure = std::current_exception();
    }
    race->decide(failure);
}

Task<void> runTimer(std::shared_ptr<Race> race, StartupStatusCheck::Sleep sleep, std::chrono::nanoseconds timeout)
{
    if (isCurrentTaskCancelled()) {
        race->decide(cancellation());
        co_return;
    }
    std::exception_ptr failure;
    try {
        co_await sleep(timeout);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        race->decide(failure);
    } else if (isCurrentTaskCancelled()) {
        // A sleep may return normally although its task was cancelled; that must not pass for a
        // time-out.
        race->decide(cancellation());
    } else {
        race->decide(std::make_exception_ptr(StartupStatusCheckError::timedOut()));
    }
}

} // namespace

Task<void> StartupStatusCheck::perform(std::chrono::nanoseconds timeout, Sleep sleep, Check check)
{
    checkCancellation();

    auto race = std::make_shared<Race>();
    const TaskHandle<void> checkTask = spawn(runCheck(race, std::move(check)), &globalExecutor());
    const TaskHandle<void> timerTask = spawn(runTimer(race, std::move(sleep), timeout), &globalExecutor());

    // Kept aside instead of thrown straight on, so the failing path also cancels both tasks. With
    // a 5 s limit and a check done after 2 s, this stays null and the timer is stopped here.
    std::exception_ptr outcome;
    {
        // Runs at install when the caller is already cancelled.
        CancellationHandlerScope onCancel([race, checkTask, timerTask] {
            checkTask.cancel();
            timerTask.cancel();
            race->decide(cancellation());
        });
        try {
            co_await withContinuation<void>([race](Continuation<void> continuation) { race->await(std::move(continuation)); });
        } catch (...) {
            outcome = std::current_exception();
        }
    }
    checkTask.cancel();
    timerTask.cancel();
    race->decide(cancellation()); // nothing decided later is heard

    if (outcome) {
        std::rethrow_exception(outcome);
    }
    // A caller cancelled by now gets the cancellation even if the check succeeded.
    checkCancellation();
}

} // namespace Vantrel
