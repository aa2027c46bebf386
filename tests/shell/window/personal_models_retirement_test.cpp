// The requests and taste-profile models retired by a window's feature store, as their types
// declare: the requests model stops polling for good, the taste-profile model forgets its
// context before its runtime stops.

#include "client/search/personal_models_test_world.h"

#include "shell/window/MacFeatureStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace Vantrel {
namespace PersonalModelsRetirementTests {

using namespace PersonalModelsTesting;
using namespace std::chrono_literals;

// Has the store make the model, so that the object the test drives is the same one the store later
// retires. The job's parameters are references to this call's variables, which is why the call
// waits for the job before it returns.
template <class Model>
std::shared_ptr<Model> madeByStore(ModelsHarness<Model>& world, MacFeatureStore& store, const std::string& key,
                                   std::function<std::shared_ptr<Model>()> make)
{
    std::shared_ptr<Model> model;
    Architecture::runUntilComplete(
        world.loop,
        [](MacFeatureStore& store, const std::string& key, std::function<std::shared_ptr<Model>()> make,
           std::shared_ptr<Model>& model) -> Architecture::Task<void> {
            // The task returns nothing, so the model is handed out through the reference.
            model = store.model<Model>(key, make);
            co_return;
        }(store, key, std::move(make), model),
        std::chrono::seconds(10));
    return model;
}

// Retires the store's models inside a job of the loop and returns once that job is done. Work the
// models had queued may still be waiting, so callers run `quiesce` afterwards.
void invalidateOnMain(Architecture::RunLoop& loop, MacFeatureStore& store)
{
    Architecture::runUntilComplete(
        loop,
        [](MacFeatureStore& store) -> Architecture::Task<void> {
            store.invalidate();
            co_return;
        }(store),
        std::chrono::seconds(10));
}

TEST(PersonalModelsRetirement, ARetiredRequestsModelNeverPollsAgain)
{
    ModelsHarness<RequestsViewModel> world;
    MacFeatureStore store(world.context(), 12);
    MediaRequestSummary acquiring;
    acquiring.tmdbID = 1;
    acquiring.status = MediaRequestStatus::downloading;
    world.board->answerWith("mine", std::vector{acquiring});
    world.model = madeByStore<RequestsViewModel>(world, store, "requests", [] {
        // The constant jitter keeps the poll timing the same from run to run.
        return std::make_shared<RequestsViewModel>(std::nullopt, false, false,
                                                   RequestsViewModel::JitterSource([] { return 0.5; }));
    });
    world.send(RequestsAction::appear());
    world.send(RequestsAction::activityChanged(true));
    // The downloading request and the activity flag have set the model polling. Without this
    // check, the test could pass on a model that never polled at all.
    ASSERT_TRUE(world.model->isPolling());
    invalidateOnMain(world.loop, store);
    world.quiesce();
    EXPECT_FALSE(world.model->isPolling());
    // Gives a poll that survived two minutes of the world's time to show itself. The one call
    // counted is the fetch made when the page appeared.
    world.advance(120s);
    EXPECT_EQ(world.callCount("mine"), 1u);
}

TEST(PersonalModelsRetirement, ARetiredProfileModelDropsItsContextFirst)
{
    ModelsHarness<RecommendationPreferencesViewModel> world;
    MacFeatureStore store(world.context(), 12);
    world.model = madeByStore<RecommendationPreferencesViewModel>(world, store, "preferences", [] {
        return std::make_shared<RecommendationPreferencesViewModel>(
            std::chrono::duration_cast<Architecture::Duration>(800ms), false, [] { return true; },
            environmentLookup({}));
    });
    // The action is only started here, as it has to wait for the answer released just below.
    world.start(RecommendationPreferencesAction::load());
    Payload stored = Payload::empty();
    stored.favoriteGenres = {"Drama"};
    world.release("fetchPreferences", stored);
    // Adds to the loaded genre, so the draft has content to lose when the model is retired.
    world.send(RecommendationPreferencesAction::edit(RecommendationPreferencesAction::Case::favoriteGenreAdded,
                                                     std::string("A")));
    world.start(RecommendationPreferencesAction::save());
    // The save must be in flight at this point; otherwise invalidating could not show what happens
    // to a running one.
    ASSERT_TRUE(world.held("savePreferences"));
    invalidateOnMain(world.loop, store);
    // Read before `quiesce`: the draft is already empty when the invalidating job has returned.
    EXPECT_EQ(*world.model->draft, Payload::empty());
    EXPECT_FALSE(*world.model->hasLoadedPreferences);
    // The save runs as the model's side effect, so it ends with the model's runtime: no late
    // answer of the old context arrives.
    EXPECT_TRUE(world.until([&] { return world.board->heldCount("savePreferences") == 0; }));
    world.quiesce();
    // Had the save's answer still been taken in, the saved preferences would hold genres here.
    EXPECT_EQ(*world.model->savedPreferences, Payload::empty());
    EXPECT_FALSE(*world.model->isSaving);
    // Goes well past the 800 ms given to the model, so a repeated save would raise the count to 2.
    world.advance(5s);
    EXPECT_EQ(world.callCount("savePreferences"), 1u);
}

} // namespace PersonalModelsRetirementTests
} // namespace Vantrel
