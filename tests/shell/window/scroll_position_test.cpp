/*
 * Tests an in-memory store of scroll offsets keyed by an identifier plus an optional route. It
 * covers how values are cleaned on saving, what a missing key reads as, and which key is dropped
 * once all 128 places are taken.
 */
#include "shell/window/MacScrollPositionStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace Vantrel {
namespace {

TEST(MacScrollPositionStoreTest, OffsetsAreKeptPerIdentifierAndRoute)
{
    MacScrollPositionStore store;
    EXPECT_EQ(store.capacity(), 128u);
    const MacContentRoute a = MacContentRoute::person(1);
    const MacContentRoute b = MacContentRoute::person(2);
    store.save(10, "page", std::nullopt);
    store.save(20, "page", a);
    store.save(30, "page", b);
    EXPECT_EQ(store.offset("page", std::nullopt), 10);
    EXPECT_EQ(store.offset("page", a), 20);
    EXPECT_EQ(store.offset("page", b), 30);

    // Negative offsets are clamped rather than refused: -5 replaces the stored 20 with 0, and the
    // key still counts.
    store.save(-5, "page", a);
    EXPECT_EQ(store.offset("page", a), 0);
    store.save(40, "page", b);
    EXPECT_EQ(store.offset("page", b), 40);
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        store.save(bad, "page", b);
        // A non-finite offset neither overwrites an existing key nor creates a new one, which is
        // why the count below stays at 3.
        store.save(bad, "never", std::nullopt);
    }
    EXPECT_EQ(store.offset("page", b), 40);
    EXPECT_EQ(store.offset("missing", std::nullopt), 0);
    EXPECT_EQ(store.count(), 3u);
}

TEST(MacScrollPositionStoreTest, LeastRecentlySavedOrReadKeyGoesFirst)
{
    const auto key = [](int i) { return "rail-" + std::to_string(i); };
    for (const bool readOldest : {false, true}) {
        MacScrollPositionStore store;
        for (int i = 0; i < 128; ++i) {
            // Saving i + 1 keeps the first offset apart from the 0 that a missing key returns.
            store.save(i + 1, key(i), std::nullopt);
        }
        store.save(500, key(5), std::nullopt); // overwriting keeps the count
        EXPECT_EQ(store.count(), 128u);
        if (readOldest) {
            EXPECT_EQ(store.offset(key(0), std::nullopt), 1);
        }
        // The 129th key forces one out: key(0) if it was not read, otherwise key(1), because the
        // read made key(0) recent.
        store.save(1000, "new", std::nullopt);
        EXPECT_EQ(store.count(), 128u);
        EXPECT_EQ(store.offset(key(0), std::nullopt), readOldest ? 1 : 0) << readOldest;
        EXPECT_EQ(store.offset(key(1), std::nullopt), readOldest ? 0 : 2) << readOldest;
        EXPECT_EQ(store.offset(key(5), std::nullopt), 500);
        EXPECT_EQ(store.offset("new", std::nullopt), 1000);
    }
}

} // namespace
} // namespace Vantrel
