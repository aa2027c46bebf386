/*
 * Tests the static helpers of MacRouteScreens: the switch for UI test mode, the comparison of a
 * preferences owner with the current account, and the guard built on that comparison. The first
 * two are driven by tables. The guard is also run against a real SessionStore over in-memory
 * defaults and a scripted token store, where accounts are signed in, swapped and removed between
 * calls.
 */
#include "shell/window/MacRouteScreens.h"

#include "architecture/logging/NoopLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/defaults/UserDefaults.h"
#include "client/session/SessionPersistence.h"
#include "client/session/SessionStorage.h"
#include "client/session/SessionStore.h"
#include "client/session/session_test_support.h"
#include "support/LoopKeeper.h"

#include <boost/uuid/uuid.hpp>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

TEST(MacRouteScreensTest, TheUITestSwitchIsOnOnlyForExactlyOne)
{
    struct Row {
        std::optional<std::string> value;
        bool expected;
    };
    // The match is exact: a leading space, an empty value and the word "true" all leave the switch
    // off.
    const std::vector<Row> rows = {{"1", true}, {"true", false}, {"0", false}, {" 1", false}, {"", false}, {std::nullopt, false}};
    for (const Row& row : rows) {
        // Built anew for each row, so std::nullopt leaves the variable out altogether, while the
        // "" row sets it to an empty value.
        std::map<std::string, std::string, std::less<>> variables;
        if (row.value) {
            variables["VANTREL2_UI_TEST_MODE"] = *row.value;
        }
        EXPECT_EQ(MacRouteScreens::isUITestModeEnabled(environmentLookup(variables)), row.expected) << row.value.value_or("(unset)");
    }
    EXPECT_FALSE(MacRouteScreens::isUITestModeEnabled(nullptr));
}

TEST(MacRouteScreensTest, ThePreferencesOwnerGuardAnswersOnlyForItsOwner)
{
    boost::uuids::uuid a{};
    boost::uuids::uuid b{};
    // The ids are equal apart from their last byte, so owner and current account have to be
    // compared over the whole id.
    a.data[15] = 1;
    b.data[15] = 2;
    struct Row {
        const char* name;
        std::optional<boost::uuids::uuid> owner;
        std::optional<boost::uuids::uuid> current;
        bool expected;
    };
    const std::vector<Row> rows = {
        {"owner A, A signed in", a, a, true},
        {"owner A, B signed in", a, b, false},
        {"owner A, nobody signed in", a, std::nullopt, false},
        {"no owner, nobody signed in", std::nullopt, std::nullopt, true},
        {"no owner, A signed in", std::nullopt, a, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MacRouteScreens::isPreferencesOwner(row.owner, row.current), row.expected) << row.name;
    }
    // Without a session store nobody is signed in.
    EXPECT_TRUE(MacRouteScreens::preferencesOwnerGuard(nullptr, std::nullopt)());
    EXPECT_FALSE(MacRouteScreens::preferencesOwnerGuard(nullptr, a)());
}

TEST(MacRouteScreensTest, TheOwnerGuardReadsTheLiveSessionStoreAtEveryCall)
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    Testing::LoopKeeper keeper{loop};
    std::shared_ptr<SessionStorage> storage = keeper.watch(SessionStorage::make(
        SessionPersistence(std::make_shared<InMemoryUserDefaults>(), std::make_shared<SessionTestSupport::ScriptedTokenStore>(),
                           std::nullopt, {}, SessionPersistence::CredentialStorage::atomicSnapshot),
        {}, SessionStorage::StreamAuthorization{}));
    std::shared_ptr<SessionStore> store = SessionStore::make(storage, std::make_shared<Architecture::NoopLogger>());
    const UserSession owner = SessionTestSupport::makeSession(1, "access-1", "refresh-1");
    const UserSession other = SessionTestSupport::makeSession(2, "access-2", "refresh-2");
    // Built once, before anyone signs in, and reused to the end. A guard that captured the current
    // account at this point would go on answering false after the owner signs in.
    const std::function<bool()> guard = MacRouteScreens::preferencesOwnerGuard(store, owner.user().id());

    auto signIn = [&](const UserSession& session) {
        // ASSERT_TRUE returns from the enclosing function, which is this lambda and not the test,
        // so after a failed sign-in the test carries on and the guard checks below fail too.
        ASSERT_TRUE(Architecture::runUntilComplete(loop, store->persistSession(session)));
    };
    EXPECT_FALSE(guard()); // nobody signed in yet
    signIn(owner);
    EXPECT_TRUE(guard());
    signIn(other); // another account became the active one
    EXPECT_FALSE(guard());
    signIn(owner);
    EXPECT_TRUE(guard());
    Architecture::runUntilComplete(loop, store->removeCurrentSessionPersisted());
    EXPECT_FALSE(guard()); // signed out
}

} // namespace
} // namespace Vantrel
