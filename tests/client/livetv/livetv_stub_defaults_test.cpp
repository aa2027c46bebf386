/*
 * Checks the stub Live TV repository as a program receives it: through the dependency keys'
 * defaults, through the UI-test factory that reads environment variables, and from that factory
 * for a named scenario. The tests run the repository's tasks to completion on a MainLoop and
 * compare the answers with values built by hand. The default stub is shared by separately built
 * DependencyValues, so its call counts outlast one use and are compared as differences. The last
 * test goes through the whole fixture of one scenario, then checks just what differs in the other
 * two.
 */
#include "client/catalog/catalog_test_support.h"
#include "client/livetv/livetv_test_support.h"

#include "architecture/core/AppError.h"
#include "client/app/LiveTVDependencyKeys.h"
#include "client/data/stubs/StubLiveTVRepository.h"
#include "client/data/stubs/StubLiveTVUITestScenario.h"
#include "client/domain/entities/account/AccountCoding.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Vantrel {
namespace {

using namespace LiveTVTesting;
using Architecture::AppError;
using Stub = StubLiveTVRepository;
using UUID = boost::uuids::uuid;

// Takes exactly four hexadecimal digits, which complete the twelve of the last group: "e201" gives
// an id ending in 00000000e201. The parsed optional is dereferenced unchecked, so text that does
// not form a UUID must not be passed.
UUID uiFixtureID(const std::string& lastFourDigits)
{
    return *AccountCoding::parseUUID("00000000-0000-0000-0000-00000000" + lastFourDigits);
}

// Counts seconds from the fixture's base time: 0 is 1710000000, and 3600 is one hour later,
// 1710003600.
LiveTVDate uiFixtureTime(std::int64_t offset) { return LiveTVDate(std::chrono::seconds(1710000000 + offset)); }

TEST(LiveTVStubDefaultsTest, TheKeysDefaultToOneStubThatTheThreeUseCasesShare)
{
    CatalogTesting::MainLoop main;
    const Architecture::DependencyValues values;
    const auto repository = liveTVRepository(values);
    const auto stub = std::dynamic_pointer_cast<Stub>(repository);
    // The stub is dereferenced below, so a default of another type has to stop the test here.
    ASSERT_NE(stub, nullptr);
    // Comparing shared pointers compares addresses. A second, separately built DependencyValues
    // must therefore give the same object, not merely an equal stub.
    EXPECT_EQ(liveTVRepository(Architecture::DependencyValues()), repository);
    EXPECT_EQ(liveTVCatalogUseCase(values).repository(), repository);
    EXPECT_EQ(liveTVSlotsUseCase(values).repository(), repository);
    EXPECT_EQ(liveTVFavoritesUseCase(values).repository(), repository);
    EXPECT_EQ(stub->channels, std::vector<LiveTVChannel>{Stub::placeholderChannel()});
    EXPECT_EQ(stub->slot, Stub::placeholderSlot());

    // A call through one use-case default is what the stub behind the others records.
    const std::int64_t before = stub->recording().fetchSlotCallCount;
    // The use case is resolved anew from the values, so the raised count also shows that resolving
    // it again does not build another stub.
    EXPECT_EQ(main.run(liveTVSlotsUseCase(values).fetchSlot(1)), Stub::placeholderSlot());
    EXPECT_EQ(std::dynamic_pointer_cast<Stub>(liveTVCatalogUseCase(values).repository())->recording().fetchSlotCallCount,
              before + 1);

    // What composed values fall back to refuses every call and sends nothing.
    const auto fallback = LiveTVRepositoryKey::composedFallbackValue();
    const AppError unavailable = AppError::network("Live TV repository is unavailable.");
    // ADD_FAILURE is reached when nothing is thrown. An exception of another type passes the
    // handler by and fails the test as uncaught.
    try {
        main.run(fallback->fetchSlots());
        ADD_FAILURE() << "the fallback answered";
    } catch (const AppError& error) {
        EXPECT_EQ(error, unavailable);
    }
    try {
        // The inner run completes the call that gives the stream, and the outer one waits for its
        // first element. The handler accepts the error from either step.
        main.run(main.run(fallback->streamSlotEvents(1)).next());
        ADD_FAILURE() << "the fallback's stream did not fail";
    } catch (const AppError& error) {
        EXPECT_EQ(error, unavailable);
    }
}

TEST(LiveTVStubDefaultsTest, TheUITestModeAndScenarioVariablesChooseTheFixture)
{
    CatalogTesting::MainLoop main;
    struct Row {
        // An empty optional leaves the variable unset, which is a different case from setting it
        // to "".
        std::optional<std::string> mode;
        std::optional<std::string> scenario;
        // "" for no repository; else slot 1's viewers, whether the user controls it, and the
        // number of favourites.
        std::string expected;
    };
    // The mode must be exactly "1", so " 1" and "true" give no repository. The scenario is read
    // leniently: surrounding white space and letter case do not matter, and empty or unknown text
    // means the controller scenario. So " Controller-Reorder \n" still selects the reorder
    // scenario, with 3 viewers, a user who is not the controller, and 2 favourites.
    const std::vector<Row> rows = {
        {std::nullopt, std::nullopt, ""},
        {"true", "viewer", ""},
        {" 1", std::nullopt, ""},
        {"1", std::nullopt, "3 controller 1"},
        {"1", "", "3 controller 1"},
        {"1", " Controller-Reorder \n", "3 viewer 2"},
        {"1", "viewer", "2 viewer 1"},
        {"1", " Viewer\n", "2 viewer 1"},
        {"1", "other", "3 controller 1"},
    };
    for (const Row& row : rows) {
        std::map<std::string, std::string, std::less<>> variables;
        if (row.mode) {
            variables["VANTREL2_UI_TEST_MODE"] = *row.mode;
        }
        if (row.scenario) {
            variables["VANTREL2_UI_TEST_LIVE_TV_SCENARIO"] = *row.scenario;
        }
        // In failure messages "-" stands for a variable that was not set.
        const std::string name = row.mode.value_or("-") + " / " + row.scenario.value_or("-");
        const auto repository = LiveTVUITestRepositoryFactory::makeRepositoryIfRequested(environmentLookup(variables));
        if (row.expected.empty()) {
            EXPECT_EQ(repository, nullptr) << name;
            continue;
        }
        // Stops the whole test, not just this row, because the repository is dereferenced next.
        ASSERT_NE(repository, nullptr) << name;
        const LiveTVSlot first = main.run(repository->fetchSlot(1));
        EXPECT_TRUE(first.currentUserIsViewer) << name;
        // Joins the three facts into one text that can be compared with the row: 3 viewers, no
        // control and 2 favourites read "3 viewer 2".
        const std::string seen = std::to_string(first.viewerCount) +
                                 (first.currentUserIsController ? " controller " : " viewer ") +
                                 std::to_string(main.run(repository->fetchFavorites()).size());
        EXPECT_EQ(seen, row.expected) << name;
    }
    // With no variables at all the scenario is still named, so the mode variable alone decides
    // whether a repository is made.
    EXPECT_EQ(LiveTVUITestRepositoryFactory::normalizedScenario(environmentLookup({})), "controller");
    EXPECT_EQ(LiveTVUITestRepositoryFactory::normalizedScenario(
                  environmentLookup({{"VANTREL2_UI_TEST_LIVE_TV_SCENARIO", "\t Viewer\r\n"}})),
              "viewer");
}

TEST(LiveTVStubDefaultsTest, TheUITestFixtureHoldsTwoCountriesThreeChannelsAndFourSlots)
{
    CatalogTesting::MainLoop main;
    // This scenario is examined in full because it holds both favourites; the others are compared
    // with it at the end.
    const auto stub = LiveTVUITestRepositoryFactory::makeRepository(LiveTVUITestScenario::controllerReorder);
    // The same advice is expected in the first channel, the four slots and the availability.
    const LiveTVPlaybackRetryAdvice advice(LiveTVPlaybackRetryAction::retrySameSlotStream, 3, false, true,
                                           "Retry shortly.");

    const LiveTVCountry france(uiFixtureID("e002"), "FR", "France", 1, true);
    const LiveTVCountry unitedStates(uiFixtureID("e001"), "US", "United States", 2, true);
    // The stored order counts here: France comes first although its id, e002, is the higher one.
    EXPECT_EQ(stub->countries, (std::vector<LiveTVCountry>{france, unitedStates}));
    const LiveTVCategory sports(uiFixtureID("e101"), "ui-test", "sports", "Sports", "US", "United States", 1, true);
    const LiveTVCategory news(uiFixtureID("e102"), "ui-test", "news", "News", "US", "United States", 1, true);
    const LiveTVCategory frenchSports(uiFixtureID("e103"), "ui-test", "fr-sports", "FR - Sports", "FR", "France", 1,
                                      true);
    EXPECT_EQ(stub->categories, (std::vector<LiveTVCategory>{sports, news, frenchSports}));

    // The first channel: listed without programmes, full with them; the only one flagged a favourite.
    ASSERT_EQ(stub->channels.size(), 3u);
    // A reference into the stub's vector, valid as long as nothing below changes stub->channels.
    const LiveTVChannel& listed = stub->channels[0];
    const LiveTVChannel full = main.run(stub->fetchChannel(uiFixtureID("e201")));
    EXPECT_EQ(listed.id, uiFixtureID("e201"));
    EXPECT_EQ(listed.providerKey, "ui-test");
    EXPECT_EQ(listed.providerStreamID, 1);
    EXPECT_EQ(listed.name.size(), 4u);
    EXPECT_EQ(listed.displayName, listed.name);
    EXPECT_EQ(listed.epgChannelID, "ui-test-1");
    EXPECT_EQ(listed.epgSource, "ui-test");
    // One condition over several optionals: it fails as soon as one of them holds a value, without
    // telling which.
    EXPECT_FALSE(listed.streamIconURL || listed.xmltvChannelIconURL || listed.logoOverrideURL ||
                 listed.resolvedLogoURL || listed.logoSource);
    EXPECT_FALSE(listed.isPPV || listed.isEvent || listed.eventPriorityRank || listed.eventTitle);
    EXPECT_TRUE(listed.isActive && listed.isFavorite);
    EXPECT_EQ(listed.lastSeenAt, uiFixtureTime(0));
    EXPECT_EQ(listed.playbackRetryAdvice, advice);
    EXPECT_FALSE(listed.currentProgram || listed.nextProgram);
    EXPECT_EQ(listed.country, unitedStates);
    EXPECT_EQ(listed.category, sports);
    EXPECT_EQ(full.currentProgram, LiveTVProgram("Morning Sports", std::nullopt, std::nullopt, "Sports", std::nullopt,
                                                 uiFixtureTime(0), uiFixtureTime(3600)));
    EXPECT_EQ(full.nextProgram, LiveTVProgram("Press Conference", std::nullopt, std::nullopt, "Sports", std::nullopt,
                                              uiFixtureTime(3600), uiFixtureTime(7200)));
    // Clearing the two programmes on a copy must give back the listed channel, which proves that
    // the two versions differ in nothing else.
    LiveTVChannel fullWithoutProgrammes = full;
    fullWithoutProgrammes.currentProgram.reset();
    fullWithoutProgrammes.nextProgram.reset();
    EXPECT_EQ(fullWithoutProgrammes, listed);

    const LiveTVChannel& event = stub->channels[1];
    EXPECT_EQ(event.id, uiFixtureID("e202"));
    EXPECT_TRUE(event.displayName.ends_with(" 1"));
    // The display name ends in " 1" and the normalized one in "-1": a hyphen stands where the
    // space was.
    EXPECT_EQ(event.normalizedName.find(' '), std::string::npos);
    EXPECT_TRUE(event.normalizedName.ends_with("-1"));
    EXPECT_TRUE(event.isEvent);
    EXPECT_EQ(event.eventPriorityRank, 1);
    EXPECT_EQ(event.eventTitle, event.displayName);
    EXPECT_EQ(event.eventStartsAt, uiFixtureTime(0));
    EXPECT_EQ(event.eventEndsAt, uiFixtureTime(3600));
    EXPECT_EQ(event.availabilityState, LiveTVAvailabilityState::startingSoon);
    EXPECT_EQ(event.availabilityReason, "Kickoff soon");
    EXPECT_FALSE(event.isFavorite);
    EXPECT_EQ(event.country, france);
    EXPECT_EQ(event.category, frenchSports);
    // The programmes are read through optionals that must be filled. Unlike the first channel, the
    // event carries them in the listing itself.
    EXPECT_EQ(event.currentProgram->categoryName, "FR - Sports");
    EXPECT_EQ(event.nextProgram->title, "Post Match");

    const LiveTVChannel& worldNews = stub->channels[2];
    EXPECT_EQ(worldNews.id, uiFixtureID("e203"));
    EXPECT_EQ(worldNews.name, "World News");
    EXPECT_EQ(worldNews.normalizedName, "world-news");
    EXPECT_EQ(worldNews.epgChannelID, "ui-test-3");
    EXPECT_EQ(worldNews.availabilityState, LiveTVAvailabilityState::temporarilyUnavailable);
    EXPECT_EQ(worldNews.availabilityReason, "Signal lost");
    EXPECT_FALSE(worldNews.currentProgram || worldNews.nextProgram);
    // The events list repeats the second channel in full, programmes included.
    EXPECT_EQ(stub->events, std::vector<LiveTVChannel>{event});

    // Buckets keyed by the lower-case category id, United States' sports first.
    const std::string sportsKey = "00000000-0000-0000-0000-00000000e101";
    const std::string newsKey = "00000000-0000-0000-0000-00000000e102";
    const std::string frenchKey = "00000000-0000-0000-0000-00000000e103";
    // The bucket is titled "Sports" although its category is named "FR - Sports", so the country
    // prefix must not reach the title.
    EXPECT_EQ(main.run(stub->fetchCountryCategories(france.id, std::nullopt, std::nullopt, std::nullopt)).items,
              std::vector<LiveTVCountryCategoryBucket>{LiveTVCountryCategoryBucket(frenchKey, "Sports", 1, frenchSports)});
    EXPECT_EQ(main.run(stub->fetchCountryCategories(unitedStates.id, std::nullopt, std::nullopt, std::nullopt)).items,
              (std::vector<LiveTVCountryCategoryBucket>{LiveTVCountryCategoryBucket(sportsKey, "Sports", 1, sports),
                                                        LiveTVCountryCategoryBucket(newsKey, "News", 1, news)}));
    // The bucket answers with the full channel, programmes included, while stub->channels holds
    // the version without them.
    EXPECT_EQ(main.run(stub->fetchCountryCategoryChannels(unitedStates.id, sportsKey, std::nullopt, std::nullopt,
                                                          std::nullopt))
                  .items,
              std::vector<LiveTVChannel>{full});
    EXPECT_EQ(main.run(stub->fetchCountryCategoryChannels(unitedStates.id, newsKey, 1, 50, std::nullopt)).items,
              std::vector<LiveTVChannel>{worldNews});
    EXPECT_EQ(main.run(stub->fetchCountryCategoryChannels(france.id, frenchKey, 1, 50, std::nullopt)).items,
              std::vector<LiveTVChannel>{event});
    // Only the first channel is in the fetched-channel map: the event's id answers the full first channel.
    EXPECT_EQ(main.run(stub->fetchChannel(event.id)), full);

    // Slots by the slot rule; slot 1 is the slot field.
    ASSERT_EQ(stub->slots.size(), 4u);
    // Slot 1 also carries the full version of the first channel, so comparing it with the listed
    // one would fail.
    EXPECT_EQ(stub->slots[0], LiveTVSlot(uiFixtureID("e301"), 1, LiveTVSlotState::playing, 3, std::nullopt, true, true,
                                         false, advice, full));
    EXPECT_EQ(stub->slots[1], LiveTVSlot(uiFixtureID("e302"), 2, LiveTVSlotState::idle, 0, std::nullopt, false, false,
                                         false, advice, std::nullopt));
    EXPECT_EQ(stub->slots[2], LiveTVSlot(uiFixtureID("e303"), 3, LiveTVSlotState::playing, 1, "Signal lost", true,
                                         false, false, advice, worldNews));
    EXPECT_EQ(stub->slots[3], LiveTVSlot(uiFixtureID("e304"), 4, LiveTVSlotState::idle, 0, std::nullopt, false, false,
                                         false, advice, std::nullopt));
    EXPECT_EQ(stub->slot, stub->slots[0]);

    // Favourites of this scenario, the added favourite and the availability.
    EXPECT_EQ(stub->favorites, (std::vector<LiveTVFavoriteChannel>{
                                   LiveTVFavoriteChannel(listed.id, uiFixtureTime(0), listed),
                                   LiveTVFavoriteChannel(event.id, uiFixtureTime(500), event)}));
    EXPECT_EQ(stub->addedFavorite, LiveTVFavoriteChannel(event.id, uiFixtureTime(500), event));
    // The question is about the first channel, but the answer names the third: the configured
    // availability is returned whatever id is asked for.
    EXPECT_EQ(main.run(stub->fetchChannelAvailability(listed.id)),
              LiveTVChannelAvailability(worldNews.id, LiveTVAvailabilityState::temporarilyUnavailable, "Signal lost",
                                        true, uiFixtureTime(0), advice));

    // Everything else at the stub's initial value.
    EXPECT_FALSE(stub->reorderedFavorites || stub->error || stub->heartbeatSlotError || stub->fetchSlotError ||
                 stub->slotEventsError || stub->leaveSlotError || stub->favoritesError || stub->catalogOperationDelay ||
                 stub->fetchSlotHook || stub->catalogOperationHook);
    EXPECT_TRUE(stub->slotEvents.empty());

    // The other scenarios: one favourite; the controller scenario gives the user slot 1.
    const auto controller = LiveTVUITestRepositoryFactory::makeRepository(LiveTVUITestScenario::controller);
    // The first favourite is the one that remains, so a test that needs two to reorder has to
    // choose the reorder scenario.
    EXPECT_EQ(controller->favorites, std::vector<LiveTVFavoriteChannel>{stub->favorites.front()});
    EXPECT_TRUE(controller->slot.currentUserIsController);
    const auto viewer = LiveTVUITestRepositoryFactory::makeRepository(LiveTVUITestScenario::viewer);
    // One viewer fewer than in the other scenarios, which is what tells this one apart in the
    // table of the test above.
    EXPECT_EQ(viewer->slot.viewerCount, 2);
    EXPECT_FALSE(viewer->slot.currentUserIsController);
}

} // namespace
} // namespace Vantrel
