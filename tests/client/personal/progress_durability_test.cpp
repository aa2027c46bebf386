/*
 * Checks that the file-backed outbox and marker store keep their promises when the writing process
 * is killed at an arbitrary moment. A child process works on a scratch folder and prints an id for
 * each step it has finished; the test reads some of them, kills the child and decodes the stored
 * file strictly. The folder and the collected ids carry over from round to round, so a later kill
 * must not undo what an earlier round acknowledged.
 */
#include "client/personal/progress_test_support.h"
#include "support/ChildProcess.h"
#include "support/ScratchFolder.h"

#include "client/data/local/UserDefaultsPendingShowResumeStore.h"
#include "client/data/local/UserDefaultsPlaybackProgressOutboxStore.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "platform/FileUserDefaults.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace Vantrel {
namespace {

using namespace ProgressTesting;

// The owner whose updates are counted at the end, so it has to be the one the child enqueues for.
const UUID childOwner = *AccountCoding::parseUUID("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");

/// Starts the child, reads between 1 and 25 acknowledgements (a random number), kills it and
/// returns every acknowledgement it printed.
std::vector<std::string> runAndKill(const std::vector<std::string>& arguments, std::mt19937& random)
{
    Testing::ChildProcess child(VANTREL_PROGRESS_OUTBOX_CHILD, arguments);
    const std::size_t wanted = std::uniform_int_distribution<std::size_t>(1, 25)(random);
    std::vector<std::string> acknowledged;
    // The deadline keeps the test from hanging if the child stops early or prints fewer lines than
    // wanted. What arrived until then is returned.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (acknowledged.size() < wanted && std::chrono::steady_clock::now() < deadline) {
        for (std::string& line : child.readLines(std::chrono::milliseconds(200))) {
            acknowledged.push_back(std::move(line));
        }
    }
    (void)child.kill();
    // Lines printed just before the kill may still be unread. They are acknowledgements like the
    // others, and leaving them out would weaken the checks on the stored value.
    for (std::string& line : child.readLines(std::chrono::milliseconds(0))) {
        acknowledged.push_back(std::move(line));
    }
    return acknowledged;
}

/// Every element of the stored value reads (the strict decoder fails on any unreadable one).
template <class Element>
std::vector<Element> strictlyStored(const std::string& root, const std::string& suite, const std::string& key)
{
    // A new FileUserDefaults is opened for each read, after the child is dead. A missing value
    // counts as an empty list, not as an error.
    const auto data = FileUserDefaults(root, suite).data(key);
    return data ? progressStorageDecoder().decode<std::vector<Element>>(*data) : std::vector<Element>{};
}

TEST(ProgressDurabilityTest, AcknowledgedCheckpointsSurviveSigkillAndTheOutboxAlwaysReads)
{
    Testing::ScratchFolder folder;
    const std::string root = folder.path().string();
    const std::string key = "Vantrel2.PlaybackProgressOutbox.v1.test";
    // Seeded anew for each run, so the kills fall at different moments.
    std::mt19937 random(std::random_device{}());
    std::set<std::string> acknowledged;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        for (std::string& id : runAndKill({root, "outbox", key, "enqueue"}, random)) {
            acknowledged.insert(std::move(id));
        }
        std::set<std::string> stored;
        for (const auto& update : strictlyStored<PendingPlaybackProgressUpdate>(root, "outbox", key)) {
            stored.insert(AccountCoding::uuidText(update.generationID));
        }
        // Checked in one direction: an acknowledged id must be stored, but the store may hold
        // more, because the child can die after writing an update and before printing its id.
        for (const std::string& id : acknowledged) {
            ASSERT_TRUE(stored.contains(id)) << id;
        }
    }
    UserDefaultsPlaybackProgressOutboxStore store(std::make_shared<FileUserDefaults>(root, "outbox"), key);
    // At least as many, not exactly as many, for the same reason. This time the store itself reads
    // the value, not the bare decoder.
    EXPECT_GE(store.pendingUpdates(childOwner).size(), acknowledged.size());
}

TEST(ProgressDurabilityTest, MarkerRemovalsKilledAtRandomMomentsNeverLeaveAnUnreadableValue)
{
    Testing::ScratchFolder folder;
    const std::string root = folder.path().string();
    const std::string key = "Vantrel2.PendingShowResume.v1.test";
    {
        // The block ends the seeding store before the first child starts, so the two don't work on
        // the file at the same time.
        UserDefaultsPendingShowResumeStore seed(std::make_shared<FileUserDefaults>(root, "markers"), key,
                                                [] { return std::optional(childOwner); });
        // 120 markers, n from 0 to 119, each with its own show, episode and date.
        for (unsigned char n = 0; n < 120; ++n) {
            ASSERT_TRUE(seed.save(showEntry(uuidOf(n), uuidOf(n), 0, at(n)), std::nullopt));
        }
    }
    std::mt19937 random(std::random_device{}());
    std::set<std::string> removed;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        for (std::string& id : runAndKill({root, "markers", key, "remove-markers"}, random)) {
            removed.insert(std::move(id));
        }
        const auto stored = strictlyStored<PendingShowResumeMarker>(root, "markers", key);
        // A removal that was printed must be final, in this round and in later ones. A marker that
        // is gone without having been printed is allowed, since the child may die between the two.
        for (const auto& marker : stored) {
            EXPECT_FALSE(removed.contains(AccountCoding::uuidText(marker.generationID)));
        }
        EXPECT_GE(stored.size() + removed.size(), 119u) << "a removal takes one marker at a time";
    }
}

} // namespace
} // namespace Vantrel
