#include "shell/window/MacRouteScreens.h"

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
    const std::vector<Row> rows = {{"1", true}, {"true", false}, {"0", false}, {" 1", false}, {"", false}, {std::nullopt, false}};
    for (const Row& row : rows) {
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

} // namespace
} // namespace Vantrel
