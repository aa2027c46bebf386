/*
 * Gives the presentation tests a model that records the label of every action it receives and then
 * runs an optional closure in place of fixed behaviour. Actions compare by value and turn into
 * short labels, so a test can state an expected sequence as a list of strings.
 */
#pragma once

// A screen model whose handler each test scripts, over an action type with payload-free
// lifecycle cases and a labelled step case.

#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vmtest {

using namespace Architecture;

struct TestAction {
    using Load = LifecycleLoad;
    using Appear = LifecycleAppear;
    using Disappear = LifecycleDisappear;
    struct Step {
        std::string label;
        bool operator==(const Step&) const = default;
    };
    std::variant<Load, Appear, Disappear, Step> value;

    // Has to follow the order of the variant's alternatives, so that a Step at index 3 is named
    // step.
    static constexpr std::array<std::string_view, 4> caseNames{"load", "appear", "disappear", "step"};
    ActionCase actionCase() const { return caseOf(value, caseNames); }

    static TestAction load() { return {Load{}}; }
    static TestAction appear() { return {Appear{}}; }
    static TestAction disappear() { return {Disappear{}}; }
    static TestAction step(std::string label) { return {Step{std::move(label)}}; }

    /// The step's label, or the case name.
    std::string label() const
    {
        if (const auto* step = std::get_if<Step>(&value)) {
            return step->label;
        }
        return std::string(actionCase().name);
    }

    bool operator==(const TestAction&) const = default;
};

class ScriptedViewModel final : public ViewModel<ScriptedViewModel, TestAction> {
public:
    static constexpr std::string_view typeName = "ScriptedViewModel";
    using Handler = std::function<Task<SideEffect>(ScriptedViewModel&, TestAction)>;

    ScriptedViewModel() = default;
    explicit ScriptedViewModel(Handler handler) : handler(std::move(handler)) {}

    Handler handler;
    std::vector<std::string> handled;

    Task<SideEffect> handleAction(TestAction action) override
    {
        // Recorded before the handler runs, so an action whose handler suspends or is cancelled
        // still appears in the list. The label is also read before the action is moved on.
        handled.push_back(action.label());
        // An empty handler is allowed and means that the action has no effect.
        if (handler) {
            co_return co_await handler(*this, std::move(action));
        }
        co_return SideEffect::none();
    }
};

using Effect = ScriptedViewModel::SideEffect;

} // namespace vmtest
