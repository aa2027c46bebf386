/*
 * Sends eight threads into the language lookup at the same moment, two for each of four inputs,
 * and counts the answers that differ from the expected code. The threads share only the start flag
 * and the error counter, both atomic.
 */
#include "client/presentation/detail/PlaybackLanguageFormatter.h"
#include "client/detail/detail_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel {
namespace {

// The language table is built by whichever lookup comes first; every thread must see it whole.
TEST(LanguageTableTest, FirstLookupsFromEightThreadsSeeOneWholeTable)
{
    // Must come before the threads start, because setenv can race with another thread reading the
    // environment.
    DetailTesting::pinLocaleAndTimeZone();
    std::atomic<bool> go{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            // Holds each thread until all eight exist. Without this gate the first could finish
            // its lookup before the last is created, and the lookups would not overlap.
            while (!go.load()) {
                std::this_thread::yield();
            }
            const char* inputs[] = {"English (SDH)", "Swahili", "castellano", "Deutsch"};
            const char* codes[] = {"en", "sw", "es", "de"};
            const auto code = PlaybackLanguageFormatter::canonicalLanguageCode(std::string(inputs[i % 4]));
            if (code != std::optional<std::string>(codes[i % 4])) {
                ++wrong;
            }
        });
    }
    go = true;
    // Joining comes before the count is read, and before the locals that the threads hold by
    // reference go away.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(PlaybackLanguageFormatter::languageTableSize(), 1000u);
}

} // namespace
} // namespace Vantrel
