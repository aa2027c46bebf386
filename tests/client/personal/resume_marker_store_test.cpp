/*
 * Exercises UserDefaultsPendingShowResumeStore against an in-memory defaults object, and lastly
 * the store that keeps nothing. Most tests build a MarkerWorld, whose store asks for the signed-in
 * user and the time through providers, so a test sets both before it calls the store. Markers go
 * in through save and are checked from two sides: the store's own reads, which depend on the
 * current user, and the raw value under the key, which holds the markers of all owners. The
 * failure tests replace that raw value, or switch failing reads and writes on and off, between the
 * calls.
 */
#include "client/personal/progress_test_support.h"

#include "client/data/local/UserDefaultsPendingShowResumeStore.h"
#include "client/domain/entities/account/AccountCoding.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace Vantrel {
namespace ResumeMarkerStoreTests {

using namespace ProgressTesting;
using namespace std::chrono_literals;
using Marker = PendingShowResumeMarker;
using Update = PendingPlaybackProgressUpdate;

const std::string key = "Vantrel2.PendingShowResume.v1.test";
const UUID owner1 = uuidOf(0xA1);
const UUID owner2 = uuidOf(0xA2);
const UUID show = uuidOf(0x51);
const UUID episode1 = uuidOf(0xE1);
const UUID episode2 = uuidOf(0xE2);

// The store is built from defaults, user and dates, and members are initialised in declaration
// order, so it has to stay below them.
struct MarkerWorld {
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    HandSetDates dates;
    SwitchableUser user;
    UserDefaultsPendingShowResumeStore store{defaults, key, user.provider(), dates.provider()};

    MarkerWorld() { user.set(owner1); }

    // Passing the owner explicitly lets a test store a marker for owner2 while owner1 is signed
    // in.
    Marker save(UUID target, Date createdAt, UUID owner = owner1, std::optional<UUID> source = std::nullopt)
    {
        // The clock is set first because the store takes createdAt from the dates provider. The
        // result is dereferenced unchecked, so this helper fits saves that must return a marker,
        // including those made while reads or writes fail.
        dates.set(createdAt);
        return *store.save(showEntry(show, target, 0, std::nullopt), source, owner);
    }
};

TEST(ResumeMarkerStore, StoresMarkersWithAnOptionalSourceAndReadsThemBackExactly)
{
    MarkerWorld world;
    // The extra 999 ns must be gone from the returned marker, so that the copy in memory equals
    // the one read back from storage.
    const Marker withSource = world.save(episode2, at(1'700'000'000, 250'001) + 999ns, owner1, episode1);
    const Marker withoutSource = world.save(episode1, at(1'700'000'100), owner1);
    EXPECT_EQ(withSource.createdAt, at(1'700'000'000, 250'001));
    const auto stored = boost::json::parse(world.defaults->data(key)->view()).as_array();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].at("sourceEpisodeID").as_string(), AccountCoding::uuidText(episode1));
    // A marker without a source leaves the field out altogether; a null written in its place would
    // fail here.
    EXPECT_FALSE(stored[1].as_object().contains("sourceEpisodeID"));
    EXPECT_EQ(stored[1].at("item").at("showID").as_string(), AccountCoding::uuidText(show));
    EXPECT_EQ(world.store.markersForActiveUser(), (std::vector<Marker>{withSource, withoutSource}));
    EXPECT_NE(withSource.generationID, withoutSource.generationID);
}

TEST(ResumeMarkerStore, ReadsOnlyTheSignedInUsersMarkersAndNothingWithoutOne)
{
    MarkerWorld world;
    const Marker mine = world.save(episode1, at(100));
    // Same episode and same time as the first marker, so a filter that ignored the owner would let
    // this one through.
    const Marker theirs = world.save(episode1, at(100), owner2);
    const Marker mineToo = world.save(episode2, at(100));
    EXPECT_EQ(world.store.markersForActiveUser(), (std::vector<Marker>{mine, mineToo}));
    Marker copy = mine;
    copy.item.runtimeMinute = 99; // only the identity and the owner count
    EXPECT_TRUE(world.store.isPendingForActiveUser(copy));
    EXPECT_FALSE(world.store.isPendingForActiveUser(theirs));

    world.store.remove(mine);
    world.user.set(owner2);
    // The second marker of owner1 is still stored at this point, yet owner2 sees just their own.
    EXPECT_EQ(world.store.markersForActiveUser(), std::vector<Marker>{theirs});

    // Signed out: nothing is read (the damaged value below would otherwise be moved aside).
    world.user.set(std::nullopt);
    world.defaults->setData(key, VantrelNetwork::Data(std::string("[{")));
    EXPECT_TRUE(world.store.markersForActiveUser().empty());
    EXPECT_FALSE(world.store.isPendingForActiveUser(theirs));
    EXPECT_TRUE(world.defaults->value(key).has_value());
}

TEST(ResumeMarkerStore, RemovesEveryMarkerOfTheIdentityAndDeletesTheKeyWhenNoneIsLeft)
{
    MarkerWorld world;
    const Marker first = world.save(episode1, at(100));
    Marker sameIdentity = world.save(episode2, at(100), owner2);
    // The two markers now differ in episode and owner but share a generationID. Removing the first
    // must take both, which shows that remove matches on generationID alone.
    sameIdentity.generationID = first.generationID;
    world.store.remove(world.save(episode2, at(100))); // keeps the others, in order
    world.defaults->setData(key, progressStorageEncoder().encode(std::vector<Marker>{first, sameIdentity}));
    world.store.remove(first);
    EXPECT_FALSE(world.defaults->value(key).has_value());
    // A second removal finds no key and must not write an empty array back.
    world.store.remove(first);
    EXPECT_FALSE(world.defaults->value(key).has_value());
}

TEST(ResumeMarkerStore, PositiveEpisodeProgressSupersedesOnlyTheOwnersEarlierMarkersOfThatEpisode)
{
    // 36'000 s is 10 h after midnight. A marker goes when its createdAt is at or before the
    // update's time: 35'940 and 36'000 are removed, 36'001 stays.
    const Date tenOClock = at(36'000);
    struct Case {
        const char* name;
        UUID episode;
        Date createdAt;
        UUID owner;
        bool removed;
    };
    const Case cases[] = {
        {"created at 09:59", episode1, tenOClock - 1min, owner1, true},
        {"created at 10:00:00", episode1, tenOClock, owner1, true},
        {"created at 10:00:01", episode1, tenOClock + 1s, owner1, false},
        {"another episode of the show", episode2, tenOClock - 1min, owner1, false},
        {"another user's marker", episode1, tenOClock - 1min, owner2, false},
    };
    MarkerWorld world;
    std::vector<Marker> markers;
    for (const Case& c : cases) {
        markers.push_back(world.save(c.episode, c.createdAt, c.owner));
    }
    // Three updates that must remove nothing, each missing one condition: a movie that reuses
    // episode1's identifier, the right episode at minute 0, and the right episode under another
    // show.
    const Update movie(uuidOf(1), owner1, PendingProgressMedia::movie(episode1), 12, tenOClock);
    const Update minuteZero(uuidOf(2), owner1, PendingProgressMedia::episode(show, episode1), 0, tenOClock);
    const Update otherShow(uuidOf(3), owner1, PendingProgressMedia::episode(uuidOf(0x52), episode1), 12, tenOClock);
    for (const Update& update : {movie, minuteZero, otherShow}) {
        world.store.removeMarkersSuperseded(update);
    }
    // The raw value is decoded because one marker belongs to owner2 and would not show in owner1's
    // reads. Comparing whole vectors checks the order too.
    EXPECT_EQ(progressStorageDecoder().decode<std::vector<Marker>>(*world.defaults->data(key)), markers);

    world.store.removeMarkersSuperseded(
        Update(uuidOf(4), owner1, PendingProgressMedia::episode(show, episode1), 12, tenOClock));
    const auto left = progressStorageDecoder().decode<std::vector<Marker>>(*world.defaults->data(key));
    // markers[index] was saved from cases[index], so one index ties a marker to its expectation.
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(cases[index].name);
        const bool stays = std::find(left.begin(), left.end(), markers[index]) != left.end();
        EXPECT_EQ(stays, !cases[index].removed);
    }
}

TEST(ResumeMarkerStore, DamagedElementsAndRefusedWritesLoseNoReadableMarker)
{
    MarkerWorld world;
    const Marker kept = world.save(episode1, at(100));
    const std::string keptJSON = progressStorageEncoder().encode(kept).bytes();
    // The array itself is well-formed and just its second element does not decode, so that element
    // alone is skipped.
    world.defaults->setData(key, VantrelNetwork::Data("[" + keptJSON + R"(,{"generationID":"1","item":{}}])"));
    EXPECT_EQ(world.store.markersForActiveUser(), std::vector<Marker>{kept});

    world.defaults->setFailsWrites(true);
    // With writes failing, the store must still answer as if the save and the removal had
    // happened.
    const Marker unsaved = world.save(episode2, at(200));
    world.store.remove(kept);
    EXPECT_EQ(world.store.markersForActiveUser(), std::vector<Marker>{unsaved});
    world.defaults->setFailsWrites(false);
    // No further save or remove follows; after this read the stored value has to contain both held
    // changes.
    EXPECT_TRUE(world.store.isPendingForActiveUser(unsaved));
    EXPECT_EQ(progressStorageDecoder().decode<std::vector<Marker>>(*world.defaults->data(key)),
              std::vector<Marker>{unsaved});

    // A failed read writes nothing; the removal it held is made once the markers read again.
    world.defaults->setFailsReads(true);
    const Marker later = world.save(episode1, at(300));
    world.store.remove(unsaved);
    EXPECT_EQ(world.store.markersForActiveUser(), std::vector<Marker>{later});
    world.defaults->setFailsReads(false);
    // Looks at the defaults before the store is asked again, so the old value is still there. The
    // next store read applies the held save and removal, which is why the order of these checks
    // matters.
    EXPECT_EQ(progressStorageDecoder().decode<std::vector<Marker>>(*world.defaults->data(key)),
              std::vector<Marker>{unsaved});
    EXPECT_EQ(world.store.markersForActiveUser(), std::vector<Marker>{later});
    EXPECT_EQ(progressStorageDecoder().decode<std::vector<Marker>>(*world.defaults->data(key)),
              std::vector<Marker>{later});
}

TEST(ResumeMarkerStore, MarkersCutShortKeepEveryCompleteMarkerAndTheCutValueAside)
{
    MarkerWorld world;
    std::vector<Marker> markers;
    for (int i = 1; i <= 4; ++i) {
        markers.push_back(world.save(uuidOf(0xE0 + i), at(100 * i)));
    }
    const std::string four = world.defaults->data(key)->bytes();
    // The last ",{" is where the fourth marker begins. Keeping 30 characters from there leaves
    // three complete markers and a broken fourth without a closing bracket.
    const std::string cut = four.substr(0, four.rfind(",{") + 30);
    world.defaults->setData(key, VantrelNetwork::Data(cut));
    const std::vector<Marker> first3(markers.begin(), markers.begin() + 3);
    EXPECT_EQ(world.store.markersForActiveUser(), first3);
    // The cut text is kept unchanged under a second key, while the main key is rewritten with the
    // three complete markers.
    EXPECT_EQ(world.defaults->data(key + ".unreadable")->bytes(), cut);
    EXPECT_EQ(progressStorageDecoder().decode<std::vector<Marker>>(*world.defaults->data(key)), first3);
    world.store.remove(markers[0]);
    EXPECT_EQ(world.store.markersForActiveUser(), std::vector<Marker>(markers.begin() + 1, markers.begin() + 3));
    EXPECT_EQ(world.defaults->data(key + ".unreadable")->bytes(), cut);
}

TEST(ResumeMarkerStore, TheOwnerIsAskedBeforeTheLockIsTakenNeverUnderIt)
{
    // The provider lets another thread use the store and waits for it: were the store's lock
    // held while asking, that thread would stay blocked.
    auto defaults = std::make_shared<InMemoryUserDefaults>();
    // Declared before it is built so that the provider can capture it by reference.
    std::shared_ptr<UserDefaultsPendingShowResumeStore> store;
    std::atomic<int> blocked = 0;
    const Marker probe(uuidOf(9), owner1, std::nullopt, at(1), showEntry(show, episode1, 0, std::nullopt));
    store = std::make_shared<UserDefaultsPendingShowResumeStore>(defaults, key, [&]() -> std::optional<UUID> {
        // The future from std::async joins in its destructor, so the provider returns only after
        // remove has finished.
        auto other = std::async(std::launch::async, [&] { store->remove(probe); });
        if (other.wait_for(2s) != std::future_status::ready) {
            ++blocked;
        }
        return owner1;
    });
    (void)store->markersForActiveUser();
    (void)store->isPendingForActiveUser(probe);
    (void)store->save(showEntry(show, episode1, 0, std::nullopt), std::nullopt);
    // Zero means that whenever the provider ran, the other thread got through remove within two
    // seconds.
    EXPECT_EQ(blocked.load(), 0);
}

TEST(ResumeMarkerStore, TheNoopStoreKeepsNothing)
{
    NoopPendingShowResumeStore store;
    const Marker marker(uuidOf(9), owner1, std::nullopt, at(1), showEntry(show, episode1, 0, std::nullopt));
    // An empty result from save is a normal answer here, so callers of the interface must allow
    // for it.
    EXPECT_FALSE(store.save(marker.item, std::nullopt, owner1));
    EXPECT_TRUE(store.markersForActiveUser().empty());
    EXPECT_FALSE(store.isPendingForActiveUser(marker));
}

} // namespace ResumeMarkerStoreTests
} // namespace Vantrel
