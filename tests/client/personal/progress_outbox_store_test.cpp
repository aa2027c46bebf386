#include "client/account_test_support.h"
#include "client/personal/progress_test_support.h"
#include "support/ScratchFolder.h"

#include "client/data/local/UserDefaultsPlaybackProgressOutboxStore.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "platform/FileUserDefaults.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Vantrel {
namespace ProgressOutboxStoreTests {

using namespace ProgressTesting;
using Media = PendingProgressMedia;
using Update = PendingPlaybackProgressUpdate;

const std::string key = "Vantrel2.PlaybackProgressOutbox.v1.test";
const UUID owner1 = uuidOf(0xA1);
const UUID owner2 = uuidOf(0xA2);

struct OutboxWorld {
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    HandSetDates dates;
    UserDefaultsPlaybackProgressOutboxStore store{defaults, key, dates.provider()};

    /// The stored value as JSON (null when nothing is stored).
    boost::json::value stored() const
    {
        const auto data = defaults->data(key);
        return data ? boost::json::parse(data->view()) : boost::json::value();
    }
};

std::string upper(const UUID& id) { return AccountCoding::uuidText(id); }

TEST(ProgressOutboxStore, WritesTheStoredFormAndReadsBackWhatEnqueueReturned)
{
    OutboxWorld world;
    // 1970-01-01 is 978,307,200 s before the reference date; the fraction is kept to the microsecond.
    world.dates.set(at(0));
    const Update movie = world.store.enqueue(Media::movie(uuidOf(0x0B)), 42, owner1);
    world.dates.set(at(1'700'000'000, 123'456) + std::chrono::nanoseconds(789));
    const Update episode = world.store.enqueue(Media::episode(uuidOf(0x0C), uuidOf(0x0D)), 7, owner1);
    EXPECT_EQ(episode.createdAt, at(1'700'000'000, 123'456)) << "stamped at whole microseconds";

    const auto array = world.stored().as_array();
    ASSERT_EQ(array.size(), 2u);
    const auto& first = array[0].as_object();
    EXPECT_EQ(first.at("generationID").as_string(), upper(movie.generationID));
    EXPECT_EQ(first.at("ownerUserID").as_string(), upper(owner1));
    EXPECT_EQ(first.at("runtimeMinute").to_number<std::int64_t>(), 42);
    EXPECT_EQ(first.at("createdAt").to_number<double>(), -978'307'200.0);
    EXPECT_EQ(boost::json::serialize(first.at("media")), R"({"movie":{"_0":")" + upper(uuidOf(0x0B)) + R"("}})");
    const auto& second = array[1].as_object();
    EXPECT_DOUBLE_EQ(second.at("createdAt").to_number<double>(), 1'700'000'000.123456 - 978'307'200);
    EXPECT_EQ(boost::json::serialize(second.at("media")), R"({"episode":{"episodeID":")" + upper(uuidOf(0x0D)) +
                                                             R"(","showID":")" + upper(uuidOf(0x0C)) + R"("}})");
    EXPECT_EQ(world.store.pendingUpdates(owner1), (std::vector<Update>{movie, episode}));
}

TEST(ProgressOutboxStore, StoredDatesReadInAnyNumberFormToTheMicrosecond)
{
    struct Case {
        const char* number;
        Date expected;
    };
    const Case cases[] = {
        {"-978307200", at(0)},
        {"0", at(978'307'200)},
        {"1e3", at(978'308'200)},
        {"721692800.123456", at(1'700'000'000, 123'456)},
        {"721692800.1234567", at(1'700'000'000, 123'457)},
        {"-0.5", at(978'307'199, 500'000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string json = R"({"generationID":")" + upper(uuidOf(1)) + R"(","ownerUserID":")" + upper(owner1) +
                                 R"(","media":{"movie":{"_0":")" + upper(uuidOf(2)) +
                                 R"("},"extra":1},"runtimeMinute":3,"createdAt":)" + c.number + R"(,"unknown":true})";
        const Update update = progressStorageDecoder().decode<Update>(json);
        EXPECT_EQ(update.createdAt, c.expected);
        EXPECT_EQ(progressStorageDecoder().decode<Update>(progressStorageEncoder().encode(update)), update);
    }
}

TEST(ProgressOutboxStore, KeepsOneUpdatePerOwnerAndMediaInOutboxOrder)
{
    const Media movie1 = Media::movie(uuidOf(1));
    const Media movie2 = Media::movie(uuidOf(2));
    const Media episode1 = Media::episode(uuidOf(9), uuidOf(1));
    const Media episode2 = Media::episode(uuidOf(9), uuidOf(2));
    struct Step {
        Media media;
        UUID owner;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        /// Indexes of the steps whose updates stay, in stored order.
        std::vector<std::size_t> kept;
    };
    const Case cases[] = {
        {"same movie, same owner", {{movie1, owner1}, {movie1, owner1}}, {1}},
        {"same movie, two owners", {{movie1, owner1}, {movie1, owner2}}, {0, 1}},
        {"two episodes of one show", {{episode1, owner1}, {episode2, owner1}}, {0, 1}},
        {"an episode and a movie with one identifier", {{episode1, owner1}, {movie1, owner1}}, {0, 1}},
        {"movie 1, movie 2, movie 1", {{movie1, owner1}, {movie2, owner1}, {movie1, owner1}}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutboxWorld world;
        std::vector<Update> updates;
        for (const Step& step : c.steps) {
            world.dates.set(world.dates.now() + std::chrono::seconds(1));
            updates.push_back(world.store.enqueue(step.media, 5, step.owner));
        }
        std::vector<std::string> expected;
        for (const std::size_t index : c.kept) {
            expected.push_back(upper(updates[index].generationID));
        }
        std::vector<std::string> stored;
        const boost::json::value stored_ = world.stored();
        for (const auto& element : stored_.as_array()) {
            stored.push_back(std::string(element.at("generationID").as_string()));
        }
        EXPECT_EQ(stored, expected);
        for (std::size_t index = 0; index < updates.size(); ++index) {
            const bool kept = std::find(c.kept.begin(), c.kept.end(), index) != c.kept.end();
            EXPECT_EQ(world.store.isCurrent(updates[index]), kept) << index;
        }
    }
}

TEST(ProgressOutboxStore, PendingUpdatesAreTheOwnersOldestFirstThenByGenerationText)
{
    OutboxWorld world;
    world.dates.set(at(2'000));
    const Update late = world.store.enqueue(Media::movie(uuidOf(1)), 1, owner1);
    world.dates.set(at(1'000));
    const Update a = world.store.enqueue(Media::movie(uuidOf(2)), 1, owner1);
    const Update b = world.store.enqueue(Media::movie(uuidOf(3)), 1, owner1);
    const Update other = world.store.enqueue(Media::movie(uuidOf(4)), 1, owner2);
    const bool aFirst = upper(a.generationID) < upper(b.generationID);
    EXPECT_EQ(world.store.pendingUpdates(owner1), (std::vector<Update>{aFirst ? a : b, aFirst ? b : a, late}));
    EXPECT_EQ(world.store.pendingUpdates(owner2), std::vector<Update>{other});
}

TEST(ProgressOutboxStore, RemovingTheLastUpdateDeletesTheKeyAndRemovingAnotherKeepsTheRest)
{
    OutboxWorld world;
    const Update first = world.store.enqueue(Media::movie(uuidOf(1)), 1, owner1);
    const Update second = world.store.enqueue(Media::movie(uuidOf(2)), 1, owner1);
    const auto before = world.stored();
    world.store.remove(Update(uuidOf(0x77), owner1, Media::movie(uuidOf(1)), 1, first.createdAt));
    EXPECT_EQ(world.stored(), before) << "an update not stored removes nothing";
    world.store.remove(first);
    world.store.remove(second);
    EXPECT_FALSE(world.defaults->value(key).has_value());
}

TEST(ProgressOutboxStore, ADamagedOutboxKeepsWhatReadAndMovesTheStoredValueAsideUntouched)
{
    struct Case {
        const char* name;
        std::optional<DefaultsValue> stored;
        std::size_t readable;
    };
    OutboxWorld seed;
    for (int i = 1; i <= 4; ++i) {
        seed.store.enqueue(Media::movie(uuidOf(i)), 4 * i, owner1);
    }
    const std::string four = seed.defaults->data(key)->bytes();
    const std::string goodJSON = boost::json::serialize(seed.stored().as_array()[0]);
    const std::size_t fourthStart = four.rfind(",{") + 1;
    const std::size_t thirdEnd = four.rfind(",{", fourthStart - 2);
    const auto data = [](const std::string& text) { return DefaultsValue(VantrelNetwork::Data(text)); };
    const Case cases[] = {
        {"cut inside the fourth update", data(four.substr(0, fourthStart + 20)), 3},
        {"cut inside the fourth's last text", data(four.substr(0, four.size() - 4)), 3},
        {"cut just after the second, comma kept", data(four.substr(0, thirdEnd + 1)), 2},
        {"cut just after the second", data(four.substr(0, thirdEnd)), 2},
        {"all four, closing bracket cut", data(four.substr(0, four.size() - 1)), 4},
        {"stray bytes after the second", data(four.substr(0, thirdEnd) + "\x01garbage"), 2},
        {"empty media", data("[" + goodJSON + R"(,{"generationID":"X","media":{}}])"), 1},
        {"missing createdAt", data(R"([{"generationID":")" + upper(uuidOf(5)) + R"(","ownerUserID":")" + upper(owner1) +
                                   R"(","media":{"movie":{"_0":")" + upper(uuidOf(6)) + R"("}},"runtimeMinute":1},)" +
                                   goodJSON + "]"),
         1},
        {"both media keys", data("[" + goodJSON + R"(,{"media":{"movie":{"_0":"a"},"episode":{}}}])"), 1},
        {"not an array", data(R"({"generationID":1})"), 0},
        {"not JSON", data("[{"), 0},
        {"not data", DefaultsValue(std::string("[]")), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto logger = std::make_shared<AccountTesting::RecordingLogger>();
        auto defaults = std::make_shared<InMemoryUserDefaults>();
        HandSetDates dates;
        UserDefaultsPlaybackProgressOutboxStore store(defaults, key, dates.provider(), logger);
        defaults->setValue(key, c.stored);
        const auto pending = store.pendingUpdates(owner1);
        ASSERT_EQ(pending.size(), c.readable);
        // The stored value is kept as it was, beside the key, which now holds what read.
        EXPECT_EQ(defaults->value(key + ".unreadable"), c.stored);
        EXPECT_EQ(store.pendingUpdates(owner1), pending);
        store.enqueue(Media::movie(uuidOf(9)), 9, owner1);
        EXPECT_EQ(store.pendingUpdates(owner1).size(), c.readable + 1);
        EXPECT_EQ(boost::json::parse(defaults->data(key)->view()).as_array().size(), c.readable + 1);
        EXPECT_EQ(defaults->value(key + ".unreadable"), c.stored);
        EXPECT_FALSE(defaults->value(key + ".unreadable.2"));
        ASSERT_EQ(logger->lines().size(), 1u);
        EXPECT_NE(logger->lines()[0].find(key + ".unreadable"), std::string::npos) << logger->lines()[0];
    }

    // A whole outbox moves nothing aside; a second damage never overwrites the first one's copy.
    auto logger = std::make_shared<AccountTesting::RecordingLogger>();
    OutboxWorld world;
    UserDefaultsPlaybackProgressOutboxStore store(world.defaults, key, world.dates.provider(), logger);
    world.defaults->setData(key, VantrelNetwork::Data(four));
    EXPECT_EQ(store.pendingUpdates(owner1).size(), 4u);
    EXPECT_FALSE(world.defaults->value(key + ".unreadable"));
    world.defaults->setData(key, VantrelNetwork::Data(four.substr(0, fourthStart + 20)));
    EXPECT_EQ(store.pendingUpdates(owner1).size(), 3u);
    world.defaults->setData(key, VantrelNetwork::Data("[{"));
    EXPECT_TRUE(store.pendingUpdates(owner1).empty());
    EXPECT_EQ(world.defaults->data(key + ".unreadable")->bytes(), four.substr(0, fourthStart + 20));
    EXPECT_EQ(world.defaults->data(key + ".unreadable.2")->bytes(), "[{");
    EXPECT_EQ(logger->lines().size(), 1u);
}

TEST(ProgressOutboxStore, ADamagedOutboxThatCannotBeMovedAsideIsLeftAsItIs)
{
    OutboxWorld world;
    for (int i = 1; i <= 3; ++i) {
        world.store.enqueue(Media::movie(uuidOf(i)), i, owner1);
    }
    const std::string three = world.defaults->data(key)->bytes();
    const std::string damaged = three.substr(0, three.size() - 5);
    world.defaults->setData(key, VantrelNetwork::Data(damaged));
    world.defaults->setFailsWrites(true);
    const Update later = world.store.enqueue(Media::movie(uuidOf(7)), 7, owner1);
    EXPECT_EQ(world.store.pendingUpdates(owner1), std::vector<Update>{later});
    world.defaults->setFailsWrites(false);
    EXPECT_EQ(world.defaults->data(key)->bytes(), damaged);

    // Once the copy can be made, what read before the damage and the held update are written.
    EXPECT_EQ(world.store.pendingUpdates(owner1).size(), 3u);
    EXPECT_EQ(world.defaults->data(key + ".unreadable")->bytes(), damaged);
    EXPECT_EQ(world.stored().as_array().size(), 3u);
}

TEST(ProgressOutboxStore, AnUpdateWhoseWriteFailedStaysQueuedAndIsWrittenByTheNextOperation)
{
    OutboxWorld world;
    const Update kept = world.store.enqueue(Media::movie(uuidOf(1)), 1, owner1);
    world.defaults->setFailsWrites(true);
    world.dates.set(world.dates.now() + std::chrono::seconds(1));
    const Update unsaved = world.store.enqueue(Media::movie(uuidOf(2)), 2, owner1);
    EXPECT_TRUE(world.store.isCurrent(unsaved)) << "a flush must still find it current";
    EXPECT_EQ(world.store.pendingUpdates(owner1), (std::vector<Update>{kept, unsaved}));
    EXPECT_EQ(world.stored().as_array().size(), 1u);
    world.store.remove(kept);
    EXPECT_EQ(world.store.pendingUpdates(owner1), std::vector<Update>{unsaved}) << "a failed removal is not undone";

    world.defaults->setFailsWrites(false);
    EXPECT_TRUE(world.store.isCurrent(unsaved)); // a read writes the held outbox
    ASSERT_EQ(world.stored().as_array().size(), 1u);
    EXPECT_EQ(world.stored().as_array()[0].at("generationID").as_string(), upper(unsaved.generationID));
}

TEST(ProgressOutboxStore, AFailedReadWritesNothingAndItsChangesAreMadeToTheStoredOutboxLater)
{
    OutboxWorld world;
    const Update first = world.store.enqueue(Media::movie(uuidOf(1)), 1, owner1);
    world.store.enqueue(Media::movie(uuidOf(2)), 2, owner1);
    const Update other = world.store.enqueue(Media::movie(uuidOf(3)), 3, owner2);
    const boost::json::value before = world.stored();
    const std::size_t writes = world.defaults->writeCount();

    world.defaults->setFailsReads(true);
    world.dates.set(world.dates.now() + std::chrono::seconds(1));
    const Update replacing = world.store.enqueue(Media::movie(uuidOf(2)), 5, owner1);
    world.store.remove(first);
    EXPECT_EQ(world.store.pendingUpdates(owner1), std::vector<Update>{replacing});
    EXPECT_TRUE(world.store.isCurrent(replacing)) << "a flush must still find it current";
    EXPECT_FALSE(world.store.isCurrent(other)) << "unknown until it reads again: not sent, not dropped";
    EXPECT_EQ(world.defaults->writeCount(), writes) << "nothing written over the outbox it could not read";

    world.defaults->setFailsReads(false);
    EXPECT_EQ(world.stored(), before);
    EXPECT_EQ(world.store.pendingUpdates(owner1), std::vector<Update>{replacing});
    EXPECT_EQ(world.store.pendingUpdates(owner2), std::vector<Update>{other});
    const auto array = world.stored().as_array();
    ASSERT_EQ(array.size(), 2u) << "the held changes are written by the first read";
    EXPECT_EQ(array[0].at("generationID").as_string(), upper(other.generationID));
    EXPECT_EQ(array[1].at("generationID").as_string(), upper(replacing.generationID));
}

TEST(ProgressOutboxStore, AFolderThatCannotBeWrittenKeepsTheOutboxInMemoryUntilItCanAgain)
{
    Testing::ScratchFolder folder;
    auto defaults = std::make_shared<FileUserDefaults>(folder.path(), "suite");
    HandSetDates dates;
    UserDefaultsPlaybackProgressOutboxStore store(defaults, key, dates.provider());
    // A file where the suite's folder belongs: nothing can be written there (also for root).
    const auto suite = defaults->directory();
    std::filesystem::remove_all(suite);
    std::ofstream(suite) << "not a folder";
    const Update first = store.enqueue(Media::movie(uuidOf(1)), 1, owner1);
    dates.set(dates.now() + std::chrono::seconds(1));
    const Update second = store.enqueue(Media::movie(uuidOf(2)), 2, owner1);
    EXPECT_EQ(store.pendingUpdates(owner1), (std::vector<Update>{first, second}));
    EXPECT_TRUE(store.isCurrent(second));

    std::filesystem::remove(suite);
    EXPECT_TRUE(store.isCurrent(second)); // written now
    UserDefaultsPlaybackProgressOutboxStore reopened(std::make_shared<FileUserDefaults>(folder.path(), "suite"), key);
    EXPECT_EQ(reopened.pendingUpdates(owner1), (std::vector<Update>{first, second}));
}

TEST(ProgressOutboxStore, TheNoopStoreKeepsNothingAndCountsEveryUpdateCurrent)
{
    HandSetDates dates;
    NoopPlaybackProgressOutboxStore store(dates.provider());
    const Update update = store.enqueue(Media::episode(uuidOf(1), uuidOf(2)), 3, owner1);
    EXPECT_EQ(update.createdAt, dates.now());
    EXPECT_EQ(update.media, Media::episode(uuidOf(1), uuidOf(2)));
    EXPECT_TRUE(store.pendingUpdates(owner1).empty());
    EXPECT_TRUE(store.isCurrent(update));
    EXPECT_NE(std::hash<Media>()(Media::movie(uuidOf(1))), std::hash<Media>()(Media::episode(uuidOf(1), uuidOf(1))));
}

} // namespace ProgressOutboxStoreTests
} // namespace Vantrel
