// A complete screen model in the form later screens take: observable state, an action type
// with its name table, a handler returning effects, an alert kept as data, navigation events,
// and a fake view driving it through the lifecycle binding, a field binding and the alert
// coordinator.

#include "presentation_support.h"

#include "architecture/navigation/NavigationEventDelivery.h"
#include "architecture/navigation/NavigationEventHandling.h"
#include "architecture/presentation/AlertState.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"

#include <stdexcept>

namespace vmtest {
namespace {

// What the user does and what an effect brings back share one variant. ResultsLoaded and
// SearchFailed therefore pass through the same handler as typing, and the model's state is changed
// in one place.
struct SearchAction {
    using Load = LifecycleLoad;
    using Appear = LifecycleAppear;
    using Disappear = LifecycleDisappear;
    struct QueryChanged {
        std::string text;
        bool operator==(const QueryChanged&) const = default;
    };
    struct ResultsLoaded {
        std::vector<std::string> titles;
        bool operator==(const ResultsLoaded&) const = default;
    };
    struct SearchFailed {
        bool operator==(const SearchFailed&) const = default;
    };
    struct Retry {
        bool operator==(const Retry&) const = default;
    };
    struct Open {
        std::string title;
        bool operator==(const Open&) const = default;
    };
    std::variant<Load, Appear, Disappear, QueryChanged, ResultsLoaded, SearchFailed, Retry, Open> value;

    // The order has to follow the variant above, since a name is found by the position of its
    // alternative.
    static constexpr std::array<std::string_view, 8> caseNames{
        "load", "appear", "disappear", "queryChanged", "resultsLoaded", "searchFailed", "retry", "open"};
    ActionCase actionCase() const { return caseOf(value, caseNames); }

    static SearchAction load() { return {Load{}}; }
    static SearchAction appear() { return {Appear{}}; }
    static SearchAction disappear() { return {Disappear{}}; }

    // Usable only while each alternative can be compared, which is why even the empty structs
    // declare operator==.
    bool operator==(const SearchAction&) const = default;
};

using SearchFunction = std::function<Task<std::vector<std::string>>(std::string)>;

// A new query is stored and starts a delayed search. The search ends in a second action that
// either fills the results or raises the alert, and opening a result emits a navigation event
// without touching the observable fields.
class SearchViewModel final : public ViewModel<SearchViewModel, SearchAction>,
                              public NavigationEventHandling<SearchViewModel, std::string> {
public:
    static constexpr std::string_view typeName = "SearchViewModel";

    explicit SearchViewModel(SearchFunction search) : search_(std::move(search)) {}

    Observable<std::string> query;
    Observable<std::vector<std::string>> results;
    Observable<bool> isLoading{false};
    Observable<std::optional<AlertState<SearchAction>>> alert;

    Task<SideEffect> handleAction(SearchAction action) override
    {
        if (auto* changed = std::get_if<SearchAction::QueryChanged>(&action.value)) {
            // Must come before startSearch, which reads the text back from query. In the other
            // order the search would run with the previous text.
            query.set(changed->text);
            co_return startSearch();
        }
        if (std::holds_alternative<SearchAction::Retry>(action.value)) {
            // Carries no text of its own and searches again for whatever query holds now.
            co_return startSearch();
        }
        if (auto* loaded = std::get_if<SearchAction::ResultsLoaded>(&action.value)) {
            // Cleared before the rows are set, so observers see "spinner off" ahead of "2 rows",
            // the order the test expects.
            isLoading.set(false);
            results.set(loaded->titles);
            co_return SideEffect::none();
        }
        if (std::holds_alternative<SearchAction::SearchFailed>(action.value)) {
            isLoading.set(false);
            // The retry button holds an action as plain data, to be submitted when it is selected.
            // The OK button has none and just closes the alert.
            alert.set(AlertState<SearchAction>("search-failed", "Search failed", std::nullopt,
                                               {AlertButtonState<SearchAction>("retry", "Retry", std::nullopt, SearchAction{SearchAction::Retry{}}),
                                                AlertButtonState<SearchAction>("ok", "OK", AlertButtonRole::cancel)}));
            co_return SideEffect::none();
        }
        if (auto* open = std::get_if<SearchAction::Open>(&action.value)) {
            // Two quick opens of the same title would otherwise put the same screen on the path
            // twice.
            emitNavigationEvent(open->title, NavigationEventQueuePolicy::dropIfRouteMatchesTail);
        }
        co_return SideEffect::none();
    }

private:
    SideEffect startSearch()
    {
        // Set right away and not after the delay, so the view shows activity from the first
        // keystroke. Further keystrokes set the same value again, and the test sees a single
        // "spinner on".
        isLoading.set(true);
        // The fixed id makes a newer search replace one still waiting, and 300 ms must pass
        // without another start before it runs. The function and the text are captured as copies,
        // so the later run uses the text as it was when this search was started. Any exception
        // becomes SearchFailed, which is how the spinner gets cleared on failure.
        return SideEffect::debounce(
            "search", 300ms,
            [search = search_, text = query.get()]() -> Task<std::optional<SearchAction>> {
                std::vector<std::string> titles = co_await search(text);
                co_return SearchAction{SearchAction::ResultsLoaded{std::move(titles)}};
            },
            [](std::exception_ptr) { return std::optional(SearchAction{SearchAction::SearchFailed{}}); });
    }

    SearchFunction search_;
};

using ScreenModelTest = MainLoopTest;

TEST_F(ScreenModelTest, aViewDrivesASearchScreenThroughItsBindingsAndAlert)
{
    withDependencies([&] {
        // Captured by reference, so the test can switch the search between failing and working
        // while the model is running.
        bool offline = false;
        std::vector<std::string> searched;
        auto model = std::make_shared<SearchViewModel>([&](std::string text) -> Task<std::vector<std::string>> {
            // Noted before the offline check, so a failed attempt is listed too. That is why
            // "dune" later appears twice.
            searched.push_back(text);
            if (offline) {
                throw std::runtime_error("offline");
            }
            co_return std::vector<std::string>{text + " 1", text + " 2"};
        });

        // What a bridge does: subscribe per field and forward changes to the view.
        std::vector<std::string> viewUpdates;
        // Subscribing does not report the current value: the expected updates begin with "spinner
        // on", with no "spinner off" for the initial false.
        Subscription loading = model->isLoading.observe([&](bool value) { viewUpdates.push_back(value ? "spinner on" : "spinner off"); });
        Subscription rows = model->results.observe([&](const auto& titles) { viewUpdates.push_back(std::to_string(titles.size()) + " rows"); });

        auto environment = std::make_shared<RecordingObserver>();
        ViewLifecycleBinding lifecycle = ViewLifecycleBinding::forViewModel(model);
        lifecycle.appear(environment);
        // Reads come from query, but a write becomes a QueryChanged action, so typing goes through
        // the pipeline instead of setting the field directly.
        Binding<std::string> field = model->binding<std::string>(&SearchViewModel::query, [](std::string text) {
            return SearchAction{SearchAction::QueryChanged{std::move(text)}};
        });

        // The keys arrive at 0, 100 and 200 ms, each inside the 300 ms delay of the one before, so
        // "d" and "du" are never searched. "dun" falls due at 500 ms, and the final advance takes
        // the clock to 600.
        for (const char* typed : {"d", "du", "dun"}) {
            field.set(typed);
            drain();
            advance(100ms);
        }
        advance(300ms);
        EXPECT_EQ(searched, labels({"dun"}));
        EXPECT_EQ(model->results.get(), labels({"dun 1", "dun 2"}));
        EXPECT_EQ(viewUpdates, labels({"spinner on", "spinner off", "2 rows"}));
        EXPECT_EQ(environment->actionNames(),
                  labels({"load", "appear", "queryChanged", "queryChanged", "queryChanged", "resultsLoaded"}));

        // A failure becomes an alert; its button's action goes through the pipeline.
        offline = true;
        field.set("dune");
        drain();
        advance(300ms);
        ASSERT_TRUE(model->alert.get().has_value());
        AlertPresentationCoordinator<SearchAction> alert(
            Binding<std::optional<AlertState<SearchAction>>>([model] { return model->alert.get(); },
                                                             [model](auto value) { model->alert.set(std::move(value)); }),
            [model](SearchAction action) { model->submitAction(std::move(action)); });
        offline = false;
        alert.setPresented(false); // the view reports the close before the button
        // Reads the button from the model's alert after the close was reported, so the alert state
        // must survive that report. It is gone once the selection has been handled.
        alert.select(model->alert.get()->buttons()[0]);
        drain();
        advance(300ms);
        EXPECT_FALSE(model->alert.get().has_value());
        EXPECT_EQ(searched, labels({"dun", "dune", "dune"}));
        EXPECT_EQ(model->results.get(), labels({"dune 1", "dune 2"}));

        // Opening a result navigates through the stack the view shows.
        auto coordinator = NavigationCoordinator<std::string>::create(
            std::make_shared<NavigationGraph<std::string>>(std::vector<std::string>{}, &loop), clock, 350ms);
        ViewModelNavigationEventBinding<SearchViewModel> navigation(model, coordinator);
        navigation.appear();
        model->submitAction(SearchAction{SearchAction::Open{"dune 1"}});
        // Sent before the loop runs, so the second open arrives while the first is still pending,
        // and the path ends up with one entry.
        model->submitAction(SearchAction{SearchAction::Open{"dune 1"}});
        drain();
        EXPECT_EQ(coordinator->path().get(), labels({"dune 1"}));

        lifecycle.disappear();
        navigation.disappear();
        // Leaving the screen is an action like the others, so the loop has to run before the
        // observer can list "disappear".
        drain();
        EXPECT_EQ(environment->actionNames().back(), "disappear");
    });
}

} // namespace
} // namespace vmtest
