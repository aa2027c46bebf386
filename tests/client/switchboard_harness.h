#pragma once

// A screen model in tests over fakes whose calls wait on the home tests' switchboard until the
// test answers them: a drivable main loop, a manual clock, a recording logger for the model and
// another for the use cases. A derived harness makes `model` in its own dependency context, and
// hands `keeper` whatever it makes whose work runs on the pool (a session storage).

#include "client/home/home_test_world.h"
#include "support/LoopKeeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::SwitchboardTesting {

template <class Model>
struct SwitchboardHarness {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    Testing::LoopKeeper keeper{loop};
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>(HomeTesting::homeNow());
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<AccountTesting::RecordingLogger> useCaseLogger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<HomeTesting::Switchboard> board = std::make_shared<HomeTesting::Switchboard>();
    std::shared_ptr<Model> model;

    SwitchboardHarness() = default;
    SwitchboardHarness(const SwitchboardHarness&) = delete;
    SwitchboardHarness& operator=(const SwitchboardHarness&) = delete;
    ~SwitchboardHarness()
    {
        // Whatever still waits ends as cancelled, so no task outlives the test.
        for (int round = 0; round < 50 && (board->heldCount() > 0 || model.use_count() > 1); ++round) {
            board->cancelAllHeld();
            loop.runUntil([&] { return board->heldCount() == 0 && model.use_count() == 1; },
                          std::chrono::milliseconds(20));
        }
        model.reset();
        // The model's last owner is gone, but work it started on the pool may still come back
        // to this loop (the session store's reads of its storage).
        keeper.wait();
        quiesce();
    }

    /// Sends an action through the queue and waits until it has been handled.
    template <class Action>
    void send(Action action)
    {
        Architecture::runUntilComplete(loop, model->submitActionAndWait(std::move(action)), std::chrono::seconds(20));
        quiesce();
    }
    /// Starts handling an action at once, outside the queue, so actions can overlap.
    template <class Action>
    Architecture::TaskHandle<void> start(Action action)
    {
        auto handle = Architecture::spawn(
            model->processActionInCurrentPipeline(std::move(action), Architecture::TelemetryActionOrigin::submitted),
            &loop);
        quiesce();
        return handle;
    }
    template <class Rep, class Period>
    void advance(std::chrono::duration<Rep, Period> duration)
    {
        clock->advance(std::chrono::duration_cast<Architecture::Duration>(duration));
        quiesce();
    }
    bool until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        return loop.runUntil(condition, timeout);
    }
    bool held(const std::string& name, std::size_t count = 1)
    {
        return until([&] { return board->heldCount(name) >= count; });
    }
    /// Lets answered calls come back to the main loop: runs until nothing has happened for a
    /// few rounds.
    void quiesce()
    {
        int quietRounds = 0;
        for (int round = 0; round < 500 && quietRounds < 3; ++round) {
            quietRounds = loop.runUntilIdle() == 0 ? quietRounds + 1 : 0;
            if (quietRounds > 0) {
                loop.runUntil([] { return false; }, std::chrono::milliseconds(2));
            }
        }
    }
    template <class T>
    void release(const std::string& name, T value)
    {
        ASSERT_TRUE(held(name)) << name;
        ASSERT_TRUE(board->releaseWith(name, std::move(value))) << name;
        quiesce();
    }
    void fail(const std::string& name, std::exception_ptr error)
    {
        ASSERT_TRUE(held(name)) << name;
        ASSERT_TRUE(board->releaseWithError(name, std::move(error))) << name;
        quiesce();
    }
    /// The model's lines, "INFO text" / "ERROR text".
    std::vector<std::string> lines() const { return logger->lines(); }
    std::size_t callCount(const std::string& name) const { return board->calls(name).size(); }
};

} // namespace Vantrel::SwitchboardTesting
