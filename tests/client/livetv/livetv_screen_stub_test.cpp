/*
 * Runs the live-TV model against StubLiveTVRepository, which answers from its own configured data,
 * so the tests check how the model, the use cases and stored data fit together. StubHarness gives
 * the stub and the model one clock, and fixture() supplies countries, channels, favourites and
 * slots that refer to one another. The tests then look at the model's fields and at the counters
 * and recordings that the stub keeps.
 */
#include "client/livetv/livetv_screen_test_support.h"

#include "client/data/stubs/StubLiveTVRepository.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using namespace LiveTVScreenTesting;
using A = LiveTVAction;

/// The model over the in-memory repository, whose catalog delays sleep on the harness's clock.
struct StubHarness : SwitchboardTesting::SwitchboardHarness<LiveTVViewModel> {
    // Shared with the use cases, so a test can still set a hook or read the counters after the
    // model has been made.
    std::shared_ptr<StubLiveTVRepository> stub;

    explicit StubHarness(StubLiveTVRepository::Configuration configuration = {})
    {
        // Takes the same clock as the model, so one h.advance moves both the stub's delays and the
        // model's own waits. It must exist before the use cases below are built around it.
        stub = std::make_shared<StubLiveTVRepository>(std::move(configuration), clock);
        // The overrides are in place before scope makes the model, which is how the model comes to
        // use this stub, logger and clock.
        model = Architecture::DependencyContext()
                    .overriding([&](Architecture::DependencyValues& values) {
                        setLiveTVCatalogUseCase(values, LiveTVCatalogUseCase(stub, useCaseLogger));
                        setLiveTVSlotsUseCase(values, LiveTVSlotsUseCase(stub, useCaseLogger));
                        setLiveTVFavoritesUseCase(values, LiveTVFavoritesUseCase(stub, useCaseLogger));
                        values.set<Architecture::LoggerKey>(logger);
                        values.set<Architecture::ClockKey>(clock);
                    })
                    .scope([&] { return std::make_shared<LiveTVViewModel>(); });
    }
};

StubLiveTVRepository::Configuration fixture()
{
    StubLiveTVRepository::Configuration configuration;
    const LiveTVCountry ar = country(1, "Argentina");
    const LiveTVCategory news = category(10, "News");
    configuration.countries = {ar, country(2, "Chile")};
    configuration.categories = {news};
    // Channel 3 has a country and a category while channel 4 has neither, so browsing by country
    // can reach Tres alone. The list must be filled before addedFavorite is set, which copies its
    // first element.
    configuration.channels = {with(channel(3, "Tres"), [&](LiveTVChannel& c) {
                                  c.country = ar;
                                  c.category = news;
                                  c.currentProgram = program("Noticias");
                              }),
                              with(channel(4, "Cuatro"), [&](LiveTVChannel& c) { c.currentProgram = program("Cine"); })};
    configuration.favorites = {favorite(with(channel(4, "Cuatro"), [](LiveTVChannel& c) { c.eventTitle = "Final"; }))};
    // What the in-memory server answers an add with.
    configuration.addedFavorite = favorite(configuration.channels->front());
    // Listed out of order so that a test can tell whether the model shows them sorted by number.
    configuration.slots = {slot(2), slot(1)};
    return configuration;
}

TEST(LiveTVScreenStubTest, TheCatalogsFiveCallsWaitOutTheirDelayTogether)
{
    StubLiveTVRepository::Configuration configuration = fixture();
    configuration.catalogOperationDelay = std::chrono::seconds(1);
    StubHarness h(std::move(configuration));
    // start leaves the load running, since it cannot finish until the clock is moved.
    h.start(A::selectSection(LiveTVBrowseSection::channels));
    // All five operations must be waiting before the clock moves; one that began to sleep later
    // would miss the advance and need another second.
    ASSERT_TRUE(h.until([&] { return h.stub->activeCatalogOperationCount() == 5; }));
    EXPECT_TRUE(*h.model->isLoadingCatalog);
    EXPECT_TRUE(h.model->channels->empty());
    // One second is enough for the whole load because the delays overlap; one after another they
    // would take five.
    h.advance(std::chrono::seconds(1));
    ASSERT_TRUE(h.until([&] { return !*h.model->isLoadingCatalog; }));
    EXPECT_EQ(h.stub->maximumConcurrentCatalogOperationCount(), 5);
    // The fixture lists Tres first, so this order comes from sorting.
    EXPECT_EQ(displayNames(*h.model->channels), (std::vector<std::string>{"Cuatro", "Tres"}));
    EXPECT_EQ(h.model->countries->size(), 2u);
    // Cuatro is configured without the flag; it is set because channel 4 is among the favourites.
    EXPECT_TRUE((*h.model->channels)[0].isFavorite);
}

TEST(LiveTVScreenStubTest, AContextResetWhileTheCatalogIsHeldLeavesNothingBehind)
{
    StubHarness h(fixture());
    bool reset = false;
    // The first catalog operation resets the model from inside its own load. The flag keeps the
    // other operations from doing the same, so the generation ends at exactly 1.
    h.stub->catalogOperationHook = [&]() -> Architecture::Task<void> {
        if (!reset) {
            reset = true;
            h.model->invalidateContext();
        }
        co_return;
    };
    h.send(A::selectSection(LiveTVBrowseSection::channels));
    EXPECT_TRUE(reset);
    // Answers that belong to the generation before the reset are dropped, so the catalog does not
    // count as loaded, and the loading flag does not stay on.
    EXPECT_FALSE(h.model->hasLoadedCatalog());
    EXPECT_TRUE(h.model->channels->empty());
    EXPECT_FALSE(*h.model->isLoadingCatalog);
    EXPECT_EQ(h.model->contextGeneration(), 1u);
}

TEST(LiveTVScreenStubTest, APageRunsFromSlotsToFavouritesAgainstTheInMemoryServer)
{
    StubHarness h(fixture());
    h.send(A::load());
    ASSERT_EQ(h.model->slots->size(), 2u);
    EXPECT_EQ(h.model->slots->front().slotNumber, 1);
    h.send(A::selectSection(LiveTVBrowseSection::countries));
    h.send(A::selectCountry(uuidNumber(1)));
    ASSERT_EQ(h.model->displayedCountryCategories().size(), 1u);
    // Copied into a string, because selecting the bucket may rebuild the list that the key is read
    // from.
    const std::string key = h.model->displayedCountryCategories().front().groupKey;
    h.send(A::selectCountryCategory(key));
    EXPECT_EQ(displayNames(h.model->displayedChannels()), (std::vector<std::string>{"Tres"}));
    EXPECT_EQ(h.stub->recording().lastCountryCategoryChannelsPer, 50);

    // Channel 3 is not yet a favourite, so toggling adds it. The stub answers with the configured
    // favourite for the same channel, which brings the list to two.
    h.send(A::toggleFavorite(uuidNumber(3)));
    EXPECT_EQ(h.stub->recording().lastAddedFavoriteChannelID, uuidNumber(3));
    EXPECT_EQ(h.model->favorites->size(), 2u);
    EXPECT_TRUE(h.model->displayedChannels().front().isFavorite);
    // Passes the two ids in swapped order. The new favourite was last, so channel 3 must come
    // first afterwards.
    h.send(A::reorderFavorites({h.model->favorites->back().channelID, h.model->favorites->front().channelID}));
    EXPECT_EQ(h.stub->recording().lastReorderedFavoriteChannelIDs->size(), 2u);
    EXPECT_EQ(h.model->favorites->front().channelID, uuidNumber(3));
    EXPECT_EQ(*h.model->errorMessage, std::nullopt);
}

} // namespace
} // namespace Vantrel
