/*
 * Checks a back and forward route history and a keyed cache of screen models. The history test is
 * a table: every row runs its steps on a new history, then compares the path and the forward stack
 * left behind. The cache tests run as one job of the main loop, so models are made, evicted and
 * retired there, and they read the runtime of a model to tell a retired one from a live one.
 */
#include "architecture/navigation/NavigationHistory.h"
#include "architecture/navigation/RetainingModelCache.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "presentation_models.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using History = Architecture::NavigationHistory<int>;
using Path = History::Path;

// The forward routes are listed as a stack, so the last one is what forward() reopens next. After
// pushing 1, 2, 3 and going back twice it holds {3, 2}, and one forward() leaves {3}.
struct HistoryCase {
    const char* name;
    std::function<void(History&)> steps;
    Path path;
    Path forward;
};

TEST(NavigationHistory, FollowsTheHistoryRule)
{
    const auto even = [](int route) { return route % 2 == 0; };
    // In the refused row forward() runs with path {1} and forward stack {3, 2}: 2 is refused and
    // dropped, the path stays {1}, and 3 is not opened in its place. The cut on the path starts
    // from {1, 2, 3, 4} with 5 on the forward stack; 2 is the first even route, so 5 goes as well
    // although it is odd.
    const std::vector<HistoryCase> cases = {
        {"push appends", [](History& h) { h.push(1), h.push(2); }, {1, 2}, {}},
        {"the top route again changes nothing, the forward stack stays",
         [](History& h) { h.push(1), h.push(2), h.back(), h.push(1); }, {1}, {2}},
        {"a deeper route is pushed again", [](History& h) { h.push(1), h.push(2), h.push(1); }, {1, 2, 1}, {}},
        {"back feeds forward, forward consumes",
         [](History& h) { h.push(1), h.push(2), h.push(3), h.back(), h.back(), h.forward(); }, {1, 2}, {3}},
        {"a push after back clears forward", [](History& h) { h.push(1), h.push(2), h.back(), h.push(3); }, {1, 3}, {}},
        {"back and forward on empty stacks do nothing", [](History& h) { h.back(), h.forward(); }, {}, {}},
        {"a refused forward route is dropped",
         [](History& h) { h.push(1), h.push(2), h.push(3), h.back(), h.back(), h.forward([](int r) { return r != 2; }); },
         {1}, {3}},
        {"reset replaces the path and clears forward", [](History& h) { h.push(1), h.push(2), h.back(), h.reset({7}); },
         {7}, {}},
        {"discard forward", [](History& h) { h.push(1), h.push(2), h.back(), h.discardForward(); }, {1}, {}},
        {"a cut on the path drops the rest and the forward stack",
         [&](History& h) { h.push(1), h.push(2), h.push(3), h.push(4), h.push(5), h.back(), h.cutBefore(even); },
         {1}, {}},
        // The forward stack [1, 2, 5, 4, 3] reopens 3, then 4: only 3 comes before an even page.
        {"a cut on the forward stack keeps what forward reaches before the first match",
         [&](History& h) {
             // Five steps back leave 9 alone on the path. It is odd, so the cut finds no match
             // there and the search goes on into the forward stack.
             h.reset({9, 3, 4, 5, 2, 1});
             for (int i = 0; i < 5; ++i) {
                 h.back();
             }
             h.cutBefore(even);
         },
         {9}, {3}},
        {"a cut without a match changes nothing",
         [&](History& h) { h.push(1), h.push(3), h.back(), h.cutBefore(even); }, {1}, {3}},
    };
    for (const HistoryCase& c : cases) {
        History history;
        c.steps(history);
        EXPECT_EQ(history.path(), c.path) << c.name;
        EXPECT_EQ(history.forwardPath(), c.forward) << c.name;
    }
}

using vmtest::ScriptedViewModel;

// Takes the same actions as ScriptedViewModel, so the cache can tell the two apart by model type
// alone.
struct OtherViewModel final : Architecture::ViewModel<OtherViewModel, vmtest::TestAction> {
    static constexpr std::string_view typeName = "OtherViewModel";
    Architecture::Task<SideEffect> handleAction(vmtest::TestAction) override { co_return SideEffect::none(); }
};

bool isShutDown(const std::shared_ptr<ScriptedViewModel>& model)
{
    return model->resolvedViewModelRuntime().isShutdown();
}

struct RetainingModelCache : ::testing::Test {
    // The executor is built from the loop, so the loop has to be declared first; it is then also
    // destroyed last.
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};

    /// Runs `body` as a job of the main loop (models are made on the main executor).
    void onMain(std::function<void()> body)
    {
        // The body is passed as a coroutine parameter, not captured, so it lives in the coroutine
        // frame until the job ends.
        Architecture::runUntilComplete(
            loop, [](std::function<void()> run) -> Architecture::Task<void> {
                run();
                co_return;
            }(std::move(body)),
            std::chrono::seconds(10));
    }
};

TEST_F(RetainingModelCache, KeepsTheProtectedAndTheMostRecentlyUsedAndRetiresTheRest)
{
    onMain([] {
    std::vector<int> evicted;
    Vantrel::RetainingModelCache<int> cache(Architecture::DependencyContext(), 2, [&](int key) { evicted.push_back(key); });
    std::vector<std::shared_ptr<ScriptedViewModel>> models;
    const auto make = [&] {
        models.push_back(std::make_shared<ScriptedViewModel>());
        return models.back();
    };
    // A protected key does not count towards the limit of 2, so filling keys 1 to 3 evicts nothing
    // yet.
    cache.protect({1});
    for (int key = 1; key <= 3; ++key) {
        cache.model<ScriptedViewModel>(key, make);
    }
    EXPECT_EQ(models.size(), 3u);
    EXPECT_EQ(cache.model<ScriptedViewModel>(2, make), models[1]) << "a hit makes nothing";
    EXPECT_EQ(cache.existing<ScriptedViewModel>(3), models[2]);
    EXPECT_EQ(cache.existing<OtherViewModel>(3), nullptr);
    cache.model<ScriptedViewModel>(4, make);
    // Unprotected by use: 3 (existing does not count), 2 (hit), 4. The oldest goes.
    EXPECT_EQ(evicted, std::vector<int>{3});
    // The test still holds this model, so its shutdown comes from the eviction and not from its
    // destruction.
    EXPECT_TRUE(isShutDown(models[2]));
    EXPECT_FALSE(cache.contains(3));
    EXPECT_FALSE(isShutDown(models[1]));

    cache.touch(5); // a key without a model counts towards the limit
    EXPECT_EQ(evicted, (std::vector<int>{3, 2}));
    // Lifting the protection trims at once: 1, 4 and 5 now all count, and 1 is the least recently
    // used.
    cache.protect({});
    EXPECT_EQ(evicted, (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(isShutDown(models[0]));
    EXPECT_FALSE(isShutDown(models[3]));
    });
}

// A model of another type under a key is replaced, and the replaced one is retired: kept on,
// it would go on working until the whole cache is retired.
TEST_F(RetainingModelCache, AModelOfAnotherTypeReplacesAndRetiresTheOldOne)
{
    onMain([] {
    // One key stays far below the limit of 12, so the shutdown of the first model can only come
    // from its replacement.
    Vantrel::RetainingModelCache<int> cache(Architecture::DependencyContext(), 12);
    const auto first = cache.model<ScriptedViewModel>(1, [] { return std::make_shared<ScriptedViewModel>(); });
    const auto other = cache.model<OtherViewModel>(1, [] { return std::make_shared<OtherViewModel>(); });
    EXPECT_TRUE(isShutDown(first));
    EXPECT_EQ(cache.existing<ScriptedViewModel>(1), nullptr);
    EXPECT_EQ(cache.existing<OtherViewModel>(1), other);
    EXPECT_EQ(cache.size(), 1u);

    cache.retireAll();
    EXPECT_TRUE(other->resolvedViewModelRuntime().isShutdown());
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_TRUE(cache.accessOrder().empty());
    });
}

} // namespace
