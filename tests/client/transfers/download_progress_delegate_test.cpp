/*
 * Tests how download progress is reported, that a download finishes once, and which leftover files
 * a sweep removes. Progress callbacks go straight into the delegate, which starts handler calls as
 * separate tasks and writes lines to a collector; the test has to wait for the handlers before it
 * compares counts and values. Completion is checked through a continuation handed over by start,
 * which must come before complete. The sweep runs on scratch folders whose files get set
 * modification times, against a fixed present moment.
 */
#include "client/downloads/DownloadProgressDelegate.h"
#include "client/downloads/OfflineDownloadCompletionStore.h"
#include "client/downloads/OfflineDownloadStorage.h"
#include "transfer_test_support.h"

#include "architecture/runtime/BlockingWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace Vantrel {
namespace DownloadProgressDelegateTests {

using Testing::LineCollector;

TEST(DownloadProgressDelegateTest, ProgressIsWholePercentAndItsLinesAreThrottled)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::int64_t, std::int64_t>> callbacks; // total written, total expected
        int handlerCalls;
        std::vector<int> loggedPercents;
        double lastFraction;
        bool unknownLine;
    };
    // The handler is called when the whole percent changes, a line is written when it has moved at
    // least 5 points since the last one: after 4, the 8 is too near, 9 is logged, 13 is too near
    // and 14 is logged. For 150 of 100 the percent stops at 100 while the fraction stays 1.5; 160
    // is still 100 percent, so 1.6 is never passed on. A size of 0 or -1 gives no percent and no
    // handler call.
    const Case cases[] = {
        {"0 to 3 percent: four calls, no line", {{0, 100}, {1, 100}, {2, 100}, {3, 100}}, 4, {}, 0.03, false},
        {"4 percent logs, then 5 points apart", {{4, 100}, {8, 100}, {9, 100}, {13, 100}, {14, 100}}, 5, {4, 9, 14}, 0.14, false},
        {"12 to 100: one call, 100 once", {{12, 100}, {100, 100}, {100, 100}}, 2, {12, 100}, 1.0, false},
        {"past the size: 100 once, fraction above 1", {{150, 100}, {160, 100}}, 1, {100}, 1.5, false},
        {"unknown size 0", {{10, 0}, {20, 0}}, 0, {}, 0, true},
        {"unknown size -1", {{10, -1}}, 0, {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineCollector lines;
        // Handler calls run as tasks of their own: what they touch is shared with them, so a
        // late one of this case never meets the next case's values.
        struct Seen {
            std::atomic<int> calls{0};
            std::atomic<double> last{0};
        };
        const auto seen = std::make_shared<Seen>();
        std::atomic<int>& calls = seen->calls;
        std::atomic<double>& last = seen->last;
        DownloadProgressDelegate delegate(
            [seen](double fraction) -> Architecture::Task<void> {
                // Keeps the largest fraction seen, because the handler tasks may run out of order:
                // if 0.03 comes before 0.02, the value stays 0.03. A failed exchange loads the
                // current value into known, and the loop ends once that is at least as large.
                double known = seen->last.load();
                while (fraction > known && !seen->last.compare_exchange_weak(known, fraction)) {
                }
                // Counted after the fraction is stored, so a test that sees the expected count
                // also sees the fractions of those calls.
                ++seen->calls;
                co_return;
            },
            lines.sink());
        std::int64_t previous = 0;
        for (const auto& [written, expected] : c.callbacks) {
            // The delegate gets the bytes of this callback as well as the running total. For
            // totals of 12, 100 and 100 these are 12, 88 and 0.
            delegate.didWriteData(7, written - previous, written, expected);
            previous = written;
        }
        // Waits at most about 400 milliseconds, and not at all when no call is expected.
        for (int i = 0; i < 200 && calls.load() < c.handlerCalls; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The loop above stops at the expected count, so this pause gives a surplus call time to
        // arrive and be noticed.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(calls.load(), c.handlerCalls);
        EXPECT_DOUBLE_EQ(last.load(), c.lastFraction);
        std::vector<int> logged;
        int unknownLines = 0;
        for (const std::string& line : lines.lines()) {
            if (line.starts_with("downloader_progress taskID=7 percent=")) {
                logged.push_back(std::stoi(line.substr(std::string("downloader_progress taskID=7 percent=").size())));
            } else if (line.starts_with("downloader_progress_unknown_expected taskID=7 totalBytesWritten=")) {
                ++unknownLines;
            }
        }
        EXPECT_EQ(logged, c.loggedPercents);
        // Two callbacks of unknown size still give a single line.
        EXPECT_EQ(unknownLines, c.unknownLine ? 1 : 0);
    }
}

TEST(DownloadProgressDelegateTest, TheFirstCompletionWins)
{
    DownloadProgressDelegate delegate({}, {});
    std::optional<std::string> result;
    // The coroutine refers to the lambda and to the locals it captures, so the lambda is kept in a
    // variable that lives until blockingWait returns.
    const auto wait = [&]() -> Architecture::Task<void> {
        const OfflineDownloadFile file = co_await Architecture::withContinuation<OfflineDownloadFile>(
            [&](Architecture::Continuation<OfflineDownloadFile> continuation) {
                struct Idle final : OfflineDownloadTaskControl {
                    std::uint64_t taskIdentifier() const override { return 1; }
                    void cancel() override {}
                };
                // Hands the continuation to the delegate, which needs it before a completion can
                // resume the waiting coroutine.
                delegate.start(std::make_shared<Idle>(), continuation);
                delegate.complete(OfflineDownloadFile{"/first", nullptr});
                // If this second completion counted, blockingWait would throw and no location
                // would be stored.
                delegate.complete(std::make_exception_ptr(std::runtime_error("second")));
            });
        result = file.location.string();
    };
    Architecture::blockingWait(wait());
    EXPECT_EQ(result, "/first");
}

// Sets access and modification time to the same whole second; fractions are dropped. A failed
// ASSERT here leaves only this helper.
void setModificationTime(const std::filesystem::path& path, std::chrono::system_clock::time_point time)
{
    const auto since = time.time_since_epoch();
    const timespec stamp{static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(since).count()), 0};
    const timespec times[2] = {stamp, stamp};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(OfflineDownloadCompletionStoreTest, TheSweepKeepsTheNewestTwoHundredFiftySixFromTheLastFourteenDays)
{
    Testing::ScratchFolder folder;
    // The sweep is given this moment instead of reading the clock, so the ages below are exact on
    // any day.
    const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    const auto day = std::chrono::hours(24);
    struct Case {
        const char* name;
        std::chrono::system_clock::duration age;
        bool kept;
    };
    // The old file is past fourteen days by a single second, the smallest step the helper above
    // can set.
    const Case cases[] = {
        {"old.json", 14 * day + std::chrono::seconds(1), false},
        {"recent.json", 13 * day, true},
    };
    for (const Case& c : cases) {
        setModificationTime(folder.write(c.name, "x"), now - c.age);
    }
    OfflineDownloadCompletionStore store(folder.path(), &OfflineDownloadRecoveryStoragePolicy::secureItem, {});
    store.removeStaleStagingArtifacts(now);
    for (const Case& c : cases) {
        EXPECT_EQ(std::filesystem::exists(folder.path() / c.name), c.kept) << c.name;
    }

    // The files are one minute apart, with item-0 the newest. Even item-299 is less than five
    // hours old, so the age rule spares them and only the limit on the number applies.
    Testing::ScratchFolder many;
    for (int index = 0; index < 300; ++index) {
        setModificationTime(many.write("item-" + std::to_string(index), "x"), now - std::chrono::minutes(index));
    }
    OfflineDownloadCompletionStore crowded(many.path(), &OfflineDownloadRecoveryStoragePolicy::secureItem, {});
    crowded.removeStaleStagingArtifacts(now);
    EXPECT_EQ(Testing::folderItems(many.path()).size(), 256u);
    EXPECT_TRUE(std::filesystem::exists(many.path() / "item-0"));
    // The last file kept and the first one removed: the 256 newest are item-0 to item-255, and the
    // 44 older ones go.
    EXPECT_TRUE(std::filesystem::exists(many.path() / "item-255"));
    EXPECT_FALSE(std::filesystem::exists(many.path() / "item-256"));
}

} // namespace DownloadProgressDelegateTests
} // namespace Vantrel
