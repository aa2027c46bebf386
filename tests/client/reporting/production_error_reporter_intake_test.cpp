#include "reporter_harness.h"

#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <algorithm>

namespace Vantrel {
namespace ProductionErrorReporterIntakeTests {

using namespace ReportingTesting;
using Architecture::blockingWait;

const boost::uuids::uuid userU = uuid("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
const boost::uuids::uuid userV = uuid("dddddddd-dddd-4ddd-8ddd-dddddddddddd");
const boost::uuids::uuid sessionS = uuid("bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb");

ClientErrorReport failure(const std::string& eventID, std::optional<std::int64_t> status = 500,
                          std::optional<std::string> path = "/api/movies",
                          std::optional<ClientErrorReport::Details> details = std::nullopt,
                          std::optional<boost::uuids::uuid> appSession = std::nullopt,
                          std::optional<std::string> message = "Network error: boom")
{
    return ClientErrorReport(uuid(eventID), ClientErrorType::network, "http_500", std::move(message), std::move(details),
                             status, std::move(path), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, appSession, std::nullopt, date());
}

TEST(ProductionErrorReporterIntakeTest, OwnerlessReportsAreCompletedFilteredAndKept)
{
    ReporterHarness harness; // nobody signed in: nothing is sent
    const auto reporter = harness.make();
    blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000001", 401), std::nullopt));
    blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000002", 500, "/api/telemetry/errors")));
    blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000003", 500, "/api/telemetry/session-events")));
    blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000004", std::nullopt, std::nullopt,
                                          std::nullopt, std::nullopt, "CancellationError()")));
    blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000005", 500, "/api/movies", std::nullopt,
                                          sessionS)));

    const auto queue = ReporterHarness::queued(*reporter);
    ASSERT_EQ(queue.size(), 1u);
    const QueuedClientErrorReport& entry = queue.front();
    EXPECT_EQ(entry.ownerUserID, std::nullopt);
    EXPECT_EQ(entry.authSessionGeneration, std::nullopt);
    EXPECT_EQ(entry.report.anonymous(), true);
    EXPECT_EQ(entry.report.userID(), std::nullopt);
    EXPECT_EQ(entry.report.appVersion(), "9.9");
    EXPECT_EQ(entry.report.platform(), "macos");
    EXPECT_EQ(entry.report.deviceLabel(), "PC");
    EXPECT_EQ(entry.report.appSessionID(), sessionS) << "an ownerless report keeps its own app session";
    // Written before `report` returned, in the stored form: an ownerless entry is {"report":…}.
    EXPECT_EQ(harness.storedQueue().rfind(R"([{"report":{"anonymous":true,)", 0), 0u) << harness.storedQueue();
}

TEST(ProductionErrorReporterIntakeTest, RepeatsWithinTheWindowAreDropped)
{
    struct Case {
        double gap;
        std::size_t queued;
    };
    for (const Case item : {Case{9.5, 1}, Case{10.0, 1}, Case{10.5, 2}}) {
        ReporterHarness harness;
        const auto reporter = harness.make();
        blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000001"), std::nullopt));
        harness.setNow(item.gap);
        // Another event id and other words before the marker: still the same failure.
        blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000002", 500, "/api/movies", std::nullopt,
                                              std::nullopt, "Loading: Network error: boom"),
                                      std::nullopt));
        EXPECT_EQ(ReporterHarness::queued(*reporter).size(), item.queued) << item.gap;
    }
}

TEST(ProductionErrorReporterIntakeTest, OwnedReportsTakeTheOwnersSessionAndCorrelation)
{
    ReporterHarness harness;
    harness.signIn(userU, " g1 ");
    harness.setCorrelation(SessionTelemetryCorrelationContext(userU, "g1\n", sessionS, 1234));
    const auto reporter = harness.make();

    // The owner comes from the correlation snapshot; the send fails with 503 and is kept.
    blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000001")));
    // Another app session loses app session and offset.
    blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000002", 502, "/api/a", std::nullopt,
                                          uuid("eeeeeeee-eeee-4eee-8eee-eeeeeeeeeeee")),
                                  userU));
    // Dropped: another user's report; a captured correlation of another auth session.
    blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000003", 503), userV));
    harness.setCorrelation(SessionTelemetryCorrelationContext(userU, "g0", sessionS, 1));
    blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000004", 504), userU));

    const auto queue = ReporterHarness::queued(*reporter);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].ownerUserID, userU);
    EXPECT_EQ(queue[0].authSessionGeneration, "g1");
    EXPECT_EQ(queue[0].report.userID(), userU);
    EXPECT_EQ(queue[0].report.anonymous(), std::nullopt);
    EXPECT_EQ(queue[0].report.appSessionID(), sessionS);
    EXPECT_EQ(queue[0].report.monotonicOffsetMilliseconds(), 1234);
    EXPECT_EQ(queue[1].report.appSessionID(), std::nullopt);
    EXPECT_EQ(queue[1].report.monotonicOffsetMilliseconds(), std::nullopt);
    // Each retry task records its delay when it starts, so a later retry may record first.
    EXPECT_TRUE(ReporterHarness::eventually(*reporter, [&](const auto&) {
        const std::vector<double> sleeps = harness.sleeps();
        return std::find(sleeps.begin(), sleeps.end(), 1.0) != sleeps.end();
    })) << "the 503 scheduled the first retry";

    // An authentication failure is kept for its owner.
    harness.setCorrelation(std::nullopt);
    blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000005", 401), userU));
    EXPECT_EQ(ReporterHarness::queued(*reporter).size(), 3u);
}

TEST(ProductionErrorReporterIntakeTest, ReportsOfOneOperationShareOneEntry)
{
    ReporterHarness harness;
    harness.signIn(userU, "g1");
    harness.setCorrelation(SessionTelemetryCorrelationContext(userU, "g1", sessionS, 5));
    const auto reporter = harness.make();
    const ClientErrorReport::Details operation{{"operationID", "CCCCCCCC-CCCC-4CCC-8CCC-CCCCCCCCCCCC"}};
    blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000001", 500, "/a", operation), userU));
    harness.setNow(100); // far outside the duplicate window
    blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000002", 404, "/b", operation), userU));
    // The same operation in another app session is another entry.
    blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000003", 500, "/a", operation,
                                          uuid("eeeeeeee-eeee-4eee-8eee-eeeeeeeeeeee")),
                                  userU));

    const auto queue = ReporterHarness::queued(*reporter);
    ASSERT_EQ(queue.size(), 2u);
    const std::string id = boost::uuids::to_string(queue[0].report.eventID());
    EXPECT_EQ(id[14], '8');
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);
    EXPECT_EQ(queue[0].operationID, uuid("cccccccc-cccc-4ccc-8ccc-cccccccccccc"));
    EXPECT_NE(queue[0].report.eventID(), queue[1].report.eventID());
    // An owned operation entry is stored with all four keys.
    const std::string stored = harness.storedQueue();
    for (const char* key : {"\"authSessionGeneration\":\"g1\"", "\"operationID\":\"CCCCCCCC", "\"ownerUserID\":\"AAAAAAAA",
                            "\"report\":{"}) {
        EXPECT_NE(stored.find(key), std::string::npos) << key;
    }
}

TEST(ProductionErrorReporterIntakeTest, TheBoundEvictsTheOldestWhoeverOwnsIt)
{
    ReporterHarness harness;
    std::string stored = "[";
    for (int i = 0; i < 100; ++i) {
        char id[37];
        std::snprintf(id, sizeof id, "20000000-0000-4000-8000-%012d", i);
        stored += (i ? "," : "") + std::string(R"({"ownerUserID":"DDDDDDDD-DDDD-4DDD-8DDD-DDDDDDDDDDDD",)") +
                  R"("authSessionGeneration":"gv","report":)" + storedReport(id, "v" + std::to_string(i)) + "}";
    }
    harness.storeQueue(stored + "]");
    harness.signIn(userU, "g1");
    const auto reporter = harness.make();
    ASSERT_EQ(ReporterHarness::queued(*reporter).size(), 100u);
    blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000001"), userU));

    const auto queue = ReporterHarness::queued(*reporter);
    ASSERT_EQ(queue.size(), 100u);
    EXPECT_EQ(queue.front().report.message(), "v1");
    EXPECT_EQ(queue.back().ownerUserID, userU);
    EXPECT_EQ(queue.front().ownerUserID, userV) << "another user's entries are left queued";
}

TEST(ProductionErrorReporterIntakeTest, StoredQueuesAreReadAndRepaired)
{
    const std::string good = R"({"report":)" + storedReport("30000000-0000-4000-8000-000000000001", "good") + "}";
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::vector<std::string> messages;
        bool rewritten;
        bool removed;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt, {}, false, false},
        {"current layout, nothing to change", "[" + good + "]", {"good"}, false, false},
        {"older layout", "[" + storedReport("30000000-0000-4000-8000-000000000002", "old") + "]", {"old"}, true, false},
        {"neither layout", R"({"not":"a list"})", {}, false, true},
        {"one unreadable entry costs only itself",
         "[" + good + R"(,{"report":{"eventID":"30000000-0000-4000-8000-000000000003","type":"network",)" +
             R"("occurredAt":"2025-03-01T17:04:05.5Z"}},{"ownerUserID":null},)" +
             R"({"ownerUserID":"AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA","authSessionGeneration":"  ","report":)" +
             storedReport("30000000-0000-4000-8000-000000000004", "blank generation") + "}]",
         {"good"}, true, false},
    };
    for (const Case& item : cases) {
        ReporterHarness harness;
        if (item.stored) {
            harness.storeQueue(*item.stored);
        }
        const std::size_t writesBefore = harness.defaults->writeCount();
        const auto reporter = harness.make();
        std::vector<std::string> messages;
        for (const auto& entry : ReporterHarness::queued(*reporter)) {
            messages.push_back(entry.report.message().value_or(""));
            EXPECT_EQ(entry.report.anonymous(), true) << item.name;
        }
        EXPECT_EQ(messages, item.messages) << item.name;
        // The operation event id list is always written; the queue only when it changed.
        EXPECT_EQ(harness.defaults->writeCount() - writesBefore, 1u + (item.rewritten || item.removed ? 1 : 0)) << item.name;
        EXPECT_EQ(harness.defaults->data(harness.queueKey).has_value(), !item.removed && item.stored.has_value())
            << item.name;
        if (item.rewritten) {
            EXPECT_EQ(harness.storedQueue().rfind(R"([{"report":)", 0), 0u) << item.name;
        }
        EXPECT_EQ(harness.defaults->string(harness.queueKey + ".operationEventIDs"), std::nullopt);
        EXPECT_EQ(std::string(harness.defaults->data(harness.queueKey + ".operationEventIDs")->view()), "[]");
    }
}

// Lists the defaults fail to read (an I/O error) are not taken as empty: the reporter keeps its
// queue in memory and never writes over what is stored, which the next start reads.
TEST(ProductionErrorReporterIntakeTest, StoredListsThatCannotBeReadAreLeftAsTheyAre)
{
    ReporterHarness harness;
    const std::string queue = R"([{"report":)" + storedReport("30000000-0000-4000-8000-000000000001", "stored") + "}]";
    const std::string idsKey = harness.queueKey + ".operationEventIDs";
    const std::string ids = R"(["30000000-0000-4000-8000-000000000009"])";
    harness.storeQueue(queue);
    harness.defaults->setData(idsKey, VantrelNetwork::Data(ids));
    harness.defaults->setFailsReads(true);
    const auto reporter = harness.make();
    blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000001"), std::nullopt));
    const auto queued = ReporterHarness::queued(*reporter);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued.front().report.message(), "Network error: boom");

    harness.defaults->setFailsReads(false);
    EXPECT_EQ(harness.storedQueue(), queue);
    EXPECT_EQ(std::string(harness.defaults->data(idsKey)->view()), ids);
    const auto next = harness.make();
    ASSERT_EQ(ReporterHarness::queued(*next).size(), 1u);
    EXPECT_EQ(ReporterHarness::queued(*next).front().report.message(), "stored");
}

TEST(ProductionErrorReporterIntakeTest, StaleEntriesOfTheOwnerAreDiscardedAtIntake)
{
    ReporterHarness harness;
    const auto entry = [](const char* owner, const char* generation, const char* id, const char* message) {
        std::string head = "{";
        if (owner) {
            head += R"("ownerUserID":")" + std::string(owner) + R"(","authSessionGeneration":")" + generation + R"(",)";
        }
        return head + R"("report":)" + storedReport(id, message) + "}";
    };
    harness.storeQueue("[" + entry("AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA", "h", "40000000-0000-4000-8000-000000000001", "u-old") +
                       "," + entry("AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA", "g", "40000000-0000-4000-8000-000000000002", "u-current") +
                       "," + entry("DDDDDDDD-DDDD-4DDD-8DDD-DDDDDDDDDDDD", "h", "40000000-0000-4000-8000-000000000003", "v-other") +
                       "," + entry(nullptr, nullptr, "40000000-0000-4000-8000-000000000004", "nobody") + "]");
    harness.signIn(userU, "g");
    const auto reporter = harness.make();
    blockingWait(reporter->report(failure("10000000-0000-4000-8000-000000000001"), userU));
    std::vector<std::string> messages;
    for (const auto& queued : ReporterHarness::queued(*reporter)) {
        messages.push_back(queued.report.message().value_or(""));
    }
    EXPECT_EQ(messages, (std::vector<std::string>{"u-current", "v-other", "nobody", "Network error: boom"}));
}

TEST(ProductionErrorReporterIntakeTest, SubmitReturnsAtOnceAndTheReportArrives)
{
    ReporterHarness harness;
    const auto reporter = harness.make();
    reporter->submit(failure("10000000-0000-4000-8000-000000000001"));
    EXPECT_TRUE(ReporterHarness::eventually(*reporter, [](const auto& queue) { return queue.size() == 1; }));
}

} // namespace ProductionErrorReporterIntakeTests
} // namespace Vantrel
