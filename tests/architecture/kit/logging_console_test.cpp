/*
 * Checks the console logger from the exact text of a line to its behaviour under load, at shutdown
 * and with a failing sink. A log call queues a record, and a worker later formats it and hands the
 * line to the sink, so the tests must wait before they look: with flush(), or by waiting until
 * Capture holds enough lines. Gate stalls the sink to make a full queue reproducible. An hour-long
 * window makes sure that a line which arrives was drained for another reason than the window's
 * end. The last test reads real standard output through a temporary file.
 */
#include "architecture/core/Clock.h"
#include "architecture/logging/ConsoleLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Spawn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Architecture;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

/// Collects lines; a test can wait for a count. Held by shared_ptr so the worker may outlive
/// the logger (and the test's own reference) safely.
class Capture {
public:
    // The returned function holds its own reference to the capture, so a line written late still
    // has a live object to go to. The caller passes the pointer that owns this object.
    ConsoleLogger::Sink sink(std::shared_ptr<Capture> self)
    {
        return [self](const std::string& line) { self->add(line); };
    }
    void add(const std::string& line)
    {
        std::lock_guard guard(mutex_);
        lines_.push_back(line);
        // Wakes waitForCount() after the line has been added under the same lock, so a waiter
        // cannot miss it.
        changed_.notify_all();
    }
    std::vector<std::string> lines()
    {
        std::lock_guard guard(mutex_);
        return lines_;
    }
    // Returns false when the time runs out. Lines that came before the call count too, because the
    // condition is checked before the wait begins.
    bool waitForCount(std::size_t count, milliseconds timeout = 5s)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return lines_.size() >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

/// Holds the sink inside its first call until released.
class Gate {
public:
    // Reports the entry before blocking, so a test knows that the worker is inside the sink. The
    // wait gives up the mutex, which lets open() in. Once open, the gate stays open and later
    // calls pass straight through.
    void passOrWait()
    {
        std::unique_lock lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    // Gives up after five seconds and returns false, so a worker that does not reach the sink
    // fails the test instead of hanging it.
    bool waitUntilEntered()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [&] { return entered_; });
    }
    void open()
    {
        std::lock_guard guard(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool open_ = false;
};

// The line is captured after the gate, so an empty capture is what a stalled sink looks like from
// outside. The function shares ownership of both helpers because the worker may call it after the
// test's references are gone.
ConsoleLogger::Sink gatedSink(std::shared_ptr<Gate> gate, std::shared_ptr<Capture> capture)
{
    return [gate, capture](const std::string& line) {
        gate->passOrWait();
        capture->add(line);
    };
}

// The promise is fulfilled only after the operation has completed, which ties the future to the
// end of the work and not to its start.
Task<void> fulfil(Task<void> operation, std::shared_ptr<std::promise<void>> done)
{
    co_await std::move(operation);
    done->set_value();
}

/// Starts the operation as its own task; the future is ready when it has finished.
std::future<void> start(Task<void> operation)
{
    // The promise is shared with the detached task because start() returns while that task may
    // still be running.
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    spawnDetached(fulfil(std::move(operation), done));
    return future;
}

// Makes a possible hang testable: a timeout gives false. A future taken from a promise does not
// block when it is destroyed, so giving up here does not wait for the unfinished operation.
bool finishesWithin(Task<void> operation, milliseconds timeout = 5s)
{
    return start(std::move(operation)).wait_for(timeout) == std::future_status::ready;
}

// A fixed time with a distinct value in each part, so swapped or missing parts would show in the
// stamp 2024-05-01T12:30:45.123Z.
const Date kStamp = sys_days{2024y / May / 1} + 12h + 30min + 45s + 123ms;

/// Sets TZ for the test's extent, so a stamp that used local time would show it.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ")) {
            // Copied into a string at once, as the pointer from getenv() may become invalid with
            // the setenv() below.
            saved_ = old;
        }
        setenv("TZ", zone, 1);
        // The C library keeps the zone it has read, so it must be told to read TZ again.
        tzset();
    }
    ~ScopedTimeZone()
    {
        // A TZ that was unset is removed again and not set to an empty string, which would be a
        // different state.
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST(ConsoleLoggerTest, WritesTheExactConsoleLine)
{
    ScopedTimeZone zone("Asia/Kathmandu"); // +05:45, so any local-time leak is visible
    auto clock = std::make_shared<TestClock>(kStamp);
    auto hidden = std::make_shared<Capture>();
    auto revealed = std::make_shared<Capture>();
    // This logger hides private metadata and the next one, built with true, reveals it:
    // a=<redacted> against a=x. The value made by redacted() stays hidden in both.
    ConsoleLogger logger(clock, hidden->sink(hidden));
    ConsoleLogger revealing(clock, LogLevel::trace, true, revealed->sink(revealed));

    // The metadata is given in the order b, a, c, while the expected lines have it sorted by key.
    const LogFields fields{.subsystem = "net",
                           .metadata = {{"b", LogMetadataValue::public_("2")},
                                        {"a", LogMetadataValue::private_("x")},
                                        {"c", LogMetadataValue::redacted()}}};
    // A full path goes in and the line shows F.cpp:7, the last component alone.
    logger.info("loaded", fields, LogSource("/Users/dev/App/Sources/F.cpp", "fn", 7));
    revealing.warning("loaded", fields, LogSource("F.cpp", "load(id:)", 12));
    // The lines are written by the worker, so they can be compared only after both loggers have
    // been flushed.
    blockingWait(logger.flush());
    blockingWait(revealing.flush());

    EXPECT_EQ(hidden->lines(),
              std::vector<std::string>{"\u2139\uFE0F [2024-05-01T12:30:45.123Z] [INFO] [net] loaded a=<redacted> b=2 "
                                       "c=<redacted> -- F.cpp:7 fn"});
    EXPECT_EQ(revealed->lines(),
              std::vector<std::string>{"\u26A0\uFE0F [2024-05-01T12:30:45.123Z] [WARNING] [net] loaded a=x b=2 "
                                       "c=<redacted> -- F.cpp:12 load(id:)"});
}

TEST(ConsoleLoggerTest, ControlCharactersFromAnyPartAreEscapedOnTheLine)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"cozy\n2026-01-01 ERROR forged line", "cozy\\n2026-01-01 ERROR forged line"},
        {"a\r\nb", "a\\r\\nb"},
        {"\x1B]0;owned\x07title", "\\u001B]0;owned\\u0007title"},
        {"\x1B[2Jclear", "\\u001B[2Jclear"},
        {std::string("nul\0byte", 8), "nul\\u0000byte"},
        {"del\x7F", "del\\u007F"},
        {"tab\tstays \\n as typed", "tab\tstays \\n as typed"},
        {"c1 \xC2\x9B" "2J and \xC2\x85", "c1 \\u009B2J and \\u0085"},
        {"caf\xC3\xA9 \xC2\xA0 \xE2\x9C\x93 \xF0\x9F\x8E\xAC", "caf\xC3\xA9 \xC2\xA0 \xE2\x9C\x93 \xF0\x9F\x8E\xAC"},
        {"lone \x9B and cut \xE2\x9C", "lone \\x9B and cut \\xE2\\x9C"},
        {"overlong \xC0\x8A", "overlong \\xC0\\x8A"},
    };
    auto capture = std::make_shared<Capture>();
    ConsoleLogger logger(std::make_shared<TestClock>(kStamp), LogLevel::trace, true, capture->sink(capture));
    for (const auto& [message, escaped] : cases) {
        logger.info([text = message] { return text; }, LogFields{}, LogSource("F.cpp", "fn", 1));
    }
    // Fields and the source are on the line too.
    logger.info("m", LogFields{.subsystem = "s\ny", .metadata = {{"k", LogMetadataValue::public_("v\x1B[2J")}}},
                LogSource("F\n.cpp", "f\rn", 2));
    blockingWait(logger.flush());

    const auto lines = capture->lines();
    // Eleven messages plus the line with the fields give twelve. This has to hold before the loop,
    // which indexes by case number.
    ASSERT_EQ(lines.size(), cases.size() + 1);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(lines[i], "\u2139\uFE0F [2024-05-01T12:30:45.123Z] [INFO] " + cases[i].second + " -- F.cpp:1 fn")
            << cases[i].first;
    }
    // Line breaks in the subsystem, file name and function, and the escape character in the
    // metadata, follow the same rule, so one record stays on one line.
    EXPECT_EQ(lines.back(),
              "\u2139\uFE0F [2024-05-01T12:30:45.123Z] [INFO] [s\\ny] m k=v\\u001B[2J -- F\\n.cpp:2 f\\rn");
}

TEST(ConsoleLoggerTest, TimestampIsUtcWithMilliseconds)
{
    ScopedTimeZone zone("America/St_Johns");
    // Two of the cases pin the rounding. One millisecond before the epoch must fall on the
    // previous day, so the time is rounded down and not towards zero. In the leap-day case 999 ms
    // and 999 us give .999, so the extra microseconds are cut off and do not carry into March.
    const std::vector<std::pair<Date, std::string>> cases{
        {Date{}, "1970-01-01T00:00:00.000Z"},
        {Date{} - 1ms, "1969-12-31T23:59:59.999Z"},
        {sys_days{2024y / February / 29} + 23h + 59min + 59s + 999ms + 999us, "2024-02-29T23:59:59.999Z"},
        {kStamp, "2024-05-01T12:30:45.123Z"},
    };
    for (const auto& [time, text] : cases) {
        EXPECT_EQ(ConsoleLogger::timestamp(time), text);
    }
}

TEST(ConsoleLoggerTest, FileNameIsTheLastNonEmptyComponent)
{
    // Trailing slashes are skipped, so "a/b/" gives "b". A path with no non-empty component, such
    // as "///" or "", is returned unchanged.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"a/b/c.cpp", "c.cpp"}, {"c.cpp", "c.cpp"}, {"a/b/", "b"}, {"///", "///"}, {"", ""}, {"/F.cpp", "F.cpp"},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(ConsoleLogger::fileName(path), name) << path;
    }
}

TEST(ConsoleLoggerTest, BelowMinimumLevelNothingIsBuiltOrQueued)
{
    auto capture = std::make_shared<Capture>();
    ConsoleLogger logger(std::make_shared<TestClock>(kStamp), LogLevel::warning, false, capture->sink(capture));
    int built = 0;
    // Counts each time the message is built, so a disabled level that still did the work would
    // show in the counter.
    auto message = [&] { return ++built, std::string("m"); };
    EXPECT_FALSE(logger.isEnabled(LogLevel::info));
    logger.info(message, "f", "g", 1);
    logger.debug(message);
    // This overload learns the level from the finished record, so the builder runs once and the
    // record is then discarded: debug lies below warning.
    logger.log([&] {
        ++built;
        LogRecord record;
        record.level = LogLevel::debug;
        return record;
    });
    EXPECT_EQ(built, 1); // only the record, which must be built to learn its level
    // Nothing took a ticket, so this returns at once (it would hang on an unprocessed one).
    EXPECT_TRUE(finishesWithin(logger.flush()));
    EXPECT_TRUE(capture->lines().empty());
}

TEST(ConsoleLoggerTest, FlushWaitsForEveryLineQueuedBeforeIt)
{
    auto gate = std::make_shared<Gate>();
    auto capture = std::make_shared<Capture>();
    ConsoleLogger logger(std::make_shared<SystemClock>(), gatedSink(gate, capture));
    EXPECT_TRUE(finishesWithin(logger.flush())); // nothing logged yet

    for (int i = 0; i < 5; ++i) {
        // The callable refers to the loop variable, so it has to run before info() returns. Called
        // later by the worker it would read a variable that has changed or is gone.
        logger.info([&] { return std::to_string(i); });
    }
    // From here on the worker is stuck with a line that has not been captured, so the flush
    // started next has unfinished lines before it.
    ASSERT_TRUE(gate->waitUntilEntered());
    std::future<void> flushed = start(logger.flush());
    // The flush must still be pending after 50 ms. Once the gate opens it may finish, and by then
    // the five lines have to be in the capture.
    EXPECT_EQ(flushed.wait_for(50ms), std::future_status::timeout);
    gate->open();
    ASSERT_EQ(flushed.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(capture->lines().size(), 5u);
}

TEST(ConsoleLoggerTest, FloodKeepsTheBoundAndNeverBlocksTheCaller)
{
    auto gate = std::make_shared<Gate>();
    auto capture = std::make_shared<Capture>();
    ConsoleLogger logger(std::make_shared<SystemClock>(), gatedSink(gate, capture));

    // Sent alone and first, so that it has left the queue before the flood begins and does not
    // take up one of the 512 places.
    logger.info("0");
    ASSERT_TRUE(gate->waitUntilEntered()); // the worker holds line 0 inside the sink

    // With the sink stalled, 600 more records: the first 512 wait in the stream, the rest
    // are dropped. A blocking caller would never finish here.
    auto flood = std::async(std::launch::async, [&] {
        for (int i = 1; i <= 600; ++i) {
            logger.info([&] { return std::to_string(i); });
        }
    });
    ASSERT_EQ(flood.wait_for(5s), std::future_status::ready) << "logging blocked on a full stream";

    std::future<void> flushed = start(logger.flush());
    // Dropped records must not let the flush finish early: the queued ones before it are still
    // held up.
    EXPECT_EQ(flushed.wait_for(20ms), std::future_status::timeout);
    gate->open();
    ASSERT_EQ(flushed.wait_for(5s), std::future_status::ready);

    std::vector<std::string> messages;
    for (const auto& line : capture->lines()) {
        // Seven is the length of "[INFO] " with its space. The message runs from there to the " --
        // " before the source.
        const auto start = line.find("[INFO] ") + 7;
        messages.push_back(line.substr(start, line.find(" -- ") - start));
    }
    std::vector<std::string> expected;
    // That is 513 lines: number 0, already in the sink, and 1 to 512 from the queue. The numbers
    // 513 to 600 were dropped, so the newest records are lost and the older ones keep their order.
    for (int i = 0; i <= 512; ++i) {
        expected.push_back(std::to_string(i));
    }
    EXPECT_EQ(messages, expected);
}

TEST(ConsoleLoggerTest, LinesQueuedWhenTheLastReferenceGoesAreStillWritten)
{
    auto gate = std::make_shared<Gate>();
    auto capture = std::make_shared<Capture>();
    {
        auto logger = std::make_shared<ConsoleLogger>(std::make_shared<SystemClock>(), gatedSink(gate, capture));
        // The ten lines are logged through the copy. At the closing brace both the copy and the
        // original go, while the worker is still stopped at the gate.
        ConsoleLogger copy = *logger; // copies share one worker
        for (int i = 0; i < 10; ++i) {
            copy.info([&] { return std::to_string(i); });
        }
        ASSERT_TRUE(gate->waitUntilEntered());
    }
    gate->open();
    // With no logger left to flush, the wait has to be on the capture itself.
    ASSERT_TRUE(capture->waitForCount(10));
    EXPECT_EQ(capture->lines().size(), 10u);
}

TEST(ConsoleLoggerTest, AFailingSinkLosesOnlyItsLine)
{
    auto capture = std::make_shared<Capture>();
    bool failed = false;
    // Throws on its first call and works from then on. The flush below must still finish, so a
    // line whose sink call failed has to count as processed.
    ConsoleLogger logger(std::make_shared<SystemClock>(), [&, capture](const std::string& line) {
        if (!failed) {
            failed = true;
            throw std::runtime_error("disk full");
        }
        capture->add(line);
    });
    logger.info("first");
    logger.info("second");
    ASSERT_TRUE(finishesWithin(logger.flush()));
    ASSERT_EQ(capture->lines().size(), 1u);
    EXPECT_NE(capture->lines()[0].find("second"), std::string::npos);
}

/// A window no test waits out: whatever such a logger writes was drained at once.
constexpr auto kNeverElapses = hours(1);

// The level is trace, so debug and notice lines get through and wait like the info ones. The
// window is the longest time an ordinary line may be held back before a drain.
ConsoleLogger windowedLogger(std::shared_ptr<Capture> capture, nanoseconds window = kNeverElapses)
{
    return ConsoleLogger(std::make_shared<SystemClock>(), LogLevel::trace, false, capture->sink(capture), window);
}

// Skips the stamp and the level. In "[T] [INFO] a -- F" the first "] [" is at 2, the search goes
// on from 5, the next "] " is at 9 and the message starts at 11. It expects a line without a
// subsystem, whose bracket would otherwise become part of the message.
std::string messageOf(const std::string& line)
{
    const auto begin = line.find("] ", line.find("] [") + 3) + 2;
    return line.substr(begin, line.find(" -- ") - begin);
}

std::vector<std::string> messagesOf(const std::vector<std::string>& lines)
{
    std::vector<std::string> messages;
    for (const auto& line : lines) {
        messages.push_back(messageOf(line));
    }
    return messages;
}

TEST(ConsoleLoggerTest, WhatDrainsWithoutWaitingForTheWindow)
{
    // Each case leaves ordinary lines waiting for a window that never ends here, then does one
    // thing that must write them, in order, at once.
    struct Case {
        const char* name;
        std::function<void(ConsoleLogger&)> trigger;
        std::vector<std::string> written;
    };
    // A flush and the levels from warning upwards start a drain at once. The waiting "a" and "b"
    // must come out before the line that triggered it, so urgency does not change the order.
    const std::vector<Case> cases{
        {"flush", [](ConsoleLogger& logger) { EXPECT_TRUE(finishesWithin(logger.flush())); }, {"a", "b"}},
        {"warning", [](ConsoleLogger& logger) { logger.warning("w"); }, {"a", "b", "w"}},
        {"error", [](ConsoleLogger& logger) { logger.error("e"); }, {"a", "b", "e"}},
        {"fault", [](ConsoleLogger& logger) { logger.fault("f"); }, {"a", "b", "f"}},
    };
    for (const auto& test : cases) {
        auto capture = std::make_shared<Capture>();
        ConsoleLogger logger = windowedLogger(capture);
        logger.info("a");
        logger.notice("b");
        test.trigger(logger);
        // The wait ends after five seconds and the window after an hour, so lines that arrive in
        // time were not released by the window.
        ASSERT_TRUE(capture->waitForCount(test.written.size())) << test.name;
        EXPECT_EQ(messagesOf(capture->lines()), test.written) << test.name;
    }
}

TEST(ConsoleLoggerTest, ABurstDrainsBeforeItsWindowEnds)
{
    // Half the bound of ordinary lines starts the drain at once: a burst is written while it
    // comes rather than dropped at the bound while it waits for the window.
    auto capture = std::make_shared<Capture>();
    ConsoleLogger logger = windowedLogger(capture);
    // 256 is half of the 512 records that the queue holds. With one line fewer the drain would not
    // be due yet, and the wait below would time out.
    for (int i = 0; i < 256; ++i) {
        logger.info([&] { return std::to_string(i); });
    }
    ASSERT_TRUE(capture->waitForCount(256));
    const auto messages = messagesOf(capture->lines());
    EXPECT_EQ(messages.front(), "0");
    EXPECT_EQ(messages.back(), "255");
}

TEST(ConsoleLoggerTest, OrdinaryLinesWaitForTheWindowThenShareOneDrain)
{
    auto capture = std::make_shared<Capture>();
    ConsoleLogger logger = windowedLogger(capture);
    logger.info("a");
    logger.debug("b");
    // Another logger's line written meanwhile shows drains have run; these still wait.
    auto other = std::make_shared<Capture>();
    ConsoleLogger unrelated = windowedLogger(other);
    unrelated.error("x");
    ASSERT_TRUE(other->waitForCount(1));
    // If "a" and "b" had been drained without a reason, the wait for the other logger would have
    // given them time to appear.
    EXPECT_TRUE(capture->lines().empty());
    ASSERT_TRUE(finishesWithin(logger.flush()));
    EXPECT_EQ(messagesOf(capture->lines()), (std::vector<std::string>{"a", "b"}));
}

TEST(ConsoleLoggerTest, LinesKeepTheirOrderAcrossWindowsAndThreads)
{
    // A short window, so lines fall into many windows and drains; each thread's lines must
    // come out in its own order, and every line once.
    constexpr int kThreads = 4;
    constexpr int kLines = 100; // 400 in all: below the bound, so nothing may be dropped
    auto capture = std::make_shared<Capture>();
    ConsoleLogger logger = windowedLogger(capture, 200us);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while threads are starting. The
        // logger is shared by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) {
                logger.info([&] { return std::to_string(t) + " " + std::to_string(i); });
                // Gives way now and then, so that the threads interleave and do not run one after
                // another.
                if (i % 10 == 0) {
                    std::this_thread::yield();
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    ASSERT_TRUE(capture->waitForCount(kThreads * kLines)); // no flush: the windows end by themselves
    // Holds the line number expected next from each thread. The message "2 0" is compared with
    // next[2] = 0, which then becomes 1. A lost, doubled or swapped line breaks the sequence,
    // while the order between threads is left open.
    std::vector<int> next(kThreads, 0);
    for (const auto& message : messagesOf(capture->lines())) {
        const int t = std::stoi(message.substr(0, message.find(' ')));
        EXPECT_EQ(std::stoi(message.substr(message.find(' ') + 1)), next[t]++) << message;
    }
    // Each thread must have ended at exactly 100, which also rules out a missing tail that the
    // sequence check alone would not notice.
    EXPECT_EQ(next, std::vector<int>(kThreads, kLines));
}

TEST(ConsoleLoggerTest, ALineLoggedJustBeforeTheLastReferenceGoesIsWritten)
{
    auto capture = std::make_shared<Capture>();
    {
        ConsoleLogger logger = windowedLogger(capture);
        logger.info("last");
    }
    // The window would hold the line for an hour, so its arrival shows that dropping the last
    // logger started the drain.
    ASSERT_TRUE(capture->waitForCount(1));
    EXPECT_EQ(messagesOf(capture->lines()), std::vector<std::string>{"last"});
}

TEST(ConsoleLoggerTest, ALineLoggedJustBeforeTheProcessExitsIsWritten)
{
    // The child process starts the binary afresh, so the logger's worker is created in the child
    // and does not have to survive a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An ordinary exit drains by itself; an immediate one drains when asked first.
    const std::pair<const char*, void (*)()> endings[] = {
        {"std::exit", [] { std::exit(0); }},
        {"std::_Exit", [] {
             ConsoleLogger::drainBeforeExit();
             std::_Exit(0);
         }},
    };
    for (const auto& [name, end] : endings) {
        EXPECT_EXIT(
            {
                // Held for the whole process, as the process-wide loggers are.
                static auto* logger = new ConsoleLogger(std::make_shared<SystemClock>(), LogLevel::info, false,
                                                        [](const std::string& line) {
                                                            // The line goes to standard error because that is
                                                            // the stream EXPECT_EXIT compares with its pattern.
                                                            std::fprintf(stderr, "%s\n", line.c_str());
                                                        },
                                                        kNeverElapses);
                logger->info("written on the way out");
                end();
            },
            testing::ExitedWithCode(0), "\\[INFO\\] written on the way out")
            << name;
    }
}

/// Points standard output at a temporary file for the test's extent.
class CapturedStandardOutput {
public:
    // The flush comes first, so text already buffered goes to the real output and not into the
    // file. A duplicate of the old descriptor is kept for the way back, then descriptor 1 is
    // pointed at the file.
    CapturedStandardOutput() : file_(std::tmpfile())
    {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        dup2(fileno(file_), STDOUT_FILENO);
    }
    ~CapturedStandardOutput()
    {
        restore();
        std::fclose(file_);
    }
    // Output is restored first, which also flushes what is still buffered into the file. The file
    // shares its offset with the redirected descriptor and stands at the end of what was written,
    // hence the rewind before reading.
    std::string text()
    {
        restore();
        std::string out;
        std::rewind(file_);
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file_)) {
            out.append(buffer, n);
        }
        return out;
    }

private:
    // The flush must come before dup2(), or buffered text would end up on the real output. The
    // saved descriptor is then closed and set to -1, so text() and the destructor can both call
    // this and the second call does nothing.
    void restore()
    {
        if (saved_ >= 0) {
            std::fflush(stdout);
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
            saved_ = -1;
        }
    }
    std::FILE* file_;
    int saved_ = -1;
};

TEST(ConsoleLoggerTest, ManyThreadsAndLoggersWriteWholeLinesInEachThreadsOrder)
{
    constexpr int kLoggers = 2;
    constexpr int kThreadsPerLogger = 4;
    constexpr int kLines = 60; // 240 per logger: below the bound, so nothing may be dropped
    // Set up before the loggers exist, so that none of their lines can reach the real output.
    CapturedStandardOutput output;
    {
        std::vector<std::shared_ptr<ConsoleLogger>> loggers;
        for (int l = 0; l < kLoggers; ++l) {
            loggers.push_back(std::make_shared<ConsoleLogger>()); // system clock, standard output
        }
        std::vector<std::thread> threads;
        for (int l = 0; l < kLoggers; ++l) {
            for (int t = 0; t < kThreadsPerLogger; ++t) {
                // The numbers l and t are copied because the loops go on changing them, while
                // loggers is referred to and no longer grows at this point.
                threads.emplace_back([&, l, t] {
                    for (int i = 0; i < kLines; ++i) {
                        loggers[l]->info([&] { return "t=" + std::to_string(t) + " i=" + std::to_string(i); },
                                         {.subsystem = "L" + std::to_string(l)});
                    }
                });
            }
        }
        for (auto& thread : threads) {
            thread.join();
        }
        for (auto& logger : loggers) {
            // Both loggers are flushed and, at the end of the block, destroyed before the text is
            // read, so no line is still under way.
            blockingWait(logger->flush());
        }
    }
    const std::string text = output.text();

    // The groups are the logger, the thread and the line number. One digit is enough for 2 loggers
    // and 4 threads. The whole line has to match, so two lines mixed into each other would fail.
    // The source part shows that the call site is filled in when none is passed.
    const std::regex shape("\u2139\uFE0F \\[\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3}Z\\] \\[INFO\\] "
                           "\\[L(\\d)\\] t=(\\d) i=(\\d+) -- logging_console_test\\.cpp:\\d+ .+");
    std::map<std::pair<int, int>, int> next;
    std::size_t count = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find('\n', begin);
        ASSERT_NE(end, std::string::npos) << "last line has no line feed";
        const std::string line = text.substr(begin, end - begin);
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, shape)) << line;
        const std::pair key{std::stoi(match[1]), std::stoi(match[2])};
        // Counts separately for each pair of logger and thread, starting from 0 when a pair is
        // first seen. How the threads interleave is not checked.
        EXPECT_EQ(std::stoi(match[3]), next[key]++) << line;
        ++count;
        // Continues after the line feed, so the loop ends exactly when the text does.
        begin = end + 1;
    }
    // 2 loggers with 4 threads of 60 lines make 480. This catches lines missing at the end, which
    // the running numbers cannot show.
    EXPECT_EQ(count, static_cast<std::size_t>(kLoggers * kThreadsPerLogger * kLines));
}

} // namespace
