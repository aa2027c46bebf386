/*
 * Drives a window's feature store with fake and real screen models and checks when models are
 * made, kept, evicted and retired. The fakes append handled actions, shutdown steps and their own
 * destruction to one shared log, so the order of its entries proves the order of retirement. Work
 * on the store mostly runs as a job of the main run loop through `onMain`; where queued actions
 * have to arrive, the loop is then run until idle.
 */
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/presentation/search/SearchViewModel.h"
#include "shell/window/MacFeatureStore.h"

#include <gtest/gtest.h>

#include <boost/uuid/string_generator.hpp>

#include <array>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Architecture::Task;
using Log = std::shared_ptr<std::vector<std::string>>;

// The names stand in the same order as the variant's alternatives and end up in the log, as in
// "requests.disappear".
struct FakeAction {
    struct Disappear {};
    struct Other {};
    std::variant<Disappear, Other> value;
    static constexpr std::array<std::string_view, 2> caseNames{"disappear", "other"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }
    static FakeAction disappear() { return {Disappear{}}; }
};

/// One fake screen model per retirement kind; each records what happened to it.
template <MacFeatureRetirement Kind>
class FakeModel final : public Architecture::ViewModel<FakeModel<Kind>, FakeAction> {
public:
    static constexpr std::string_view typeName = "FakeModel";
    // The four aliases below differ only in this constant, so any difference in how the store
    // retires them comes from it.
    static constexpr MacFeatureRetirement macFeatureRetirement = Kind;
    using SideEffect = typename Architecture::ViewModel<FakeModel<Kind>, FakeAction>::SideEffect;

    FakeModel(Log log, std::string name) : log(std::move(log)), name(std::move(name)) {}
    // Written when the last shared pointer goes, which makes the lifetime of a model visible in
    // the log.
    ~FakeModel() override { log->push_back(name + ".released"); }

    Task<SideEffect> handleAction(FakeAction action) override
    {
        log->push_back(name + "." + std::string(action.actionCase().name));
        co_return SideEffect::none();
    }
    // Logs first and then really stops the runtime, so the model behaves like a stopped one
    // afterwards.
    void shutdownActionRuntime()
    {
        log->push_back(name + ".shutdown");
        Architecture::ViewModel<FakeModel<Kind>, FakeAction>::shutdownActionRuntime();
    }
    void invalidateContext() { log->push_back(name + ".invalidateContext"); }
    // Calls the base class directly and so skips the logging override above: a model retired this
    // way leaves ".retire" but no ".shutdown" in the log.
    void retire()
    {
        log->push_back(name + ".retire");
        Architecture::ViewModel<FakeModel<Kind>, FakeAction>::shutdownActionRuntime();
    }

    Log log;
    std::string name;
};

using PlainModel = FakeModel<MacFeatureRetirement::shutdown>;
using ContextModel = FakeModel<MacFeatureRetirement::invalidateContextThenShutdown>;
using PollingModel = FakeModel<MacFeatureRetirement::shutdownThenDisappear>;
using AdminModel = FakeModel<MacFeatureRetirement::retire>;

struct StoreTest : ::testing::Test {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    Log log = std::make_shared<std::vector<std::string>>();

    /// Runs `body` as a job of the main loop (models are made on the main executor).
    void onMain(std::function<void()> body)
    {
        // The body is passed as a parameter instead of being captured. A coroutine keeps its
        // parameters in its own frame, so `run` lives as long as the job, independent of the
        // lambda object. The ten seconds bound the wait.
        Architecture::runUntilComplete(
            loop, [](std::function<void()> run) -> Task<void> {
                run();
                co_return;
            }(std::move(body)),
            std::chrono::seconds(10));
    }

    // Returns a factory and makes nothing yet; the model comes into being only if the store calls
    // it. The name is copied, since the factory outlives this call.
    template <class Model>
    std::function<std::shared_ptr<Model>()> maker(std::string name)
    {
        return [this, name] { return std::make_shared<Model>(log, name); };
    }
    // Asks for the person page `id` and so also counts as a use of it. The model logs as "p" plus
    // the id, for example "p2".
    std::shared_ptr<PlainModel> detail(MacFeatureStore& store, int id)
    {
        return store.detailModel<PlainModel>(MacContentRoute::person(id), maker<PlainModel>("p" + std::to_string(id)));
    }
};

TEST_F(StoreTest, FeatureModelsAreMadeOnceAndRetiredInOrderByKind)
{
    auto store = std::make_unique<MacFeatureStore>(Architecture::DependencyContext(), 12);
    onMain([&] {
    auto home = store->model<PlainModel>("home", maker<PlainModel>("home"));
    // The second factory must go unused: a key that already has a model returns that model.
    EXPECT_EQ(store->model<PlainModel>("home", maker<PlainModel>("again")), home);
    store->model<ContextModel>("search", maker<ContextModel>("search"));
    store->model<PollingModel>("requests", maker<PollingModel>("requests"));
    store->model<AdminModel>("admin", maker<AdminModel>("admin"));
    store->homeBrowseSelection().trendingIndex.set(3);
    store->downloadBrowseSelection().save({"group"});
    // Gives up the test's own reference, so that the store holds the last one and "home.released"
    // can appear in the log.
    home.reset();

    store->invalidate();
    // The second call must do nothing; if it retired the models again, the list below would hold
    // entries twice.
    store->invalidate();
    });
    loop.runUntilIdle();
    std::vector<std::string> retirements;
    // Destruction entries are left out here because this list is about the retirement steps;
    // releases are checked on their own below.
    std::copy_if(log->begin(), log->end(), std::back_inserter(retirements),
                 [](const std::string& line) { return !line.ends_with(".released"); });
    // The models retire in the order they were made; sorting by key would put admin first.
    // "requests.disappear" still comes after "admin.retire" because the action is handled later on
    // the loop, while the other steps are logged during `invalidate`.
    EXPECT_EQ(retirements, (std::vector<std::string>{"home.shutdown", "search.invalidateContext", "search.shutdown",
                                                     "requests.shutdown", "admin.retire", "requests.disappear"}));
    // The requests model is kept alive until its disappear reached its handler.
    EXPECT_EQ(log->back(), "requests.released");
    EXPECT_EQ(std::count(log->begin(), log->end(), "home.released"), 1);
    EXPECT_EQ(store->homeBrowseSelection().trendingIndex.get(), 0);
    EXPECT_TRUE(store->downloadBrowseSelection().isRetired());
    EXPECT_TRUE(store->downloadBrowseSelection().collapsedIDs().empty());
    // Retaining a route on an invalidated store must not bring it back to life.
    onMain([&] { store->retainDetails({MacContentRoute::person(1)}); });
    EXPECT_TRUE(store->isInvalidated());
}

TEST_F(StoreTest, TheHomeSelectionTellsOnlyOfChangedIndexes)
{
    auto store = std::make_unique<MacFeatureStore>(Architecture::DependencyContext(), 12);
    std::vector<int> told;
    onMain([&] {
        MacHomeBrowseSelection& selection = store->homeBrowseSelection();
        // The subscription has to stay in scope while the values change. Observing does not report
        // the current value, as no leading 0 shows up in `told`.
        Architecture::Subscription watch = selection.trendingIndex.observe([&](const int& index) { told.push_back(index); });
        selection.trendingIndex.set(2);
        selection.trendingIndex.set(2);
        selection.reset();
        selection.reset();
        selection.trendingIndex.set(4);
        store->invalidate();
    });
    // The first 2 is told and its repeat is not. The first reset tells 0 and the second is silent.
    // After 4, invalidating the store resets the selection and tells the last 0.
    EXPECT_EQ(told, (std::vector<int>{2, 0, 4, 0}));
}

TEST_F(StoreTest, TheSearchModelIsResetBeforeItsRuntimeStops)
{
    auto store = std::make_unique<MacFeatureStore>(Architecture::DependencyContext(), 12);
    std::shared_ptr<SearchViewModel> search;
    onMain([&] {
        // Starts in recommendations mode, so that the catalog mode seen at the end can only come
        // from the reset.
        search = store->model<SearchViewModel>(
            "search", [] { return std::make_shared<SearchViewModel>(std::nullopt, 20, SearchMode::recommendations); });
        search->submitAction(SearchAction::setFilter(SearchFilter::shows));
    });
    loop.runUntilIdle();
    // Makes sure the filter has really left its default; otherwise the later check for `all` would
    // prove nothing.
    ASSERT_EQ(*search->filter, SearchFilter::shows);
    onMain([&] {
        store->invalidate();
        search->submitAction(SearchAction::setFilter(SearchFilter::movies)); // refused once shut down
    });
    loop.runUntilIdle();
    EXPECT_EQ(*search->mode, SearchMode::catalog);
    EXPECT_EQ(*search->filter, SearchFilter::all);
    // Drops the last test reference inside a job of the main loop, where the model was made.
    onMain([&] { search.reset(); });
}

TEST_F(StoreTest, InactiveDetailModelsAreKeptByLastUse)
{
    onMain([&] {
    // Twelve is the number of inactive detail models the store may keep; active routes do not
    // count towards it.
    MacFeatureStore store(Architecture::DependencyContext(), 12);
    // Route 1 on a back stack, 2 only on a forward stack (inactive), then 13 more pages.
    store.retainDetails({MacContentRoute::person(1)});
    detail(store, 1);
    for (int id = 2; id <= 14; ++id) {
        detail(store, id);
    }
    EXPECT_TRUE(store.holdsDetail(MacContentRoute::person(1))) << "active routes are never evicted";
    // Routes 2 to 14 are 13 inactive pages, one more than twelve, so the one used longest ago,
    // route 2, is shut down and dropped.
    EXPECT_FALSE(store.holdsDetail(MacContentRoute::person(2)));
    EXPECT_TRUE(store.holdsDetail(MacContentRoute::person(3)));
    EXPECT_EQ(std::count(log->begin(), log->end(), "p2.shutdown"), 1);

    // Using route 3 again makes route 4 the least recently used.
    detail(store, 3);
    // The order of last use is now 4, 5 and so on to 14, then 3. Adding 15 makes 13 again, and
    // route 4 goes.
    detail(store, 15);
    EXPECT_TRUE(store.holdsDetail(MacContentRoute::person(3)));
    EXPECT_FALSE(store.holdsDetail(MacContentRoute::person(4)));

    // Leaving the stack makes a route inactive; a season selection counts as use.
    const boost::uuids::uuid showID = boost::uuids::string_generator()("6f9619ff-8b86-d011-b42d-00c04fc964ff");
    store.showSelection(showID)->selectedSeason.set(2);
    // Routes 3 and 5 to 15 already fill the twelve places before the show joins them. Route 1 now
    // becomes inactive too, and since it was used before all of them, it goes first.
    store.retainDetails({});
    EXPECT_FALSE(store.holdsDetail(MacContentRoute::person(1))) << "the oldest inactive route once it left the stack";
    EXPECT_EQ(store.showSelection(showID)->selectedSeason.get(), 2);
    });
}

TEST_F(StoreTest, ALimitOfZeroOrLessKeepsOnlyActiveRoutes)
{
    onMain([&] {
    // A negative limit is raised to zero, so both rounds must behave alike.
    for (const std::ptrdiff_t limit : {0, -3}) {
        MacFeatureStore store(Architecture::DependencyContext(), limit);
        EXPECT_EQ(store.maximumInactiveDetailModels(), 0u);
        store.retainDetails({MacContentRoute::person(1)});
        detail(store, 1);
        // With no place for inactive models, route 2 is dropped right after it is made, although
        // the caller still gets its model.
        detail(store, 2);
        EXPECT_TRUE(store.holdsDetail(MacContentRoute::person(1)));
        EXPECT_FALSE(store.holdsDetail(MacContentRoute::person(2)));
        const boost::uuids::uuid showID = boost::uuids::string_generator()("6f9619ff-8b86-d011-b42d-00c04fc964ff");
        // The season is set on a selection the store does not keep. The next call therefore makes
        // a new one, which has no season.
        store.showSelection(showID)->selectedSeason.set(4);
        EXPECT_FALSE(store.showSelection(showID)->selectedSeason.get()) << "an evicted show route drops its selection";
    }
    });
}

} // namespace
} // namespace Vantrel
