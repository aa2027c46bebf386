/*
 * Exercises the keychain-backed token store against a scripted keychain, so no test touches the
 * system one. A test fills the fake's status queues, builds a store over `operations()`, calls it,
 * then compares the result or thrown error and the recorded calls. The fake must outlive the
 * store, because the operations hold a pointer to it. The last test covers
 * `MacQualificationTokenStore`, which gets no keychain operations, and checks insert, overwrite
 * and delete on it directly.
 */
#include "client/session/KeychainSessionTokenStore.h"
#include "client/session/SessionCredentialStorageError.h"

#include "client/session/session_test_support.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Error = SessionCredentialStorageError;
using SessionTestSupport::errorOf;

/// Scripted keychain calls: each call takes the next status of its queue (0 when empty) and is
/// recorded.
struct FakeKeychain {
    struct Call {
        std::string name;
        KeychainQuery query;
        KeychainAttributes attributes;
    };
    // One queue per operation, so scripting a failing add does not shift the statuses that
    // updates, reads or deletes receive.
    std::deque<std::int32_t> copyStatuses, addStatuses, updateStatuses, deleteStatuses;
    // Handed back by each copy call whatever its status, and not used up by it.
    std::optional<std::string> copyData;
    std::vector<Call> calls;

    // Takes the status from the front and removes it, so {-25300, 0} fails the first call and lets
    // the second succeed. An empty queue means success, which lets tests script just the calls
    // that matter.
    static std::int32_t next(std::deque<std::int32_t>& statuses)
    {
        if (statuses.empty()) {
            return 0;
        }
        const std::int32_t status = statuses.front();
        statuses.pop_front();
        return status;
    }

    // The lambdas capture `this`, so the fake must not be moved or destroyed while a store uses
    // them. They read the members at call time, which is why a test may set `copyData` after
    // building the store.
    KeychainSessionTokenStore::Operations operations()
    {
        return {
            [this](const KeychainQuery& query) {
                // Recorded before the status is taken, so failing calls show up in `calls` too.
                calls.push_back({"copyMatching", query, {}});
                return std::pair{next(copyStatuses), copyData};
            },
            [this](const KeychainQuery& query, const KeychainAttributes& attributes) {
                calls.push_back({"add", query, attributes});
                return next(addStatuses);
            },
            [this](const KeychainQuery& query, const KeychainAttributes& attributes) {
                calls.push_back({"update", query, attributes});
                return next(updateStatuses);
            },
            [this](const KeychainQuery& query) {
                calls.push_back({"delete", query, {}});
                return next(deleteStatuses);
            },
        };
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const Call& call : calls) {
            result.push_back(call.name);
        }
        return result;
    }
};

TEST(KeychainSessionTokenStoreTest, QueriesCarryServiceAccountBackendAndInteractionRule)
{
    FakeKeychain keychain;
    // The blanks around the service name are there to show that it reaches the query unchanged,
    // although an all-blank name is refused. The `false` argument turns into
    // `interactionNotAllowed == true` in the query.
    KeychainSessionTokenStore quiet(" svc ", KeychainBackend::dataProtection, false, keychain.operations());
    keychain.copyData = "token";
    EXPECT_EQ(quiet.readToken("acct"), "token");
    ASSERT_EQ(keychain.calls.size(), 1u);
    EXPECT_EQ(keychain.calls[0].query,
              (KeychainQuery{" svc ", "acct", /*dataProtection*/ true, /*interactionNotAllowed*/ true, /*returnsData*/ true}));

    FakeKeychain other;
    // The opposite setting of both switches. A delete also asks for no data back, so all three
    // flags of the query are false.
    KeychainSessionTokenStore prompting("svc", KeychainBackend::platformDefault, true, other.operations());
    prompting.deleteToken("acct");
    EXPECT_EQ(other.calls.at(0).query, (KeychainQuery{"svc", "acct", false, false, false}));
}

TEST(KeychainSessionTokenStoreTest, WriteUpdatesFirstThenAddsThenUpdatesAfterADuplicate)
{
    // `updates` and `adds` script the keychain; `calls` and `error` are what the store must do
    // with them, `std::nullopt` meaning that the write succeeds.
    struct Case {
        std::deque<std::int32_t> updates, adds;
        std::vector<std::string> calls;
        std::optional<Error> error;
    };
    // -25300 means there is no item to update, so the store adds one. -25299 from that add means
    // an item appeared in between, so it updates again: the third row gives update -25300, add
    // -25299, update 0. The fourth row shows that a failure of this second update is reported. Any
    // other status ends the write at once, as in the last row, where no add follows.
    const std::vector<Case> cases = {
        {{0}, {}, {"update"}, std::nullopt},
        {{-25300}, {0}, {"update", "add"}, std::nullopt},
        {{-25300, 0}, {-25299}, {"update", "add", "update"}, std::nullopt},
        {{-25300, -25308}, {-25299}, {"update", "add", "update"}, Error::interactionNotAllowed()},
        {{-25300}, {-34018}, {"update", "add"}, Error::accessDenied(-34018)},
        {{-25293}, {}, {"update"}, Error::accessDenied(-25293)},
    };
    for (const Case& c : cases) {
        FakeKeychain keychain;
        keychain.updateStatuses = c.updates;
        keychain.addStatuses = c.adds;
        KeychainSessionTokenStore store("svc", KeychainBackend::platformDefault, false, keychain.operations());
        EXPECT_EQ(errorOf([&] { store.writeToken("tök", "acct"); }), c.error);
        EXPECT_EQ(keychain.names(), c.calls);
        // The retried update must carry the token as well, so the data is checked on each recorded
        // call. The non-ASCII letter shows that the bytes pass through unchanged.
        for (const auto& call : keychain.calls) {
            EXPECT_EQ(call.attributes.data, "tök");
            // Only a created item gets the accessibility class; an update keeps the item's own.
            EXPECT_EQ(call.attributes.accessibility.has_value(), call.name == "add");
        }
    }
}

TEST(KeychainSessionTokenStoreTest, StatusesMapToResultsAndErrors)
{
    struct Case {
        std::int32_t status;
        std::optional<Error> error;
    };
    // Every failing status of the keychain, as each operation reports it.
    const std::vector<Case> failures = {
        {-25308, Error::interactionNotAllowed()}, {-34018, Error::accessDenied(-34018)},
        {-25293, Error::accessDenied(-25293)},    {-50, Error::unavailable(-50)},
        {-25291, Error::unavailable(-25291)},
    };
    for (const Case& c : failures) {
        FakeKeychain keychain;
        // The status goes into all three queues because read, insert and delete each draw from
        // their own. One entry per queue is enough, as each operation is called once.
        keychain.copyStatuses = {c.status};
        keychain.addStatuses = {c.status};
        keychain.deleteStatuses = {c.status};
        KeychainSessionTokenStore store("svc", KeychainBackend::platformDefault, false, keychain.operations());
        EXPECT_EQ(errorOf([&] { (void)store.readToken("a"); }), c.error) << c.status;
        EXPECT_EQ(errorOf([&] { (void)store.insertTokenIfAbsent("t", "a"); }), c.error) << c.status;
        EXPECT_EQ(errorOf([&] { store.deleteToken("a"); }), c.error) << c.status;
    }

    // A missing item is absent on read and no failure on delete; a present one makes insert false.
    FakeKeychain keychain;
    keychain.copyStatuses = {-25300};
    keychain.deleteStatuses = {-25300};
    // The first insert succeeds and the second meets a duplicate, which is reported as `false` and
    // not as an error.
    keychain.addStatuses = {0, -25299};
    KeychainSessionTokenStore store("svc", KeychainBackend::platformDefault, false, keychain.operations());
    EXPECT_EQ(store.readToken("a"), std::nullopt);
    EXPECT_NO_THROW(store.deleteToken("a"));
    EXPECT_TRUE(store.insertTokenIfAbsent("t", "a"));
    EXPECT_FALSE(store.insertTokenIfAbsent("t", "a"));
    // An insert is a single add with no read before it, so the keychain itself decides whether the
    // item exists and no gap opens between check and write.
    EXPECT_EQ(keychain.names(), (std::vector<std::string>{"copyMatching", "delete", "add", "add"}));
}

TEST(KeychainSessionTokenStoreTest, ReadRefusesMissingDataAndBytesThatAreNotUTF8)
{
    // The copy status is 0 throughout, so a refusal rests on the data alone: missing data, or
    // bytes that are not well-formed UTF-8. Present but empty data is a valid result and differs
    // from missing data. The explicit lengths fix how many bytes go into each string.
    const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
        {std::nullopt, false},          {std::string("\xff\xfe", 2), false}, {std::string("\xc0\xaf", 2), false},
        {std::string("\xed\xa0\x80", 3), false}, {std::string("caf\xc3\xa9 \xf0\x9f\x94\x91"), true},
        {std::string(""), true},
    };
    for (const auto& [data, readable] : cases) {
        FakeKeychain keychain;
        keychain.copyData = data;
        KeychainSessionTokenStore store("svc", KeychainBackend::platformDefault, false, keychain.operations());
        if (readable) {
            EXPECT_EQ(store.readToken("a"), data);
        } else {
            EXPECT_EQ(errorOf([&] { (void)store.readToken("a"); }), Error::invalidData());
        }
    }
}

TEST(KeychainSessionTokenStoreTest, BlankServiceOrEmptyAccountFailsBeforeAnyKeychainCall)
{
    for (const auto& [service, account] : std::vector<std::pair<std::string, std::string>>{{" \n\t", "a"}, {"svc", ""}}) {
        FakeKeychain keychain;
        // Building the store with a blank service does not throw; the failure comes from each
        // later operation.
        KeychainSessionTokenStore store(service, KeychainBackend::platformDefault, false, keychain.operations());
        // The same error that a keychain status of -50 maps to, although here no keychain call is
        // made.
        const auto expected = Error::unavailable(-50);
        EXPECT_EQ(errorOf([&] { (void)store.readToken(account); }), expected);
        EXPECT_EQ(errorOf([&] { store.writeToken("t", account); }), expected);
        EXPECT_EQ(errorOf([&] { store.deleteToken(account); }), expected);
        EXPECT_EQ(errorOf([&] { (void)store.insertTokenIfAbsent("t", account); }), expected);
        EXPECT_TRUE(keychain.calls.empty());
    }
}

TEST(MacQualificationTokenStoreTest, InsertStoresOnlyWhenTheAccountHasNoValue)
{
    MacQualificationTokenStore store;
    EXPECT_TRUE(store.insertTokenIfAbsent("first", "a"));
    EXPECT_FALSE(store.insertTokenIfAbsent("second", "a"));
    EXPECT_EQ(store.readToken("a"), "first");
    // Unlike the insert, a write replaces the value that is there.
    store.writeToken("third", "a");
    EXPECT_EQ(store.readToken("a"), "third");
    store.deleteToken("a");
    // The second delete finds nothing and must still return normally.
    store.deleteToken("a");
    EXPECT_EQ(store.readToken("a"), std::nullopt);
}

} // namespace
} // namespace Vantrel
