/*
 * Feeds rows of window state to chooseRootScreen and compares the chosen screen with the expected
 * one by name, then pins the exact text that rootRefreshKey builds. In several rows more than one
 * condition holds at once, so the expected value shows which of them takes precedence.
 */
#include "shell/window/MacRootScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Check = MacConnectionCheckState;
using Screen = MacRootScreen;

TEST(MacRootScreenTest, TheFirstRowThatHoldsDecides)
{
    struct Row {
        const char* name;
        // Filled by position from seven values, six of them written as plain booleans, so swapping
        // two of those fields in MacRootScreenInputs would still compile and quietly change what
        // the rows mean.
        MacRootScreenInputs inputs;
        Screen expected;
    };
    // Fields: restoring, credentials, offline, composition, check, signed in, feature store.
    const std::vector<Row> rows = {
        {"restoring wins over everything", {true, false, true, true, Check::checking, true, true}, Screen::restoring},
        {"credentials before offline", {false, false, true, true, Check::available, true, true}, Screen::credentialsUnavailable},
        {"offline with a composition", {false, true, true, true, Check::unavailable, true, true}, Screen::offlineDownloads},
        {"offline without a composition falls through", {false, true, true, false, Check::checking, true, false}, Screen::checkingServer},
        {"check running", {false, true, false, true, Check::checking, true, true}, Screen::checkingServer},
        {"signed out, server unavailable", {false, true, false, true, Check::unavailable, false, false}, Screen::recovery},
        {"signed out, server available", {false, true, false, true, Check::available, false, true}, Screen::signIn},
        {"signed out, check idle", {false, true, false, true, Check::idle, false, false}, Screen::signIn},
        {"signed in, check idle", {false, true, false, true, Check::idle, true, true}, Screen::loading},
        {"signed in, no feature store yet", {false, true, false, true, Check::available, true, false}, Screen::loading},
        {"signed in, ready", {false, true, false, true, Check::available, true, true}, Screen::library},
        {"signed in without a composition", {false, true, false, false, Check::idle, true, false}, Screen::legacyList},
        {"offline, signed in, no composition", {false, true, true, false, Check::available, true, false}, Screen::legacyList},
    };
    for (const Row& row : rows) {
        // Comparing names instead of the screen values lets a failure print readable text, and
        // row.name tells which row broke.
        EXPECT_EQ(rootScreenName(chooseRootScreen(row.inputs)), rootScreenName(row.expected)) << row.name;
    }
}

TEST(MacRootScreenTest, TheRefreshKeyNamesGenerationAndFlags)
{
    EXPECT_EQ(rootRefreshKey(4, false, false, true), "4-false-false-true");
    EXPECT_EQ(rootRefreshKey(0, true, true, false), "0-true-true-false");
    // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value; a generation squeezed
    // through a signed type on the way to text would print as -1 here.
    EXPECT_EQ(rootRefreshKey(18446744073709551615ull, false, true, false), "18446744073709551615-false-true-false");
}

} // namespace
} // namespace Vantrel
