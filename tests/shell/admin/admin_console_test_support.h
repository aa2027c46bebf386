#pragma once

// The admin console's navigation model and presentation store on a drivable main loop, with
// administrator sessions and a screen model whose retirement and release the tests can see.

#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "shell/admin/MacAdminNavigationViewModel.h"
#include "shell/model/model_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace Vantrel::AdminConsoleTesting {

using Route = AdminNavigationRoute;

inline boost::uuids::uuid consoleID(unsigned char n)
{
    boost::uuids::uuid id{};
    id.data[0] = 0xAD;
    id.data[15] = n;
    return id;
}

inline UserSession administrator(unsigned char n = 1) { return ModelTesting::session(n, true); }
inline UserSession member(unsigned char n = 1) { return ModelTesting::session(n, false); }

/// A page model that tells whether it was shut down, and whether it still exists.
struct ConsolePageAction {
    using Disappear = Architecture::LifecycleDisappear;
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    std::variant<Disappear, Refresh> value;
    static constexpr std::array<std::string_view, 2> caseNames{"disappear", "refresh"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }
    static ConsolePageAction disappear() { return {Disappear{}}; }
    bool operator==(const ConsolePageAction&) const = default;
};

template <MacFeatureRetirement Retirement>
class ConsolePageModelOf final : public Architecture::ViewModel<ConsolePageModelOf<Retirement>, ConsolePageAction> {
public:
    using SideEffect = typename Architecture::ViewModel<ConsolePageModelOf<Retirement>, ConsolePageAction>::SideEffect;
    static constexpr std::string_view typeName = "ConsolePageModel";
    static constexpr MacFeatureRetirement macFeatureRetirement = Retirement;
    int disappeared = 0;
    bool isShutDown() { return this->resolvedViewModelRuntime().isShutdown(); }
    Architecture::Task<SideEffect> handleAction(ConsolePageAction action) override
    {
        disappeared += std::holds_alternative<ConsolePageAction::Disappear>(action.value) ? 1 : 0;
        co_return SideEffect::none();
    }
};
using ConsolePageModel = ConsolePageModelOf<MacFeatureRetirement::shutdown>;
/// Retired as the polling models are: shutdown, then `disappear` handed to it directly.
using PollingPageModel = ConsolePageModelOf<MacFeatureRetirement::shutdownThenDisappear>;

struct ConsoleLoop {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};

    /// Runs `body` as a job of the main loop (models are made on the main executor).
    void onMain(std::function<void()> body)
    {
        Architecture::runUntilComplete(
            loop, [](std::function<void()> run) -> Architecture::Task<void> {
                run();
                co_return;
            }(std::move(body)),
            std::chrono::seconds(10));
        loop.runUntilIdle();
    }
    template <class T>
    T run(Architecture::Task<T> task)
    {
        return Architecture::runUntilComplete(loop, std::move(task), std::chrono::seconds(10));
    }
};

} // namespace Vantrel::AdminConsoleTesting
