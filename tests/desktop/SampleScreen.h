#pragma once

// A test-only screen model and its adapter, written the way every screen's adapter is.

#ifndef Q_MOC_RUN // moc cannot read constrained templates
#include "architecture/navigation/NavigationEventHandling.h"
#endif
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "desktop/bridge/ScreenAdapter.h"

#include <QtQml/qqmlregistration.h>

#include <array>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sample {

using namespace Architecture;

struct SampleAction {
    using Load = LifecycleLoad;
    using Appear = LifecycleAppear;
    using Disappear = LifecycleDisappear;
    struct SetQuery {
        std::string text;
        bool operator==(const SetQuery&) const = default;
    };
    struct Increment {
        bool operator==(const Increment&) const = default;
    };
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    std::variant<Load, Appear, Disappear, SetQuery, Increment, Refresh> value;

    static constexpr std::array<std::string_view, 6> caseNames{"load", "appear", "disappear", "setQuery", "increment", "refresh"};
    ActionCase actionCase() const { return caseOf(value, caseNames); }

    static SampleAction load() { return {Load{}}; }
    static SampleAction appear() { return {Appear{}}; }
    static SampleAction disappear() { return {Disappear{}}; }
    static SampleAction setQuery(std::string text) { return {SetQuery{std::move(text)}}; }
    static SampleAction increment() { return {Increment{}}; }
    static SampleAction refresh() { return {Refresh{}}; }

    bool operator==(const SampleAction&) const = default;
};

/// Emits navigation events to string routes (`navigate`).
class SampleViewModel final : public ViewModel<SampleViewModel, SampleAction>,
                              public NavigationEventHandling<SampleViewModel, std::string> {
public:
    static constexpr std::string_view typeName = "SampleViewModel";

    Observable<std::string> title{"Library"};
    Observable<std::string> query{""};
    Observable<int> count{0};
    /// The case names of the actions handled, in order.
    std::vector<std::string> handled;

    Task<SideEffect> handleAction(SampleAction action) override
    {
        handled.emplace_back(action.actionCase().name);
        if (const auto* setQuery = std::get_if<SampleAction::SetQuery>(&action.value)) {
            query.set(setQuery->text);
        } else if (std::holds_alternative<SampleAction::Increment>(action.value) || std::holds_alternative<SampleAction::Refresh>(action.value)) {
            count.set(*count + 1);
        }
        co_return SideEffect::none();
    }
};

} // namespace sample

class SampleScreen : public Vantrel::Desktop::ScreenAdapter<sample::SampleViewModel> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the tests with their model.")
    VANTREL_FIELD(QString, title, title)
    VANTREL_FIELD(int, count, count)
    VANTREL_EDITABLE_FIELD(QString, query, Query, query, sample::SampleAction::setQuery)
    VANTREL_ACTION(increment, sample::SampleAction::increment())

public:
    explicit SampleScreen(std::shared_ptr<sample::SampleViewModel> model, QObject* parent = nullptr)
        : ScreenAdapter(std::move(model), parent)
    {
    }
};
