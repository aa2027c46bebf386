/*
 * Holds a small screen's state as observables, changes it in answer to actions and exposes it to
 * QML. An action built by one of the SampleAction factories reaches SampleViewModel::handleAction,
 * which sets the observables that the SampleScreen macros name. Paging adds an asynchronous step:
 * the model awaits a page from the catalogue it took from its dependencies, appends the rows and
 * then updates the paging state, which also decides whether the next request is accepted. The
 * handled list and RecordingObserver keep action names in order, so a test can compare what was
 * sent with what changed.
 */
#pragma once

// A test-only screen model and its adapter, written the way every screen's adapter is.

#ifndef Q_MOC_RUN // moc cannot read constrained templates
#include "architecture/navigation/NavigationEventHandling.h"
#endif
#include "architecture/di/Dependency.h"
#include "architecture/presentation/AlertState.h"
#include "architecture/presentation/PagingState.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/bridge/ScreenList.h"

#include <QtQml/qqmlregistration.h>

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sample {

using namespace Architecture;

struct SampleRow {
    std::optional<boost::uuids::uuid> id;
    std::string title;
    bool operator==(const SampleRow&) const = default;
};

struct SampleCatalogPage {
    std::vector<SampleRow> rows;
    bool hasMore = false;
};

/// The sample screen's use case: pages of titles, numbered from 1.
class SampleCatalog {
public:
    virtual ~SampleCatalog() = default;
    virtual Task<SampleCatalogPage> page(int number) = 0;
};

/// Default: a catalogue without titles.
struct SampleCatalogKey {
    using Value = std::shared_ptr<SampleCatalog>;
    // The page has no rows and its hasMore stays false, so a model that gets this default stops
    // paging after one request.
    static Value defaultValue()
    {
        struct Empty final : SampleCatalog {
            Task<SampleCatalogPage> page(int) override { co_return SampleCatalogPage{}; }
        };
        return std::make_shared<Empty>();
    }
};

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
    struct Select {
        std::optional<boost::uuids::uuid> id;
        bool operator==(const Select&) const = default;
    };
    struct Rate {
        boost::uuids::uuid id;
        int stars;
        bool operator==(const Rate&) const = default;
    };
    struct NextPage {
        bool operator==(const NextPage&) const = default;
    };
    std::variant<Load, Appear, Disappear, SetQuery, Increment, Refresh, Select, Rate, NextPage> value;

    // The names stand in the order of the alternatives in value, and the two must change together:
    // SetQuery is the fourth alternative and "setQuery" the fourth name. A new action needs an
    // entry in both and a larger array size.
    static constexpr std::array<std::string_view, 9> caseNames{"load",   "appear", "disappear", "setQuery", "increment",
                                                               "refresh", "select", "rate",      "nextPage"};
    ActionCase actionCase() const { return caseOf(value, caseNames); }

    static SampleAction load() { return {Load{}}; }
    static SampleAction appear() { return {Appear{}}; }
    static SampleAction disappear() { return {Disappear{}}; }
    static SampleAction setQuery(std::string text) { return {SetQuery{std::move(text)}}; }
    static SampleAction increment() { return {Increment{}}; }
    static SampleAction refresh() { return {Refresh{}}; }
    static SampleAction select(std::optional<boost::uuids::uuid> id) { return {Select{id}}; }
    static SampleAction rate(boost::uuids::uuid id, int stars) { return {Rate{id, stars}}; }
    static SampleAction nextPage() { return {NextPage{}}; }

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
    Observable<std::optional<boost::uuids::uuid>> selected;
    /// The last rating given, in stars.
    Observable<int> stars{0};
    Observable<std::vector<SampleRow>> rows;
    /// No pages until a test says there are.
    Observable<PagingState> paging;
    Observable<std::optional<AlertState<SampleAction>>> alert;
    /// Taken from the dependency values in force when the model is made (the window's).
    DependencySnapshot<SampleCatalogKey> catalog;
    /// The case names of the actions handled, in order.
    std::vector<std::string> handled;

    /// Read through an accessor, as the window and application models expose their fields.
    const Observable<std::uint64_t>& focusSequence() const noexcept { return focusSequence_; }
    // Counting up makes a repeated request a new value: from 0, two calls give 1 and then 2, where
    // a flag set twice would stay the same.
    void raiseFocus() { focusSequence_.set(*focusSequence_ + 1); }

    // Records the name before it looks at the action, so handled also contains load, appear and
    // disappear, which have no branch here, and a nextPage that is refused.
    Task<SideEffect> handleAction(SampleAction action) override
    {
        handled.emplace_back(action.actionCase().name);
        if (const auto* setQuery = std::get_if<SampleAction::SetQuery>(&action.value)) {
            query.set(setQuery->text);
        } else if (std::holds_alternative<SampleAction::Increment>(action.value) || std::holds_alternative<SampleAction::Refresh>(action.value)) {
            count.set(*count + 1);
        } else if (const auto* select = std::get_if<SampleAction::Select>(&action.value)) {
            selected.set(select->id);
        } else if (const auto* rate = std::get_if<SampleAction::Rate>(&action.value)) {
            // A rating also selects the rated item, so this action changes two observables.
            selected.set(rate->id);
            stars.set(rate->stars);
        } else if (std::holds_alternative<SampleAction::NextPage>(action.value) && paging->hasMore && !paging->isLoading) {
            // Marked as loading before the await, so a second nextPage that comes while the page
            // is being fetched fails the condition above and asks for nothing. The first value is
            // hasMore, the second isLoading.
            paging.set({true, true});
            // The counter starts at 0 and is raised before the call, so the first request is for
            // page 1 and the next for page 2.
            SampleCatalogPage page = co_await catalog()->page(++pagesLoaded_);
            // Read after the await, so the new page is added to the rows as they are now, not as
            // they were when it was asked for.
            std::vector<SampleRow> shown = *rows;
            shown.insert(shown.end(), page.rows.begin(), page.rows.end());
            rows.set(std::move(shown));
            // Set after the rows, so whoever sees the loading end already finds the new titles.
            // With hasMore false, nextPage does nothing until paging is set anew.
            paging.set({page.hasMore, false});
        }
        co_return SideEffect::none();
    }

private:
    Observable<std::uint64_t> focusSequence_{0};
    int pagesLoaded_ = 0;
};

/// Records the names of the actions it observes.
class RecordingObserver final : public ViewModelActionObserving {
public:
    void submit(const ViewModelActionObservation& observation) override { actions.push_back(observation.actionName()); }
    std::vector<std::string> actions;
};

inline std::vector<Vantrel::Desktop::ListRole<SampleRow>> sampleRowRoles()
{
    return {{"title", [](const SampleRow& row) { return QVariant(QString::fromStdString(row.title)); }}};
}

} // namespace sample

// The macros tie the names QML uses to observables and actions of the model. An edit of query is
// paired with the setQuery action, so the text goes through handleAction like the other changes.
// The titles list takes its content from rows and its state from paging, and asks for more with
// nextPage.
class SampleScreen : public VANTREL_SCREEN_ADAPTER(sample::SampleViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the tests with their model.")
    VANTREL_FIELD(QString, title, title)
    VANTREL_FIELD(int, count, count)
    VANTREL_FIELD(qint64, focusSequence, focusSequence)
    VANTREL_FIELD(QVariant, selected, selected)
    VANTREL_FIELD(int, stars, stars)
    VANTREL_EDITABLE_FIELD(QString, query, Query, query, sample::SampleAction::setQuery)
    VANTREL_ACTION(increment, sample::SampleAction::increment())
    VANTREL_ACTION1(select, sample::SampleAction::select, std::optional<boost::uuids::uuid>)
    VANTREL_ACTION2(rate, sample::SampleAction::rate, boost::uuids::uuid, int)
    VANTREL_ALERT(alert)
    VANTREL_PAGED_LIST(titles, rows, paging, sample::SampleAction::nextPage(), &sample::SampleRow::id, sample::sampleRowRoles())

public:
    using ScreenAdapter::ScreenAdapter;
};
