/*
 * Checks how sessions are saved to and restored from two stores at once: a keychain that holds the
 * tokens and user defaults that hold a mirror without them. Tests share both stores through
 * `Fixture`, act through one or more `SessionPersistence` objects, and then inspect the raw stored
 * values. The first group covers the atomic layout, where one keychain item holds the whole
 * snapshot and is written before the defaults. The second covers the legacy layout with separate
 * items per user, its undo of partial changes, and the migration into the snapshot. A repair flag
 * in the defaults links the groups: once set, loads fail until a save succeeds.
 */
#include "client/session/SessionPersistence.h"

#include "client/session/session_test_support.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

namespace Vantrel {
namespace {

using namespace SessionTestSupport;
using Error = SessionCredentialStorageError;
using Layout = SessionPersistence::CredentialStorage;

// The textual ids of the users that `makeSession(1, ...)` and `makeSession(2, ...)` create, in the
// upper-case form in which they are stored.
constexpr const char* uuid1 = "AB000000-0000-0000-0000-000000000001";
constexpr const char* uuid2 = "AB000000-0000-0000-0000-000000000002";

// Both stores are shared with each persistence made here, so a second `make` over the same fixture
// acts like a restart of the program, and tests can change or break a store behind the back of a
// living persistence.
struct Fixture {
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<ScriptedTokenStore> keychain = std::make_shared<ScriptedTokenStore>();

    // Defaults to the atomic layout with no migration store, so a test has to ask for migration
    // explicitly.
    SessionPersistence make(std::optional<std::string> nameSpace, Layout layout = Layout::atomicSnapshot,
                            std::shared_ptr<SessionTokenStoring> migrationStore = nullptr,
                            SessionPersistence::CredentialOverrideProvider override = {})
    {
        return SessionPersistence(defaults, keychain, std::move(nameSpace), std::move(override), layout,
                                  std::move(migrationStore));
    }
};

// Throws on malformed text, so a test that reads back a broken value fails instead of comparing
// with an empty one.
boost::json::value json(const std::string& text)
{
    return boost::json::parse(text);
}

// Pastes its arguments in without escaping or checking, so tests can build snapshots that a save
// would refuse. `sessions` is the inside of the array: an empty string gives an empty list, and
// several sessions are joined with commas by the caller.
std::string snapshotJSON(int version, const std::string& active, const std::string& sessions)
{
    return R"({"version":)" + std::to_string(version) + R"(,"active_user_id":")" + active + R"(","sessions":[)" +
           sessions + "]}";
}

// Leaves out the expiry dates, which are optional. Tokens are pasted in unescaped, so an escape in
// the argument is decoded by the JSON parser. Placed directly in the defaults, the same text
// serves as the old form that kept the whole session there.
std::string sessionJSON(const std::string& id, const std::string& access, const std::string& refresh)
{
    return R"({"user":{"id":")" + id + R"(","email":"a@example.com","is_admin":false},"access_token":{"token":")" +
           access + R"("},"refresh_token":{"token":")" + refresh + R"("}})";
}

TEST(SessionPersistenceTest, SavesOneSnapshotWithItsMirrorUnderNamespacedKeys)
{
    Fixture f;
    const auto expiry = VantrelNetwork::Date(std::chrono::seconds(1'700'000'000));
    const UserSession a = makeSession(1, "access-a", "refresh-a", expiry);
    const UserSession b = makeSession(2, "access-b", "refresh-b");
    // Has the same user id as the active session but older tokens. It is passed in the list so
    // that the save has to choose between the two copies.
    const UserSession staleA = makeSession(1, "old-access", "old-refresh");
    // The surrounding whitespace must be trimmed off: the keys below end in ".ns", and a
    // persistence made with plain "ns" finds the data.
    SessionPersistence persistence = f.make(std::string(" \tns\n"));

    ASSERT_TRUE(persistence.save(a, {b, staleA}));
    EXPECT_EQ(persistence.lastError(), std::nullopt);

    // Read straight from the store, so the format itself is pinned down and not just a round trip
    // that would hide a change on both sides.
    const boost::json::value snapshot = json(f.keychain->values.at("Vantrel2.session.atomicSnapshot.ns"));
    EXPECT_EQ(snapshot.at("version"), 1);
    EXPECT_EQ(snapshot.at("active_user_id"), uuid1);
    const auto& sessions = snapshot.at("sessions").as_array();
    ASSERT_EQ(sessions.size(), 2u) << "the stale copy of the active user is dropped";
    EXPECT_EQ(sessions[0].at("access_token").at("token"), "access-a");
    // Dates are stored as a number of seconds since 1970, so the expiry comes back as exactly
    // 1,700,000,000.
    EXPECT_EQ(sessions[0].at("access_token").at("expires_at").to_number<double>(), 1'700'000'000.0);
    EXPECT_EQ(sessions[0].at("user").at("id"), uuid1);
    EXPECT_EQ(sessions[1].at("refresh_token").at("token"), "refresh-b");

    const boost::json::value mirror = json(f.defaults->data("Vantrel2.session.ns")->bytes());
    EXPECT_EQ(mirror.at("active_user_id"), uuid1);
    EXPECT_EQ(mirror.at("sessions").at(0).at("access_token_expires_at").to_number<double>(), 1'700'000'000.0);
    // A session without an expiry leaves the key out instead of storing null.
    EXPECT_FALSE(mirror.at("sessions").at(1).as_object().contains("access_token_expires_at"));
    EXPECT_FALSE(mirror.as_object().contains("sessions") && mirror.at("sessions").at(0).as_object().contains("access_token"))
        << "no token in the defaults";
    EXPECT_TRUE(f.defaults->boolean("Vantrel2.session.atomicMigrationCompleted.ns"));

    // A fresh object has no state from the save, so what it returns must come from the stores. The
    // active session is also the first of the list.
    const SessionPersistence::State loaded = f.make("ns").loadState();
    EXPECT_EQ(loaded.activeSession, a);
    EXPECT_EQ(loaded.sessions, (std::vector<UserSession>{a, b}));
    EXPECT_EQ(loaded.error, std::nullopt);

    // Another namespace sees nothing; a blank namespace means the bare keys.
    EXPECT_EQ(f.make("other").loadState(), SessionPersistence::State{});
    EXPECT_EQ(f.make(std::string(" \n")).storageKey(), "Vantrel2.session");
    EXPECT_EQ(f.make(std::string(" \n")).accessAccount(userID(1)),
              std::string("Vantrel2.session.accessToken.") + uuid1 + ".value");
    EXPECT_EQ(f.make("ns").refreshAccount(userID(2)), std::string("Vantrel2.session.refreshToken.ns.") + uuid2 + ".value");
}

TEST(SessionPersistenceTest, SnapshotsThatDoNotValidateLoadAsInvalidDataAndStayUntouched)
{
    // Each case breaks one rule. The duplicate has the same user twice with different tokens, the
    // unknown active id names a user who is not in the list, and the blank token is a space and a
    // JSON line break, which counts as empty after trimming.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"version 2", snapshotJSON(2, uuid1, sessionJSON(uuid1, "a", "r"))},
        {"empty list", snapshotJSON(1, uuid1, "")},
        {"duplicate user", snapshotJSON(1, uuid1, sessionJSON(uuid1, "a", "r") + "," + sessionJSON(uuid1, "b", "s"))},
        {"unknown active id", snapshotJSON(1, uuid2, sessionJSON(uuid1, "a", "r"))},
        {"blank token", snapshotJSON(1, uuid1, sessionJSON(uuid1, " \\n", "r"))},
        {"not JSON", "{"},
    };
    for (const auto& [name, text] : cases) {
        Fixture f;
        f.keychain->values["Vantrel2.session.atomicSnapshot"] = text;
        // Deliberately not a valid mirror: if the load rewrote or removed it, the comparison at
        // the end of the loop would notice.
        f.defaults->setData("Vantrel2.session", VantrelNetwork::Data("mirror"));
        SessionPersistence persistence = f.make(std::nullopt);
        const SessionPersistence::State state = persistence.loadState();
        // The load must not return the sessions that would have been readable; a snapshot is
        // accepted or refused as a whole.
        EXPECT_EQ(state, (SessionPersistence::State{std::nullopt, {}, Error::invalidData()})) << name;
        EXPECT_EQ(persistence.lastError(), Error::invalidData()) << name;
        EXPECT_EQ(f.keychain->values.at("Vantrel2.session.atomicSnapshot"), text) << name;
        EXPECT_EQ(f.defaults->data("Vantrel2.session"), VantrelNetwork::Data("mirror")) << name;
    }

    // The active session comes first whatever the stored order.
    Fixture f;
    // The active user 2 is stored second, so the load has to move it to the front.
    f.keychain->values["Vantrel2.session.atomicSnapshot"] =
        snapshotJSON(1, uuid2, sessionJSON(uuid1, "a", "r") + "," + sessionJSON(uuid2, "b", "s"));
    const auto state = f.make(std::nullopt).loadState();
    ASSERT_EQ(state.sessions.size(), 2u);
    EXPECT_EQ(state.sessions[0].user().id(), userID(2));
    EXPECT_EQ(state.activeSession, state.sessions[0]);
}

TEST(SessionPersistenceTest, RepairFlagFailsLoadsBeforeAnyKeychainReadUntilASaveSucceeds)
{
    for (const Layout layout : {Layout::atomicSnapshot, Layout::legacySeparateTokens}) {
        Fixture f;
        f.defaults->setBoolean("Vantrel2.session.credentialRepairRequired", true);
        SessionPersistence persistence = f.make(std::nullopt, layout);
        EXPECT_EQ(persistence.loadState().error, Error::rollbackFailed());
        // The flag is looked at first. No keychain read happens, so contents that may be half
        // changed are not even looked at.
        EXPECT_EQ(f.keychain->reads, 0);

        const UserSession a = makeSession(1, "a", "r");
        // A save replaces the stored credentials completely, which is why it may clear the flag.
        // The load after it works again without a new persistence object.
        ASSERT_TRUE(persistence.save(a, {a}));
        EXPECT_FALSE(f.defaults->boolean("Vantrel2.session.credentialRepairRequired"));
        EXPECT_EQ(persistence.loadState().activeSession, a);
    }
}

TEST(SessionPersistenceTest, RefusedSavesKeepThePreviousSnapshot)
{
    Fixture f;
    SessionPersistence persistence = f.make(std::nullopt);
    const UserSession a = makeSession(1, "a", "r");
    ASSERT_TRUE(persistence.save(a, {a}));
    // Keeps the exact text, so the later comparison would also notice a rewrite with the same
    // meaning.
    const std::string stored = f.keychain->values.at("Vantrel2.session.atomicSnapshot");

    // A session with a blank token would not load, so it is never written.
    EXPECT_FALSE(persistence.save(a, {a, makeSession(2, "", "r")}));
    EXPECT_EQ(persistence.lastError(), Error::invalidData());
    EXPECT_EQ(f.keychain->values.at("Vantrel2.session.atomicSnapshot"), stored);

    // The keychain refuses: the defaults are not touched.
    const std::size_t defaultsWrites = f.defaults->writeCount();
    // From here on, writes to this one account are refused; reads still work, which the final load
    // relies on.
    f.keychain->failingWrites.insert("Vantrel2.session.atomicSnapshot");
    EXPECT_FALSE(persistence.save(makeSession(2, "b", "s"), {}));
    EXPECT_EQ(persistence.lastError(), Error::unavailable(-25291));
    EXPECT_EQ(f.defaults->writeCount(), defaultsWrites);
    // The failed attempt to sign in user 2 leaves user 1 as the stored session.
    EXPECT_EQ(persistence.loadState().activeSession, a);
}

TEST(SessionPersistenceTest, FailedDefaultsWritesAreReportedAndTheSnapshotStaysLoadable)
{
    Fixture f;
    SessionPersistence persistence = f.make("ns");
    const UserSession a = makeSession(1, "a", "r");
    f.defaults->setFailsWrites(true);

    // False does not mean that nothing was stored. The keychain part went through and the defaults
    // part did not, so the caller learns of the failure while a later load still finds the new
    // session.
    EXPECT_FALSE(persistence.save(a, {a}));
    EXPECT_EQ(persistence.lastError(), Error::writeFailed());
    // The snapshot was written first and is the authority: it loads, also before the defaults work again.
    EXPECT_EQ(persistence.loadState().activeSession, a);
    // A successful load resets the last error, even though the defaults still refuse writes.
    EXPECT_EQ(persistence.lastError(), std::nullopt);

    // Clearing has to change the defaults as well, so it reports their failure. The second attempt
    // below shows that a clear may be repeated until it succeeds.
    EXPECT_FALSE(persistence.clear());
    EXPECT_EQ(persistence.lastError(), Error::writeFailed());

    f.defaults->setFailsWrites(false);
    EXPECT_TRUE(persistence.clear());
    EXPECT_EQ(persistence.loadState(), SessionPersistence::State{});
}

TEST(SessionPersistenceTest, LoadsMirrorOnlyChangesAndReportKeychainRefusals)
{
    Fixture f;
    SessionPersistence persistence = f.make(std::nullopt);
    const UserSession a = makeSession(1, "a", "r");
    ASSERT_TRUE(persistence.save(a, {a}));
    // Takes away the mirror alone; the snapshot in the keychain stays, so the load can rebuild the
    // mirror from it.
    f.defaults->removeValue("Vantrel2.session");

    // The writes are counted over two loads: the first one repairs, and the second must find
    // nothing left to do. A load that wrote each time would give 2.
    std::size_t before = f.defaults->writeCount();
    persistence.loadState();
    persistence.loadState();
    // The mirror once; the completion flag is set already.
    EXPECT_EQ(f.defaults->writeCount() - before, 1u);
    // A flag that went missing is written again, once.
    f.defaults->removeValue("Vantrel2.session.atomicMigrationCompleted");
    before = f.defaults->writeCount();
    persistence.loadState();
    persistence.loadState();
    EXPECT_EQ(f.defaults->writeCount() - before, 1u);
    EXPECT_TRUE(f.defaults->boolean("Vantrel2.session.atomicMigrationCompleted"));

    // Stands for a keychain that cannot be read at the moment. The load must report this and not
    // treat it as a missing snapshot, which would look like a signed-out user.
    f.keychain->readError = Error::interactionNotAllowed();
    const auto refused = persistence.loadState();
    EXPECT_EQ(refused.error, Error::interactionNotAllowed());
    EXPECT_EQ(persistence.lastError(), Error::interactionNotAllowed());
    f.keychain->readError.reset();
    // Loads again after the refusal without a new save, so the refused load left the snapshot
    // alone.
    EXPECT_EQ(persistence.loadState().activeSession, a);

    // Signed out: no snapshot, no migration store, nothing written.
    Fixture empty;
    EXPECT_EQ(empty.make(std::nullopt).loadState(), SessionPersistence::State{});
    EXPECT_EQ(empty.defaults->writeCount(), 0u);
}

TEST(SessionPersistenceTest, ClearRemovesTheSnapshotMirrorAndRepairFlagAndKeepsMigrationDone)
{
    Fixture f;
    // Passed in so that migration would be possible. Without it, the empty result at the end would
    // prove nothing about the completion flag.
    auto migrationStore = std::make_shared<ScriptedTokenStore>();
    SessionPersistence persistence = f.make(std::nullopt, Layout::atomicSnapshot, migrationStore);
    const UserSession a = makeSession(1, "a", "r");
    ASSERT_TRUE(persistence.save(a, {a}));
    ASSERT_TRUE(persistence.clear());
    EXPECT_EQ(f.keychain->values.count("Vantrel2.session.atomicSnapshot"), 0u);
    EXPECT_EQ(f.defaults->value("Vantrel2.session"), std::nullopt);
    // The flag is removed altogether and not set to false, hence the check for an absent value.
    EXPECT_EQ(f.defaults->value("Vantrel2.session.credentialRepairRequired"), std::nullopt);
    EXPECT_TRUE(f.defaults->boolean("Vantrel2.session.atomicMigrationCompleted"));

    // Legacy data that shows up afterwards is never migrated.
    f.defaults->setData("Vantrel2.session", VantrelNetwork::Data(R"({"user":{"id":")" + std::string(uuid1) +
                                                                R"(","email":"x","is_admin":false}})"));
    // Together with the user data above, these two items would make a complete legacy session.
    // That nothing is loaded is thus due to the completion flag, which survived the clear.
    migrationStore->values = {{"Vantrel2.session.accessToken", "a"}, {"Vantrel2.session.refreshToken", "r"}};
    EXPECT_EQ(persistence.loadState(), SessionPersistence::State{});
    EXPECT_EQ(f.keychain->values.count("Vantrel2.session.atomicSnapshot"), 0u);
}

// MARK: Legacy layout and migration

std::string singleSessionForm(const char* id)
{
    // Holds just the user, with no list and no active id. The tokens of this form lie in the
    // keychain under plain accounts without a user id.
    return R"({"user":{"id":")" + std::string(id) + R"(","email":"a@example.com","is_admin":false}})";
}

TEST(SessionPersistenceLegacyTest, SingleSessionFormMovesToPerUserItemsAndASecondLoadWritesNothing)
{
    Fixture f;
    f.defaults->setData("Vantrel2.session", VantrelNetwork::Data(singleSessionForm(uuid1)));
    // The access token has blanks around it, so the test also sees that the move stores it
    // trimmed.
    f.keychain->values = {{"Vantrel2.session.accessToken", " access\n"}, {"Vantrel2.session.refreshToken", "refresh"}};
    SessionPersistence persistence = f.make(std::nullopt, Layout::legacySeparateTokens);

    const auto state = persistence.loadState();
    ASSERT_TRUE(state.activeSession);
    EXPECT_EQ(state.activeSession->accessToken().token(), "access");
    // Comparing the whole map shows two things at once: the per-user items exist, and the plain
    // ones are gone.
    EXPECT_EQ(f.keychain->values,
              (std::map<std::string, std::string>{
                  {std::string("Vantrel2.session.accessToken.") + uuid1 + ".value", "access"},
                  {std::string("Vantrel2.session.refreshToken.") + uuid1 + ".value", "refresh"}}));
    EXPECT_EQ(json(f.defaults->data("Vantrel2.session")->bytes()).at("active_user_id"), uuid1);

    // The first load rewrote both stores. These counts are taken after it so that the second load
    // can be shown to write nothing.
    const int keychainWrites = f.keychain->writes;
    const std::size_t defaultsWrites = f.defaults->writeCount();
    EXPECT_EQ(persistence.loadState(), state);
    EXPECT_EQ(f.keychain->writes, keychainWrites);
    EXPECT_EQ(f.defaults->writeCount(), defaultsWrites);

    // With a namespace the plain items are read but never deleted.
    Fixture spaced;
    spaced.defaults->setData("Vantrel2.session.ns", VantrelNetwork::Data(singleSessionForm(uuid1)));
    spaced.keychain->values = {{"Vantrel2.session.accessToken", "a"}, {"Vantrel2.session.refreshToken", "r"}};
    // The plain account names carry no namespace, so a namespaced load copies their values into
    // its own items and leaves the plain ones where they are, as the two counts below show.
    EXPECT_TRUE(spaced.make("ns", Layout::legacySeparateTokens).loadState().activeSession);
    EXPECT_EQ(spaced.keychain->values.count("Vantrel2.session.accessToken"), 1u);
    EXPECT_EQ(spaced.keychain->values.count(std::string("Vantrel2.session.accessToken.ns.") + uuid1 + ".value"), 1u);
}

TEST(SessionPersistenceLegacyTest, WholeSessionFormLeavesNoTokenInTheDefaults)
{
    // Runs the move once with a working keychain and once with the write of the access token
    // refused.
    for (const bool keychainWorks : {true, false}) {
        Fixture f;
        f.defaults->setData("Vantrel2.session", VantrelNetwork::Data(sessionJSON(uuid1, "a", "r")));
        if (!keychainWorks) {
            f.keychain->failingWrites.insert(std::string("Vantrel2.session.accessToken.") + uuid1 + ".value");
        }
        const auto state = f.make(std::nullopt, Layout::legacySeparateTokens).loadState();
        EXPECT_EQ(state.activeSession.has_value(), keychainWorks);
        const auto stored = f.defaults->data("Vantrel2.session");
        if (keychainWorks) {
            EXPECT_EQ(stored->bytes().find("\"token\""), std::string::npos);
        } else {
            // When the tokens cannot be moved, the whole entry is removed from the defaults, so
            // the session is lost, with the keychain error reported, rather than tokens being left
            // there.
            EXPECT_EQ(stored, std::nullopt);
            EXPECT_EQ(state.error, Error::unavailable(-25291));
        }
    }
}

TEST(SessionPersistenceLegacyTest, TransactionalWritesRestoreEarlierItemsOrRaiseTheRepairFlag)
{
    // `failingRewrites` names accounts whose first write works and whose next one is refused,
    // which is how a restore is made to fail. `itemA` is the value expected in A afterwards.
    struct Case {
        const char* name;
        std::set<std::string> failingRewrites;
        std::optional<Error> error;
        std::string itemA;
        bool repairFlag;
    };
    // Writes A and C, deletes B; C's write fails, so A is restored, unless that restore fails too.
    const std::vector<Case> cases = {
        {"restored", {}, Error::unavailable(-25291), "old-a", false},
        {"restore fails", {"A"}, Error::rollbackFailed(), "new-a", true},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.keychain->values = {{"A", "old-a"}, {"B", "b"}};
        f.keychain->failingWrites = {"C"};
        f.keychain->failingRewrites = c.failingRewrites;
        SessionPersistence persistence = f.make(std::nullopt, Layout::legacySeparateTokens);
        std::optional<Error> error;
        try {
            // Throws its error instead of returning false. Traced for the first row: A becomes
            // "new-a", C is refused, A is set back to "old-a", and the keychain error is rethrown.
            // In the second row setting A back is refused too, so A stays "new-a" and the error
            // becomes `rollbackFailed`.
            persistence.mutateLegacy({{"A", "new-a"}, {"C", "c"}}, {"B"});
        } catch (const Error& caught) {
            error = caught;
        }
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(f.keychain->values.at("A"), c.itemA) << c.name;
        // The deletion asked for must have no effect once the change as a whole has failed.
        EXPECT_EQ(f.keychain->values.at("B"), "b") << c.name;
        EXPECT_EQ(f.keychain->values.count("C"), 0u) << c.name;
        EXPECT_EQ(f.defaults->boolean("Vantrel2.session.credentialRepairRequired"), c.repairFlag) << c.name;
        if (c.repairFlag) {
            // The stored items are a mix of old and new values now, so a load must refuse them.
            EXPECT_EQ(persistence.loadState().error, Error::rollbackFailed());
        }
    }

    // An item that did not exist is deleted again; an account both written and deleted is written.
    Fixture f;
    SessionPersistence persistence = f.make(std::nullopt, Layout::legacySeparateTokens);
    f.keychain->failingWrites = {"C"};
    // A had no earlier value, so undoing its write means deleting it and not writing back an empty
    // one.
    EXPECT_THROW(persistence.mutateLegacy({{"A", "a"}, {"C", "c"}}, {}), Error);
    EXPECT_EQ(f.keychain->values.count("A"), 0u);
    f.keychain->failingWrites.clear();
    // The write wins: deleting D after it would lose the new token.
    persistence.mutateLegacy({{"D", "d"}}, {"D"});
    EXPECT_EQ(f.keychain->values.at("D"), "d");
}

TEST(SessionPersistenceLegacyTest, AFailedMetadataWriteUndoesTheItemChanges)
{
    Fixture f;
    SessionPersistence persistence = f.make(std::nullopt, Layout::legacySeparateTokens);
    const UserSession a = makeSession(1, "a", "r");
    ASSERT_TRUE(persistence.save(a, {a}));
    // A copy of all items, so the later comparison covers both leftovers of user 2 and damage to
    // those of user 1.
    const auto items = f.keychain->values;

    f.defaults->setFailsWrites(true);
    // In this layout the items are changed before the metadata in the defaults. When the metadata
    // is refused, the items must go back, or they would no longer fit the list of users.
    EXPECT_FALSE(persistence.save(makeSession(2, "b", "s"), {}));
    EXPECT_EQ(persistence.lastError(), Error::writeFailed());
    EXPECT_EQ(f.keychain->values, items);

    f.defaults->setFailsWrites(false);
    EXPECT_EQ(persistence.loadState().activeSession, a);
}

TEST(SessionPersistenceLegacyTest, MigrationMovesLegacySessionsIntoTheSnapshotAndVerifiesIt)
{
    // The legacy list form: users and the active id, without tokens.
    const std::string multiForm = R"({"active_user_id":")" + std::string(uuid1) + R"(","sessions":[{"user":{"id":")" +
                                  uuid1 + R"(","email":"a@example.com","is_admin":false}}]})";
    // Makes a new store on each call, so the successful migration cannot affect the failing one.
    // The accounts are the per-user ones that the legacy layout writes.
    auto legacyStore = [] {
        auto store = std::make_shared<ScriptedTokenStore>();
        store->values = {{std::string("Vantrel2.session.accessToken.") + uuid1 + ".value", "a"},
                         {std::string("Vantrel2.session.refreshToken.") + uuid1 + ".value", "r"}};
        return store;
    };

    // Verified: the snapshot holds the legacy session and the migration is done.
    Fixture f;
    f.defaults->setData("Vantrel2.session", VantrelNetwork::Data(multiForm));
    // The store the snapshot goes to is empty, and the legacy tokens lie in a separate store, so
    // the session can only come from the migration.
    const auto state = f.make(std::nullopt, Layout::atomicSnapshot, legacyStore()).loadState();
    ASSERT_TRUE(state.activeSession);
    EXPECT_EQ(state.activeSession->refreshToken().token(), "r");
    EXPECT_EQ(json(f.keychain->values.at("Vantrel2.session.atomicSnapshot")).at("active_user_id"), uuid1);
    EXPECT_TRUE(f.defaults->boolean("Vantrel2.session.atomicMigrationCompleted"));

    // The read-back differs: repair flag, migrationVerificationFailed, then rollbackFailed.
    struct DifferingReadBack final : SessionTokenStoring {
        std::shared_ptr<ScriptedTokenStore> inner = std::make_shared<ScriptedTokenStore>();
        std::optional<std::string> token(const std::string& a) override { return inner->token(a); }
        bool setToken(const std::string& t, const std::string& a) override { return inner->setToken(t, a); }
        void removeToken(const std::string& a) override { inner->removeToken(a); }
        // Adds a space to an existing value and leaves a missing one missing. The first load
        // therefore finds no snapshot and starts migrating, and only the check of the written
        // snapshot sees a difference. The text is still valid JSON, so parsing it alone would not
        // reveal the change.
        std::optional<std::string> readToken(const std::string& a) override
        {
            std::optional<std::string> value = inner->readToken(a);
            return value ? std::optional<std::string>(*value + " ") : value;
        }
    };
    Fixture bad;
    bad.defaults->setData("Vantrel2.session", VantrelNetwork::Data(multiForm));
    SessionPersistence verifying(bad.defaults, std::make_shared<DifferingReadBack>(), std::nullopt, {},
                                 Layout::atomicSnapshot, legacyStore());
    EXPECT_EQ(verifying.loadState().error, Error::migrationVerificationFailed());
    EXPECT_TRUE(bad.defaults->boolean("Vantrel2.session.credentialRepairRequired"));
    // The second load stops at the repair flag that the first one set, so the error changes
    // although nothing else was done in between.
    EXPECT_EQ(verifying.loadState().error, Error::rollbackFailed());
}

} // namespace
} // namespace Vantrel
