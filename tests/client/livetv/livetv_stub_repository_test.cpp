/*
 * Pins down how the stub Live TV repository behaves, so that tests built on it can rely on its
 * defaults, paging, recorded calls, errors, state changes and event stream. The free helpers build
 * channels, slots and favourites that differ from the stub's placeholders in a few chosen fields.
 * The fixture runs tasks on its own MainLoop, turns a failure into its message and reads a stream
 * to its end. Tests set the stub's public fields between calls and then read both the answers and
 * recording(), so the order of assignments and calls is part of what they check.
 */
#include "client/catalog/catalog_test_support.h"
#include "client/livetv/livetv_test_support.h"

#include "architecture/core/AppError.h"
#include "architecture/core/ManualClock.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Spawn.h"
#include "client/data/stubs/StubLiveTVRepository.h"
#include "client/domain/entities/account/AccountCoding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel {
namespace {

using namespace LiveTVTesting;
using Architecture::AppError;
using Architecture::Task;
using UUID = boost::uuids::uuid;
using Stub = StubLiveTVRepository;

// Needs exactly four hexadecimal digits to complete the last group; the parsed optional is
// dereferenced unchecked.
UUID stubFixtureID(const std::string& lastDigits)
{
    return *AccountCoding::parseUUID("00000000-0000-0000-0000-00000000" + lastDigits);
}

// Takes absolute seconds, so small numbers such as 1 and 2 serve as distinct dates.
LiveTVDate stubAt(std::int64_t seconds) { return LiveTVDate(std::chrono::seconds(seconds)); }

LiveTVCountry stubCountry(const std::string& digits, const std::string& name)
{
    return LiveTVCountry(stubFixtureID(digits), std::nullopt, name, 1, true);
}

/// The placeholder channel under another id, with the given country and category.
LiveTVChannel stubChannelWith(const std::string& digits, std::optional<LiveTVCountry> where,
                          std::optional<LiveTVCategory> category)
{
    // Names, programmes and the remaining fields stay those of the placeholder. Two channels built
    // here may thus differ in nothing but their id, which is enough to make them unequal.
    LiveTVChannel channel = Stub::placeholderChannel();
    channel.id = stubFixtureID(digits);
    channel.country = std::move(where);
    channel.category = std::move(category);
    return channel;
}

// Builds a slot in which the user takes no part and which has failed. A join or switch that
// changes the state, the reason or the user's role then shows in the result.
LiveTVSlot stubSlotWith(std::int64_t number, std::int64_t viewers, bool hasController, std::optional<LiveTVChannel> channel)
{
    LiveTVSlot slot = Stub::placeholderSlot();
    // "500" and one digit make the four that stubFixtureID needs, so number must lie between 0 and
    // 9.
    slot.id = stubFixtureID("500" + std::to_string(number));
    slot.slotNumber = number;
    slot.state = LiveTVSlotState::failed;
    slot.viewerCount = viewers;
    slot.failureReason = "Broken";
    slot.hasController = hasController;
    slot.currentUserIsViewer = false;
    slot.currentUserIsController = false;
    slot.currentChannel = std::move(channel);
    return slot;
}

// The time is part of the favourite's value, so two favourites of one channel can be told apart by
// passing different times.
LiveTVFavoriteChannel stubFavoriteOf(const LiveTVChannel& channel, std::int64_t addedAt = 1)
{
    return LiveTVFavoriteChannel(channel.id, stubAt(addedAt), channel);
}

// Events from here differ in name alone, which is why drain returns just the names.
LiveTVSlotEvent stubEventNamed(const std::string& name)
{
    return LiveTVSlotEvent(name, 1, "switch", stubAt(1700000000), Stub::placeholderSlot());
}

// Keeps order and repetitions, since the tests on reordering depend on both.
std::vector<UUID> stubFavoriteIDs(const std::vector<LiveTVFavoriteChannel>& favorites)
{
    std::vector<UUID> ids;
    for (const LiveTVFavoriteChannel& favorite : favorites) {
        ids.push_back(favorite.channelID);
    }
    return ids;
}

std::vector<std::int64_t> stubSlotNumbers(const std::vector<LiveTVSlot>& slots)
{
    std::vector<std::int64_t> numbers;
    for (const LiveTVSlot& slot : slots) {
        numbers.push_back(slot.slotNumber);
    }
    return numbers;
}

// GoogleTest builds a new fixture object for each test, so the loop and whatever is queued on it
// do not carry over to the next one.
class LiveTVStubRepositoryTest : public ::testing::Test {
protected:
    CatalogTesting::MainLoop main;
    // Tests wrap this in an exception pointer and recognise it later by its text, "configured".
    const std::runtime_error failure{"configured"};

    template <class T>
    std::exception_ptr failureFrom(Task<T> operation)
    {
        // The task is moved on because this call consumes it. The operation runs on the fixture's
        // loop, like the successful calls around it.
        return failureOf(main, std::move(operation));
    }

    // The pointer must not be null, because rethrowing a null one is undefined. Something thrown
    // that is not a std::exception gives "?".
    static std::string messageOf(const std::exception_ptr& error)
    {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& thrown) {
            return thrown.what();
        } catch (...) {
            return "?";
        }
    }

    /// The stream's event names until it ends, and its error's message ("" for a normal end).
    std::pair<std::vector<std::string>, std::string> drain(const Architecture::AsyncStream<LiveTVSlotEvent>& stream)
    {
        std::vector<std::string> names;
        try {
            // The loop ends on an empty optional or an exception. A stream therefore has to be
            // finished, or be sure to finish, before it is passed to drain.
            while (const std::optional<LiveTVSlotEvent> event = main.run(stream.next())) {
                names.push_back(event->event);
            }
        } catch (...) {
            // Names collected before the error are returned with it, so a test can check that
            // events sent ahead of a failure still arrive.
            return {names, messageOf(std::current_exception())};
        }
        return {names, ""};
    }
};

TEST_F(LiveTVStubRepositoryTest, EveryDefaultIsTheFixtureResolvedFromTheOnesBeforeIt)
{
    Stub stub;
    const LiveTVChannel channel = Stub::placeholderChannel();
    // The id's text form is upper case, whereas the category keys further down are lower case; a
    // key made with uuidText would not match them.
    EXPECT_EQ(AccountCoding::uuidText(channel.id), "00000000-0000-0000-0000-00000000C003");
    EXPECT_EQ(channel.providerStreamID, 77);
    EXPECT_EQ(channel.normalizedName, "arena sports");
    EXPECT_EQ(channel.epgChannelID, "arena sports.us");
    EXPECT_EQ(channel.streamIconURL, channel.resolvedLogoURL);
    EXPECT_TRUE(channel.streamIconURL->ends_with("/logo.png"));
    EXPECT_TRUE(channel.isFavorite);
    EXPECT_EQ(channel.epgSource, "provider_xmltv");
    EXPECT_EQ(channel.currentProgram->summary, "Highlights");
    EXPECT_EQ(channel.currentProgram->startsAt, stubAt(1710000000));
    // One hour after the start: 1710003600 less 1710000000 is 3600 seconds.
    EXPECT_EQ(channel.currentProgram->endsAt, stubAt(1710003600));
    EXPECT_EQ(channel.playbackRetryAdvice,
              LiveTVPlaybackRetryAdvice(LiveTVPlaybackRetryAction::retrySameSlotStream, 3, false, false, "Retry shortly."));

    EXPECT_EQ(stub.countries, std::vector<LiveTVCountry>{Stub::placeholderCountry()});
    EXPECT_EQ(stub.categories, std::vector<LiveTVCategory>{Stub::placeholderCategory()});
    EXPECT_EQ(stub.channels, std::vector<LiveTVChannel>{channel});
    EXPECT_EQ(stub.events, stub.channels);
    EXPECT_EQ(stub.channel, channel);
    EXPECT_TRUE(stub.fetchedChannelsByID.empty());
    EXPECT_EQ(stub.favorites, std::vector<LiveTVFavoriteChannel>{Stub::placeholderFavorite()});
    EXPECT_EQ(stub.favorites.front().addedAt, stubAt(1710000100));
    EXPECT_EQ(stub.addedFavorite, Stub::placeholderFavorite());
    EXPECT_FALSE(stub.reorderedFavorites);
    EXPECT_EQ(stub.slots, std::vector<LiveTVSlot>{Stub::placeholderSlot()});
    EXPECT_EQ(stub.slot, Stub::placeholderSlot());
    EXPECT_EQ(stub.channelAvailability, Stub::placeholderAvailability());
    EXPECT_FALSE(stub.error || stub.heartbeatSlotError || stub.fetchSlotError || stub.slotEventsError ||
                 stub.leaveSlotError || stub.favoritesError || stub.fetchSlotHook || stub.catalogOperationHook ||
                 stub.catalogOperationDelay);

    const std::string categoryKey = "00000000-0000-0000-0000-00000000c002";
    // The lookup goes from country id to category key to channels. The one default channel
    // therefore gives one country with one key.
    const Stub::CountryCategoryChannelsByCountryID lookup{
        {Stub::placeholderCountry().id, {{categoryKey, {channel}}}}};
    EXPECT_EQ(stub.countryCategoryChannelsByCountryID, lookup);
    // The buckets must agree with the lookup above: the same key, and a count of 1 for its single
    // channel.
    const Stub::CountryCategoriesByCountryID buckets{
        {Stub::placeholderCountry().id,
         {LiveTVCountryCategoryBucket(categoryKey, "Sports", 1, Stub::placeholderCategory())}}};
    EXPECT_EQ(stub.countryCategoriesByCountryID, buckets);

    // With no page or size given, the answer reports page 1 and size 50, but the recording keeps
    // the arguments as they came, both empty.
    const LiveTVCountryPage page = main.run(stub.fetchCountriesPage(std::nullopt, std::nullopt));
    EXPECT_EQ(page, LiveTVCountryPage({Stub::placeholderCountry()}, LiveTVPageMetadata(1, 50, 1, false)));
    EXPECT_FALSE(stub.recording().lastCountriesPage || stub.recording().lastCountriesPer);
}

TEST_F(LiveTVStubRepositoryTest, DefaultsFollowWhatWasGivenAndGivenMapsAreStoredUnchanged)
{
    const LiveTVCountry france = stubCountry("e002", "France");
    const LiveTVCategory news(stubFixtureID("e102"), "p", "news", "News", std::nullopt, std::nullopt, 1, true);
    const LiveTVChannel first = stubChannelWith("e201", france, news);
    const LiveTVChannel uncategorised = stubChannelWith("e202", france, std::nullopt);
    const LiveTVChannel nowhere = stubChannelWith("e203", std::nullopt, news);

    // The first channel is listed twice to show that grouping does not remove repetitions. The
    // favourites and slots are given but empty, so their single-value counterparts have no first
    // element to take.
    Stub derived({.channels = std::vector<LiveTVChannel>{first, uncategorised, nowhere, first},
                  .favorites = std::vector<LiveTVFavoriteChannel>{},
                  .slots = std::vector<LiveTVSlot>{}});
    EXPECT_EQ(derived.channel, first);
    EXPECT_EQ(derived.events, derived.channels);
    EXPECT_EQ(derived.addedFavorite, Stub::placeholderFavorite());
    EXPECT_EQ(derived.slot, Stub::placeholderSlot());
    // Both copies of the first channel fall under e102, the one without a category goes under
    // "unknown", and the one without a country is left out of the map.
    const Stub::CountryCategoryChannelsByCountryID lookup{
        {france.id, {{"00000000-0000-0000-0000-00000000e102", {first, first}}, {"unknown", {uncategorised}}}}};
    EXPECT_EQ(derived.countryCategoryChannelsByCountryID, lookup);
    // The count is the number of channels under the key, 2 for the repeated one, and the "unknown"
    // bucket has no category to carry.
    const std::vector<LiveTVCountryCategoryBucket> buckets{
        LiveTVCountryCategoryBucket("00000000-0000-0000-0000-00000000e102", "News", 2, news),
        LiveTVCountryCategoryBucket("unknown", "Unknown", 1, std::nullopt)};
    EXPECT_EQ(derived.countryCategoriesByCountryID.at(france.id), buckets);

    // This map names a country that no channel has, so a stub that rebuilt or filtered it would be
    // noticed.
    Stub::CountryCategoryChannelsByCountryID mismatched{{stubFixtureID("9999"), {{"odd", {}}}}};
    Stub given({.channels = std::vector<LiveTVChannel>{},
                .countryCategoryChannelsByCountryID = mismatched,
                .favorites = std::vector<LiveTVFavoriteChannel>{stubFavoriteOf(nowhere)}});
    // An empty channel list is accepted as given, and the single channel then falls back to the
    // placeholder.
    EXPECT_EQ(given.channel, Stub::placeholderChannel());
    EXPECT_EQ(given.countryCategoryChannelsByCountryID, mismatched);
    // An empty list makes no bucket, but the country is in the map.
    EXPECT_EQ(given.countryCategoriesByCountryID,
              (Stub::CountryCategoriesByCountryID{{stubFixtureID("9999"), {}}}));
    // The added favourite comes from the given list when that has an element, and is the
    // placeholder when it is empty, as for the derived stub above.
    EXPECT_EQ(given.addedFavorite, stubFavoriteOf(nowhere));
}

TEST_F(LiveTVStubRepositoryTest, PagesAreCutFromTheStoredOrder)
{
    const std::vector<LiveTVCountry> three{stubCountry("0001", "A"), stubCountry("0002", "B"), stubCountry("0003", "C")};
    Stub stub({.countries = three});
    struct Row {
        std::optional<std::int64_t> page, per;
        std::vector<std::string> names;
        LiveTVPageMetadata metadata;
    };
    // Page and size are raised to at least 1, and a page starts at (page - 1) * size. Page 2 of
    // size 2 starts at index 2 and holds just "C"; page 2 of size 0 becomes size 1 and holds "B".
    // The flag tells whether items follow, so it is false for a page past the end. The largest
    // 64-bit page must give an empty page, although multiplying it by 50 would overflow.
    const std::vector<Row> rows = {
        {1, 2, {"A", "B"}, {1, 2, 3, true}},
        {2, 2, {"C"}, {2, 2, 3, false}},
        {0, 2, {"A", "B"}, {1, 2, 3, true}},
        {-1, 2, {"A", "B"}, {1, 2, 3, true}},
        {2, 0, {"B"}, {2, 1, 3, true}},
        {3, -5, {"C"}, {3, 1, 3, false}},
        {3, 2, {}, {3, 2, 3, false}},
        {std::numeric_limits<std::int64_t>::max(), 50, {}, {std::numeric_limits<std::int64_t>::max(), 50, 3, false}},
        {std::nullopt, std::nullopt, {"A", "B", "C"}, {1, 50, 3, false}},
    };
    for (const Row& row : rows) {
        const LiveTVCountryPage page = main.run(stub.fetchCountriesPage(row.page, row.per));
        std::vector<std::string> names;
        for (const LiveTVCountry& item : page.items) {
            names.push_back(item.name);
        }
        // In the message 0 can also mean that no value was given.
        EXPECT_EQ(names, row.names) << row.page.value_or(0) << "/" << row.per.value_or(0);
        EXPECT_EQ(page.metadata, row.metadata) << row.page.value_or(0) << "/" << row.per.value_or(0);
        // The recording holds the raw argument: page 0 is recorded as 0 although the metadata says
        // 1.
        EXPECT_EQ(stub.recording().lastCountriesPage, row.page);
        EXPECT_EQ(stub.recording().lastCountriesPer, row.per);
    }

    // The country-category reads page the same way, record their search and ignore it; an
    // unknown country or key gives an empty page.
    const LiveTVCountryCategoryPage buckets =
        main.run(stub.fetchCountryCategories(Stub::placeholderCountry().id, 1, 1, "zzz"));
    EXPECT_EQ(buckets.items.size(), 1u);
    EXPECT_EQ(stub.recording().lastCountryCategoriesSearch, "zzz");
    // Checked before the next call, which would raise the count to 2.
    EXPECT_EQ(stub.recording().fetchCountryCategoriesCallCount, 1);
    EXPECT_TRUE(main.run(stub.fetchCountryCategories(stubFixtureID("9999"), std::nullopt, std::nullopt, std::nullopt)).items.empty());
    const LiveTVChannelPage listed = main.run(stub.fetchCountryCategoryChannels(
        Stub::placeholderCountry().id, "00000000-0000-0000-0000-00000000c002", std::nullopt, std::nullopt, "zzz"));
    EXPECT_EQ(listed, LiveTVChannelPage({Stub::placeholderChannel()}, LiveTVPageMetadata(1, 50, 1, false)));
    // An unknown key keeps the requested page and size in the metadata; just the total drops to 0.
    EXPECT_EQ(main.run(stub.fetchCountryCategoryChannels(Stub::placeholderCountry().id, "other", 2, 3, std::nullopt)),
              LiveTVChannelPage({}, LiveTVPageMetadata(2, 3, 0, false)));
    EXPECT_EQ(stub.recording().lastCountryCategoryChannelsKey, "other");
    EXPECT_EQ(stub.recording().lastCountryCategoryChannelsPage, 2);
    // The previous call recorded "zzz". A call without a search must overwrite it with nothing
    // rather than leave the old text.
    EXPECT_FALSE(stub.recording().lastCountryCategoryChannelsSearch);
    EXPECT_EQ(stub.recording().fetchCountryCategoryChannelsCallCount, 2);
}

TEST_F(LiveTVStubRepositoryTest, ConfiguredErrorsFailTheirOperationsAndRecordOnlyWhatComesFirst)
{
    Stub stub;
    LiveTVChannelQuery query;
    query.search = "news";

    // Listings ignore the query but record it.
    EXPECT_EQ(main.run(stub.fetchChannels(query)), stub.channels);
    EXPECT_EQ(main.run(stub.fetchEvents(query)), stub.events);
    EXPECT_EQ(stub.recording().lastChannelQuery, query);
    EXPECT_EQ(stub.recording().lastEventQuery, query);

    // This shared error stays set until it is cleared, so it fails the whole series of calls that
    // follows.
    stub.error = std::make_exception_ptr(failure);
    EXPECT_EQ(messageOf(failureFrom(stub.fetchChannels({}))), "configured");
    // Still 1, from the successful call above: a listing that fails on the shared error is not
    // counted.
    EXPECT_EQ(stub.recording().fetchChannelsCallCount, 1);
    EXPECT_EQ(messageOf(failureFrom(stub.fetchSlot(9))), "configured");
    EXPECT_EQ(messageOf(failureFrom(stub.heartbeatSlot(9))), "configured");
    // Slot calls differ from listings: the fetch records its count and number before failing,
    // while the heartbeat records its count but not its number.
    EXPECT_EQ(stub.recording().fetchSlotCallCount, 1);
    EXPECT_EQ(stub.recording().lastFetchedSlotNumber, 9);
    EXPECT_EQ(stub.recording().heartbeatSlotCallCount, 1);
    EXPECT_FALSE(stub.recording().lastHeartbeatSlotNumber);
    // The calls in the braces run from left to right, each to completion, before the loop body
    // looks at the first result.
    for (const std::exception_ptr& thrown :
         {failureFrom(stub.fetchCategories()), failureFrom(stub.fetchCountriesPage(1, 1)),
          failureFrom(stub.fetchChannel(stubFixtureID("0001"))), failureFrom(stub.addFavorite(stubFixtureID("0001"))),
          failureFrom(stub.removeFavorite(stubFixtureID("0001"))), failureFrom(stub.reorderFavorites({})),
          failureFrom(stub.fetchSlots()), failureFrom(stub.joinSlot(1)), failureFrom(stub.leaveSlot(1)),
          failureFrom(stub.switchSlotChannel(1, stubFixtureID("0001"))),
          failureFrom(stub.fetchChannelAvailability(stubFixtureID("0001"))), failureFrom(stub.fetchFavorites())}) {
        EXPECT_EQ(messageOf(thrown), "configured");
    }
    EXPECT_FALSE(stub.recording().lastCountriesPage || stub.recording().lastFetchedChannelID ||
                 stub.recording().lastAddedFavoriteChannelID || stub.recording().lastJoinedSlotNumber ||
                 stub.recording().lastLeftSlotNumber || stub.recording().lastSwitchedSlotNumber);
    // Reordering to an empty list would have emptied the favourites, so the one left shows that
    // the error came before the change.
    EXPECT_EQ(stub.favorites.size(), 1u);
    // The stream does not look at it.
    const auto stream = main.run(stub.streamSlotEvents(1));
    // Ends the stream normally. The shared error is still set at this point, yet the drained
    // result has no message.
    stub.finishSlotEvents();
    EXPECT_EQ(drain(stream), (std::pair<std::vector<std::string>, std::string>{{}, ""}));

    // The operation's own error comes before the shared one; the heartbeat's fails one call.
    stub.error = nullptr;
    stub.heartbeatSlotError = std::make_exception_ptr(std::runtime_error("heartbeat"));
    stub.fetchSlotError = std::make_exception_ptr(std::runtime_error("fetch"));
    stub.leaveSlotError = std::make_exception_ptr(std::runtime_error("leave"));
    stub.favoritesError = std::make_exception_ptr(std::runtime_error("favorites"));
    // The shared error is set again beside the specific ones, so the next calls show which of the
    // two wins.
    stub.error = std::make_exception_ptr(failure);
    EXPECT_EQ(messageOf(failureFrom(stub.heartbeatSlot(1))), "heartbeat");
    // The heartbeat's error is used up by the call that threw it, which is why the next heartbeat
    // meets the shared error instead.
    EXPECT_FALSE(stub.heartbeatSlotError);
    EXPECT_EQ(messageOf(failureFrom(stub.heartbeatSlot(1))), "configured");
    EXPECT_EQ(messageOf(failureFrom(stub.leaveSlot(1))), "leave");
    EXPECT_EQ(messageOf(failureFrom(stub.fetchFavorites())), "favorites");
    stub.error = nullptr;
    EXPECT_EQ(main.run(stub.heartbeatSlot(1)), stub.slot);
    EXPECT_EQ(stub.recording().lastHeartbeatSlotNumber, 1);
    // Four calls were made: number 9, then two that failed and one that succeeded for number 1.
    // The count includes failures; the number is that of the success.
    EXPECT_EQ(stub.recording().heartbeatSlotCallCount, 4);

    // The fetch's error comes after its hook, which runs after the call is counted.
    std::vector<std::string> seen;
    // The hook is a coroutine that reaches its captures through the stored lambda, so the lambda
    // and the locals it refers to must outlive the calls that run it.
    stub.fetchSlotHook = [&]() -> Task<void> {
        seen.push_back("hook after " + std::to_string(stub.recording().fetchSlotCallCount));
        co_return;
    };
    EXPECT_EQ(messageOf(failureFrom(stub.fetchSlot(2))), "fetch");
    // The call for number 9 was the first and this is the second, so a hook run before counting
    // would have reported 1.
    EXPECT_EQ(seen, std::vector<std::string>{"hook after 2"});
    EXPECT_EQ(messageOf(failureFrom(stub.fetchSlot(2))), "fetch"); // it keeps failing
    stub.fetchSlotError = nullptr;
    EXPECT_EQ(main.run(stub.fetchSlot(9)), stub.slot); // an unknown number: the slot field
    EXPECT_EQ(stub.recording().lastFetchedSlotNumber, 9);
    // Two failed fetches and one that succeeded: the hook runs in all three, whether or not an
    // error follows.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(LiveTVStubRepositoryTest, JoiningAndSwitchingChangeTheSlotAsAServerWould)
{
    const LiveTVChannel news = stubChannelWith("e203", std::nullopt, std::nullopt);
    const LiveTVChannel listed = stubChannelWith("e204", std::nullopt, std::nullopt);
    struct Row {
        const char* name;
        // Comes from stubSlotWith, so it starts as failed with the reason "Broken". Rows that
        // expect those values again say that joining left them alone.
        LiveTVSlot before;
        LiveTVSlotState state;
        std::int64_t viewers;
        bool controller; // the user's
        bool hasController;
        std::optional<std::string> failureReason;
    };
    // A slot counts as empty when it has neither viewers nor a controller, and just then does the
    // user gain control and the failure disappear. Having 0 viewers is not enough: the third row
    // has a controller, so the user is a viewer and the count rises from 0 to 1. In the fourth row
    // the count stays 4 and is not raised by the join.
    const std::vector<Row> joins = {
        {"an empty slot with a channel: the user controls it, playing",
         stubSlotWith(2, 0, false, news), LiveTVSlotState::playing, 1, true, true, std::nullopt},
        {"an empty slot without a channel: idle", stubSlotWith(2, 0, false, std::nullopt), LiveTVSlotState::idle, 1, true,
         true, std::nullopt},
        {"a controlled slot: a viewer, the count kept at least 1", stubSlotWith(2, 0, true, news), LiveTVSlotState::failed,
         1, false, true, "Broken"},
        {"a watched slot: a viewer, the count kept", stubSlotWith(2, 4, false, news), LiveTVSlotState::failed, 4, false,
         false, "Broken"},
    };
    for (const Row& row : joins) {
        // Another slot comes first, so a join that ignored the number and took the first entry
        // would fail the row.
        Stub stub({.slots = std::vector<LiveTVSlot>{stubSlotWith(1, 1, true, news), row.before}});
        const LiveTVSlot joined = main.run(stub.joinSlot(2));
        EXPECT_EQ(joined.state, row.state) << row.name;
        EXPECT_EQ(joined.viewerCount, row.viewers) << row.name;
        EXPECT_TRUE(joined.currentUserIsViewer) << row.name;
        EXPECT_EQ(joined.currentUserIsController, row.controller) << row.name;
        EXPECT_EQ(joined.hasController, row.hasController) << row.name;
        EXPECT_EQ(joined.failureReason, row.failureReason) << row.name;
        EXPECT_EQ(joined.id, row.before.id) << row.name;
        EXPECT_EQ(joined.currentChannel, row.before.currentChannel) << row.name;
        // The result is stored twice, in the slot field and in its place in the list, and both
        // must match what was returned.
        EXPECT_EQ(stub.slot, joined) << row.name;
        EXPECT_EQ(stub.slots.at(1), joined) << row.name;
        EXPECT_EQ(stub.recording().joinSlotCallCount, 1) << row.name;
        EXPECT_EQ(stub.recording().lastJoinedSlotNumber, 2) << row.name;
    }

    // The field's slot has number 4, which is absent from the list, so the checks can tell a
    // change to the field from a change to an entry. One channel is known from the channels and
    // the other from the favourites alone.
    Stub stub({.channels = std::vector<LiveTVChannel>{news},
               .favorites = std::vector<LiveTVFavoriteChannel>{stubFavoriteOf(listed)},
               .slots = std::vector<LiveTVSlot>{stubSlotWith(3, 1, true, std::nullopt), stubSlotWith(5, 1, true, news)},
               .slot = stubSlotWith(4, 0, false, std::nullopt)});
    // An unknown channel: the slot unchanged, nothing stored.
    const LiveTVSlot unchanged = main.run(stub.switchSlotChannel(3, stubFixtureID("9999")));
    EXPECT_EQ(unchanged, stub.slots.front());
    // The field would hold number 3 if the switch had stored its result.
    EXPECT_EQ(stub.slot.slotNumber, 4);
    // The request is recorded even though it changed nothing.
    EXPECT_EQ(stub.recording().lastSwitchedChannelID, stubFixtureID("9999"));
    // No channel yet: starting; a channel: switching; a favourite's channel is known too.
    const LiveTVSlot started = main.run(stub.switchSlotChannel(3, news.id));
    EXPECT_EQ(started.state, LiveTVSlotState::starting);
    EXPECT_EQ(started.currentChannel, news);
    // A switch clears the old failure text, while the viewer count stays as it was.
    EXPECT_FALSE(started.failureReason);
    EXPECT_EQ(started.viewerCount, 1);
    EXPECT_FALSE(started.currentUserIsController); // the stub does not check who controls
    const LiveTVSlot switched = main.run(stub.switchSlotChannel(5, listed.id));
    EXPECT_EQ(switched.state, LiveTVSlotState::switching);
    EXPECT_EQ(switched.currentChannel, listed);
    EXPECT_EQ(stub.slot, switched);
    // Switching replaces an entry in place; the list neither grows nor changes its order.
    EXPECT_EQ(stubSlotNumbers(stub.slots), (std::vector<std::int64_t>{3, 5}));
    // A number nobody has acts on the slot field's slot, which is appended in number order.
    stub.slot = stubSlotWith(4, 0, false, std::nullopt);
    // Resetting the field first matters: the last switch left slot 5 there, and the unknown number
    // 8 would have acted on that one instead.
    const LiveTVSlot joined = main.run(stub.joinSlot(8));
    // The answer carries the number of the slot acted on, 4, not the 8 that was asked for.
    EXPECT_EQ(joined.slotNumber, 4);
    EXPECT_EQ(stubSlotNumbers(stub.slots), (std::vector<std::int64_t>{3, 4, 5}));
    // The join left slot 4 in the field, so 9 resolves to it as well. This time it is in the list
    // already and is replaced there, not added again.
    EXPECT_EQ(main.run(stub.switchSlotChannel(9, news.id)).slotNumber, 4);
    EXPECT_EQ(stub.slots.at(1).currentChannel, news);
    // Leaving stores the resolved slot and changes no membership.
    const LiveTVSlot left = main.run(stub.leaveSlot(3));
    // The state given by the earlier switch is still there after leaving, and the field now holds
    // slot 3.
    EXPECT_EQ(left, stub.slots.front());
    EXPECT_EQ(stub.slot, left);
    EXPECT_EQ(stub.recording().lastLeftSlotNumber, 3);
    EXPECT_EQ(main.run(stub.fetchSlot(5)), stub.slots.back());
    EXPECT_EQ(main.run(stub.fetchChannelAvailability(news.id)), Stub::placeholderAvailability());
    EXPECT_EQ(stub.recording().lastAvailabilityChannelID, news.id);
}

TEST_F(LiveTVStubRepositoryTest, FavouritesAddOnceRemoveAllAndReorderOnlyAFullMatch)
{
    const LiveTVChannel a = stubChannelWith("0a0a", std::nullopt, std::nullopt);
    const LiveTVChannel b = stubChannelWith("0b0b", std::nullopt, std::nullopt);
    const LiveTVChannel c = stubChannelWith("0c0c", std::nullopt, std::nullopt);
    // Builds a new stub for each use, since the operations change its favourites. The configured
    // addition is for channel c with time 7 while the list holds c with time 1, so the two can be
    // told apart.
    const auto make = [&] {
        return std::make_unique<Stub>(Stub::Configuration{
            .favorites = std::vector<LiveTVFavoriteChannel>{stubFavoriteOf(a), stubFavoriteOf(b), stubFavoriteOf(c)},
            .addedFavorite = stubFavoriteOf(c, 7)});
    };
    {
        const auto stub = make();
        // Whatever the id, the configured favourite; it is there already, so nothing is added.
        EXPECT_EQ(main.run(stub->addFavorite(stubFixtureID("9999"))), stubFavoriteOf(c, 7));
        // Whether a favourite is already there is judged by channel, not by the whole value: the
        // call returned time 7, but the entry with time 1 stays.
        EXPECT_EQ(stub->favorites.size(), 3u);
        EXPECT_EQ(stub->recording().lastAddedFavoriteChannelID, stubFixtureID("9999"));
        main.run(stub->removeFavorite(c.id));
        EXPECT_EQ(stubFavoriteIDs(stub->favorites), (std::vector<UUID>{a.id, b.id}));
        // With c removed, the configured favourite can be added. The id passed is that of a, yet c
        // is appended, and the second call finds it present and adds nothing.
        main.run(stub->addFavorite(a.id));
        main.run(stub->addFavorite(a.id));
        EXPECT_EQ(stub->favorites, (std::vector<LiveTVFavoriteChannel>{stubFavoriteOf(a), stubFavoriteOf(b), stubFavoriteOf(c, 7)}));
        EXPECT_EQ(stub->recording().lastRemovedFavoriteChannelID, c.id);
    }
    struct Row {
        const char* name;
        std::vector<UUID> ids;
        std::vector<UUID> result;
    };
    // The new list is built from the ids, so favourites that are not named drop out and an empty
    // list clears everything. One id without a favourite makes the whole request void: a with an
    // unknown id leaves a, b and c as they were.
    const std::vector<Row> rows = {
        {"all, in a new order", {c.id, a.id, b.id}, {c.id, a.id, b.id}},
        {"a subset keeps only it", {b.id, a.id}, {b.id, a.id}},
        {"an id given twice appears twice", {a.id, a.id}, {a.id, a.id}},
        {"an unknown id leaves them", {a.id, stubFixtureID("9999")}, {a.id, b.id, c.id}},
        {"none", {}, {}},
    };
    for (const Row& row : rows) {
        const auto stub = make();
        EXPECT_EQ(stubFavoriteIDs(main.run(stub->reorderFavorites(row.ids))), row.result) << row.name;
        EXPECT_EQ(stubFavoriteIDs(stub->favorites), row.result) << row.name;
        // The ids are recorded even when the request is void.
        EXPECT_EQ(stub->recording().lastReorderedFavoriteChannelIDs, row.ids) << row.name;
    }
    const auto stub = make();
    // A configured result takes the place of the computed one: all three ids are passed, but b
    // alone is returned and stored.
    stub->reorderedFavorites = std::vector<LiveTVFavoriteChannel>{stubFavoriteOf(b)};
    EXPECT_EQ(stubFavoriteIDs(main.run(stub->reorderFavorites({a.id, b.id, c.id}))), std::vector<UUID>{b.id});
    EXPECT_EQ(stubFavoriteIDs(stub->favorites), std::vector<UUID>{b.id});

    // A configured list with two favourites of one channel: the first one answers for the id.
    Stub twice({.favorites = std::vector<LiveTVFavoriteChannel>{stubFavoriteOf(a, 1), stubFavoriteOf(b), stubFavoriteOf(a, 2)}});
    // Both entries for a match the id, and the one with time 1 is taken. The entry with time 2 is
    // no longer in the result.
    EXPECT_EQ(main.run(twice.reorderFavorites({b.id, a.id})),
              (std::vector<LiveTVFavoriteChannel>{stubFavoriteOf(b), stubFavoriteOf(a, 1)}));
}

TEST_F(LiveTVStubRepositoryTest, DelayedCatalogCallsOverlapAndACancelledOneLowersTheCount)
{
    const auto clock = std::make_shared<Architecture::ManualClock>();
    // The manual clock moves just when the test advances it, so calls stay in their delay for as
    // long as the test needs to look at them.
    Stub stub({.catalogOperationDelay = std::chrono::seconds(1)}, clock);
    std::int64_t hooks = 0;
    stub.catalogOperationHook = [&]() -> Task<void> {
        ++hooks;
        co_return;
    };
    // Both calls are started without waiting for either. Running the first to completion would
    // never let them overlap.
    auto first = Architecture::spawn(stub.fetchCategories(), &main.loop);
    auto second = Architecture::spawn(stub.fetchCategories(), &main.loop);
    // Two sleepers mean that both calls have reached the delay; the counts below would be
    // premature before that.
    ASSERT_TRUE(main.loop.runUntil([&] { return clock->sleeperCount() == 2; }));
    EXPECT_EQ(stub.activeCatalogOperationCount(), 2);
    // The hook has run twice while both calls are still asleep, so it comes before the delay.
    EXPECT_EQ(hooks, 2);
    // One advance is enough, because both delays began at the same clock time.
    clock->advance(std::chrono::seconds(1));
    ASSERT_TRUE(main.loop.runUntil([&] { return first.isFinished() && second.isFinished(); }));
    EXPECT_EQ(main.run(first.value()), stub.categories);
    // The maximum keeps the peak of 2 after the number of active calls has fallen back to 0.
    EXPECT_EQ(stub.maximumConcurrentCatalogOperationCount(), 2);
    EXPECT_EQ(stub.activeCatalogOperationCount(), 0);

    // A cancelled call throws the cancellation, lowers the count and records nothing.
    stub.error = std::make_exception_ptr(failure);
    // The shared error is set as well, so the result tells which comes first: a call cancelled in
    // its delay must report the cancellation and not "configured".
    auto cancelled = Architecture::spawn(stub.fetchCountriesPage(4, 5), &main.loop);
    ASSERT_TRUE(main.loop.runUntil([&] { return clock->sleeperCount() == 1; }));
    EXPECT_EQ(stub.activeCatalogOperationCount(), 1);
    cancelled.cancel();
    ASSERT_TRUE(main.loop.runUntil([&] { return cancelled.isFinished(); }));
    EXPECT_TRUE(Architecture::isCancellation(failureFrom(cancelled.value())));
    EXPECT_EQ(stub.activeCatalogOperationCount(), 0);
    // Arguments are recorded after the delay, so a call cancelled while waiting leaves none
    // behind.
    EXPECT_FALSE(stub.recording().lastCountriesPage);

    // The other reads never wait on the clock.
    stub.error = nullptr;
    // The one-second delay is still configured and nobody advances the clock here, so a read that
    // waited on it would not finish.
    EXPECT_TRUE(main.run(stub.fetchCountryCategories(stubFixtureID("0001"), 1, 1, std::nullopt)).items.empty());
    EXPECT_EQ(main.run(stub.fetchSlots()), stub.slots);
    EXPECT_EQ(clock->sleeperCount(), 0u);
}

TEST_F(LiveTVStubRepositoryTest, TheTestFeedsTheCurrentStreamAndEndsIt)
{
    Stub stub({.slotEvents = {stubEventNamed("a"), stubEventNamed("b")},
               .slotEventsError = std::make_exception_ptr(std::runtime_error("gone"))});
    // Events and error as they are at the call.
    const auto configured = main.run(stub.streamSlotEvents(3));
    // Changing the fields after the call must not affect the stream already handed out, which
    // still gives "a", "b" and then the error.
    stub.slotEvents.clear();
    stub.slotEventsError = nullptr;
    EXPECT_EQ(drain(configured), (std::pair<std::vector<std::string>, std::string>{{"a", "b"}, "gone"}));
    EXPECT_EQ(stub.recording().streamSlotEventsCallCount, 1);
    EXPECT_EQ(stub.recording().lastStreamedSlotNumber, 3);
    EXPECT_FALSE(stub.slotEventsContinuation()); // it ended, so it is no longer current

    const auto fed = main.run(stub.streamSlotEvents(4));
    // With no events and no error configured the stream stays open, and the test can feed it by
    // hand.
    ASSERT_TRUE(stub.slotEventsContinuation());
    stub.yieldSlotEvent(stubEventNamed("c"));
    stub.finishSlotEvents(std::make_exception_ptr(std::runtime_error("ended")));
    stub.yieldSlotEvent(stubEventNamed("lost")); // goes nowhere
    // With no stream current this has no effect; in particular it does not turn the earlier error
    // into a normal end.
    stub.finishSlotEvents();
    EXPECT_FALSE(stub.slotEventsContinuation());
    // The stream is read just now, after it ended, so the event has to be buffered and delivered
    // ahead of the error.
    EXPECT_EQ(drain(fed), (std::pair<std::vector<std::string>, std::string>{{"c"}, "ended"}));

    // A second stream stays current when the first one's consumer goes.
    std::optional<Architecture::AsyncStream<LiveTVSlotEvent>> older = main.run(stub.streamSlotEvents(5));
    // Opening this stream makes it the one that yieldSlotEvent and finishSlotEvents act on,
    // although the older one has not ended.
    const auto newer = main.run(stub.streamSlotEvents(6));
    // Destroying the older stream ends it. That ending may clear the current stream just when it
    // is its own, or "d" below would be lost.
    older.reset();
    ASSERT_TRUE(stub.slotEventsContinuation());
    stub.yieldSlotEvent(stubEventNamed("d"));
    stub.finishSlotEvents();
    EXPECT_EQ(drain(newer), (std::pair<std::vector<std::string>, std::string>{{"d"}, ""}));
    // Four streams were opened so far, for the numbers 3 to 6, and dropping one does not lower the
    // count.
    EXPECT_EQ(stub.recording().streamSlotEventsCallCount, 4);

    // The consumer of the current stream going makes it no longer current.
    std::optional<Architecture::AsyncStream<LiveTVSlotEvent>> dropped = main.run(stub.streamSlotEvents(7));
    // The optional lets the test destroy the stream at this exact point instead of at the end of
    // the scope.
    dropped.reset();
    EXPECT_FALSE(stub.slotEventsContinuation());
    // With no stream current the event is dropped, and the call has to return normally.
    stub.yieldSlotEvent(stubEventNamed("after"));
}

TEST_F(LiveTVStubRepositoryTest, StreamsEndingOnOtherThreadsNeverClearANewerStream)
{
    Stub stub;
    // Thread timing differs from run to run, so the race is repeated to meet several orders of
    // events.
    for (int round = 0; round < 50; ++round) {
        std::optional<Architecture::AsyncStream<LiveTVSlotEvent>> older = main.run(stub.streamSlotEvents(1));
        // Holds both threads back until they exist, so that their work falls close to the opening
        // of the newer stream.
        std::atomic<bool> go = false;
        const auto wait = [&] {
            while (!go) {
                std::this_thread::yield();
            }
        };
        // The older stream's consumer goes (its termination runs there) and a test feeds the
        // current stream, both on other threads, while a newer stream opens.
        std::thread dropper([&] {
            wait();
            // Nobody else touches this optional until the thread is joined, so it needs no lock of
            // its own.
            older.reset();
        });
        std::thread feeder([&] {
            wait();
            // Depending on timing, "x" reaches the older stream, the newer one or none, so nothing
            // below counts on it.
            stub.yieldSlotEvent(stubEventNamed("x"));
        });
        go = true;
        const auto newer = main.run(stub.streamSlotEvents(2));
        // Both threads are joined before the first assertion. A failed ASSERT returns from the
        // test, and destroying a thread that is still joinable would terminate the program.
        dropper.join();
        feeder.join();
        // Whatever the order was, the newer stream must still be current; the older one's ending
        // must not have cleared it.
        ASSERT_TRUE(stub.slotEventsContinuation()) << round;
        stub.yieldSlotEvent(stubEventNamed("y"));
        // Finishing from a third thread checks that path too. It is joined first, so the stream
        // has ended before drain reads it.
        std::thread finisher([&] { stub.finishSlotEvents(); });
        finisher.join();
        const std::vector<std::string> names = drain(newer).first;
        // Guards the back() call below, which needs at least one name.
        ASSERT_FALSE(names.empty()) << round;
        // Just the last name is fixed: the list is "x", "y" or "y" alone, depending on where "x"
        // went.
        EXPECT_EQ(names.back(), "y") << round;
    }
}

} // namespace
} // namespace Vantrel
