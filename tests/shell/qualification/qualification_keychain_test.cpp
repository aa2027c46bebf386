/*
 * Runs MacQualificationKeychain::verify against an in-memory store and checks both the outcome and
 * the exact order of store calls. A full round trip is insert, read, write, read, delete, read,
 * where the last read confirms that the item is gone. The failing cases show two rules: an item
 * that verify did not insert is left untouched, and once the insert has succeeded the delete is
 * attempted even if a later step fails. ScriptedStore supplies the failures through its hook and
 * its two flags.
 */
#include "shell/qualification/MacQualificationKeychain.h"

#include "client/session/SessionCredentialStorageError.h"
#include "client/session/SessionTokenStoring.h"
#include "shell/qualification/MacQualificationFailure.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <vector>

namespace Vantrel {
namespace {

using Code = MacQualificationFailure::Code;
using StorageError = SessionCredentialStorageError;

/// An in-memory store whose calls can be made to fail or to misbehave, recording each call.
class ScriptedStore final : public SessionTokenStoring {
public:
    std::map<std::string, std::string> items;
    std::vector<std::string> calls;
    /// Called before each operation with its name and how many reads came before; may throw.
    std::function<void(const std::string& operation, int readsBefore)> before = [](const std::string&, int) {};
    // The delete returns normally but keeps the item, so only a later read can reveal it.
    bool deleteLeavesItem = false;
    // Reads return the stored value with an "x" added, while items keeps the true one.
    bool readsAlteredValue = false;

    // This and the other two short-named overrides forward to the recorded operations, so a call
    // made through either form shows up in calls.
    std::optional<std::string> token(const std::string& account) override { return readToken(account); }
    bool setToken(const std::string& token, const std::string& account) override
    {
        writeToken(token, account);
        return true;
    }
    void removeToken(const std::string& account) override { deleteToken(account); }

    std::optional<std::string> readToken(const std::string& account) override
    {
        step("read");
        // Counted after the hook has run, so the hook sees 0 at the first read and 2 at the third.
        // A read that the hook makes throw is not counted.
        ++reads_;
        const auto found = items.find(account);
        if (found == items.end()) {
            return std::nullopt;
        }
        return readsAlteredValue ? found->second + "x" : found->second;
    }
    void writeToken(const std::string& token, const std::string& account) override
    {
        // The hook runs before items changes, so a write that throws leaves the old value in
        // place.
        step("write");
        items[account] = token;
    }
    void deleteToken(const std::string& account) override
    {
        step("delete");
        if (!deleteLeavesItem) {
            items.erase(account);
        }
    }
    bool insertTokenIfAbsent(const std::string& token, const std::string& account) override
    {
        step("insert");
        // emplace doesn't overwrite: an account already present keeps its value and the result is
        // false.
        return items.emplace(account, token).second;
    }

private:
    void step(const std::string& operation)
    {
        // Recorded before the hook runs, so that a call which throws is still listed.
        calls.push_back(operation);
        before(operation, reads_);
    }
    int reads_ = 0;
};

// Gives nullopt when verify succeeds. Only a MacQualificationFailure is caught; a storage error
// that leaves verify unconverted passes through to the test.
std::optional<MacQualificationFailure> failureOf(ScriptedStore& store, const std::string& account = "fixture.A")
{
    try {
        MacQualificationKeychain::verify(store, account);
    } catch (const MacQualificationFailure& failure) {
        return failure;
    }
    return std::nullopt;
}

TEST(QualificationKeychainTest, RoundTripWritesReadsReplacesAndRemovesItsItem)
{
    ScriptedStore store;
    std::vector<std::string> seen;
    store.before = [&](const std::string& operation, int) {
        // The last read comes after the delete, when items is empty, and adds nothing. That leaves
        // two values in seen: the inserted one and its replacement.
        if (operation == "read" && !store.items.empty()) {
            seen.push_back(store.items.begin()->second);
        }
    };
    EXPECT_EQ(failureOf(store), std::nullopt);
    EXPECT_EQ(store.calls, (std::vector<std::string>{"insert", "read", "write", "read", "delete", "read"}));
    EXPECT_TRUE(store.items.empty());
    ASSERT_EQ(seen.size(), 2u);
    const std::string uuid = "[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}";
    EXPECT_TRUE(std::regex_match(seen[0], std::regex("synthetic-qualification-first-" + uuid))) << seen[0];
    EXPECT_TRUE(std::regex_match(seen[1], std::regex("synthetic-qualification-second-" + uuid))) << seen[1];

    const std::string account = MacQualificationKeychain::newAccount();
    EXPECT_TRUE(std::regex_match(account, std::regex("fixture\\." + uuid))) << account;
    EXPECT_NE(account, MacQualificationKeychain::newAccount());
}

TEST(QualificationKeychainTest, AnItemAlreadyThereOrAFailedInsertIsLeftAlone)
{
    ScriptedStore occupied;
    occupied.items["fixture.A"] = "someone else's";
    EXPECT_EQ(failureOf(occupied), MacQualificationFailure(Code::keychainVerification));
    // No delete may follow a refused insert, as it would remove an item that belongs to someone
    // else.
    EXPECT_EQ(occupied.calls, std::vector<std::string>{"insert"});
    EXPECT_EQ(occupied.items["fixture.A"], "someone else's");

    ScriptedStore locked;
    locked.before = [](const std::string&, int) { throw StorageError::interactionNotAllowed(); };
    // An error from the insert itself leaves verify as a plain StorageError, so this case can't
    // use failureOf.
    EXPECT_THROW(MacQualificationKeychain::verify(locked, "fixture.A"), StorageError);
    EXPECT_EQ(locked.calls, std::vector<std::string>{"insert"});
}

TEST(QualificationKeychainTest, FailuresAfterTheInsertStillCleanUp)
{
    ScriptedStore altered;
    altered.readsAlteredValue = true;
    EXPECT_EQ(failureOf(altered), MacQualificationFailure(Code::keychainVerification));
    // The mismatch shows at the first read, so the write is skipped, but the delete and its
    // confirming read still take place.
    EXPECT_EQ(altered.calls, (std::vector<std::string>{"insert", "read", "delete", "read"}));
    EXPECT_TRUE(altered.items.empty());

    ScriptedStore refusedWrite;
    refusedWrite.before = [](const std::string& operation, int) {
        if (operation == "write") {
            throw StorageError::accessDenied(StorageError::statusAuthFailed);
        }
    };
    // The status inside the storage error travels along: statusAuthFailed comes out as the system
    // code -25293.
    EXPECT_EQ(failureOf(refusedWrite), MacQualificationFailure(Code::keychainDenied, -25293));
    EXPECT_TRUE(refusedWrite.items.empty());
}

TEST(QualificationKeychainTest, ACleanUpFailureReplacesAnyEarlierOne)
{
    ScriptedStore stuck;
    stuck.readsAlteredValue = true;
    stuck.before = [](const std::string& operation, int) {
        if (operation == "delete") {
            throw StorageError::unavailable(StorageError::statusNotAvailable);
        }
    };
    // The altered read alone would give keychainVerification. The delete then throws as well, and
    // the clean-up failure is the one reported, because it means an item may have stayed behind.
    EXPECT_EQ(failureOf(stuck), MacQualificationFailure(Code::keychainCleanup, -25291));

    ScriptedStore lingering;
    lingering.deleteLeavesItem = true;
    // Nothing throws here; the failure comes from the final read still finding the item, so there
    // is no system code.
    EXPECT_EQ(failureOf(lingering), MacQualificationFailure(Code::keychainCleanup));

    ScriptedStore unreadable;
    unreadable.before = [](const std::string& operation, int readsBefore) {
        // Two reads came before, after the insert and after the write, so this hits just the read
        // that confirms the delete.
        if (operation == "read" && readsBefore == 2) {
            throw StorageError::invalidData();
        }
    };
    EXPECT_EQ(failureOf(unreadable), MacQualificationFailure(Code::keychainCleanup));
    EXPECT_EQ(unreadable.calls, (std::vector<std::string>{"insert", "read", "write", "read", "delete", "read"}));
}

} // namespace
} // namespace Vantrel
