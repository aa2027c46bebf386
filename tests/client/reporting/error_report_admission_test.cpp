#include "client/reporting/ErrorReportAdmission.h"
#include "reporting_test_support.h"

#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using namespace ReportingTesting;
using Admission = ErrorReportAdmission;

ClientErrorReport withFields(std::optional<std::string> code, std::optional<std::string> message,
                             std::optional<std::string> path = std::nullopt, std::optional<std::int64_t> status = std::nullopt,
                             ClientErrorType type = ClientErrorType::network,
                             std::optional<ClientErrorReport::Details> details = std::nullopt,
                             std::optional<boost::uuids::uuid> appSession = std::nullopt,
                             const std::string& eventID = "11111111-1111-4111-8111-111111111111")
{
    return ClientErrorReport(uuid(eventID), type, std::move(code), std::move(message), std::move(details), status,
                             std::move(path), std::nullopt, std::nullopt, std::nullopt, std::nullopt, true, appSession,
                             std::nullopt, date());
}

TEST(ErrorReportAdmissionTest, OperationReportsShareAVersion8EventID)
{
    const boost::uuids::uuid owner = uuid("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
    const boost::uuids::uuid session = uuid("bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb");
    const ClientErrorReport::Details operation{{"operationID", "CCCCCCCC-CCCC-4CCC-8CCC-CCCCCCCCCCCC"}};
    const auto entry = [&](std::optional<boost::uuids::uuid> who, std::optional<std::string> generation,
                           std::optional<boost::uuids::uuid> appSession, const std::string& message, const std::string& id) {
        return QueuedClientErrorReport{
            who, std::move(generation),
            withFields(std::nullopt, message, std::nullopt, std::nullopt, ClientErrorType::network, operation, appSession, id),
            std::nullopt};
    };
    const auto first = Admission::canonicalized(entry(owner, "g1", session, "one", "11111111-1111-4111-8111-111111111111"));
    const auto second = Admission::canonicalized(entry(owner, "g1", session, "two", "22222222-2222-4222-8222-222222222222"));
    EXPECT_EQ(first.report.eventID(), second.report.eventID());
    EXPECT_EQ(first.operationID, uuid("cccccccc-cccc-4ccc-8ccc-cccccccccccc"));
    EXPECT_EQ(first.report.userID(), owner);
    const std::string text = boost::uuids::to_string(first.report.eventID());
    EXPECT_EQ(text[14], '8');
    EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;

    for (const auto& other : {entry(uuid("dddddddd-dddd-4ddd-8ddd-dddddddddddd"), "g1", session, "x", "11111111-1111-4111-8111-111111111111"),
                              entry(owner, "g2", session, "x", "11111111-1111-4111-8111-111111111111"),
                              entry(owner, "g1", std::nullopt, "x", "11111111-1111-4111-8111-111111111111"),
                              entry(std::nullopt, std::nullopt, session, "x", "11111111-1111-4111-8111-111111111111")}) {
        EXPECT_NE(Admission::canonicalized(other).report.eventID(), first.report.eventID());
    }
    // Without an operation id (or with one that is no UUID) the entry comes back unchanged.
    const QueuedClientErrorReport plain{owner, "g1", withFields(std::nullopt, "x"), std::nullopt};
    EXPECT_EQ(Admission::canonicalized(plain), plain);
    const QueuedClientErrorReport notUUID{owner, "g1",
                                          withFields(std::nullopt, "x", std::nullopt, std::nullopt, ClientErrorType::network,
                                                     ClientErrorReport::Details{{"operationID", "nope"}}),
                                          std::nullopt};
    EXPECT_EQ(Admission::canonicalized(notUUID), notUUID);
}

TEST(ErrorReportAdmissionTest, Cancellations)
{
    struct Case {
        std::optional<std::string> code;
        std::optional<std::string> message;
        bool cancellation;
    };
    const Case cases[] = {
        {" -999 ", std::nullopt, true},
        {"NSURLErrorCancelled", "x", true},
        {std::nullopt, "Cancelled", true},
        {std::nullopt, "CANCELED", true},
        {std::nullopt, "the request was cancelled by the server", false},
        {"x", "NSURLErrorDomain failed, code = -999", true},
        {std::nullopt, "nsurlerrordomain error -999", true},
        {std::nullopt, "NSURLErrorDomain code -998", false},
        {std::nullopt, "Operation Cancelled", true},
        {std::nullopt, "CancellationError()", true},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(Admission::representsCancellation(withFields(item.code, item.message)), item.cancellation)
            << item.code.value_or("-") << " / " << item.message.value_or("-");
    }
}

TEST(ErrorReportAdmissionTest, TelemetrySubmissionsAndAuthenticationFailures)
{
    struct PathCase {
        std::optional<std::string> path;
        bool telemetry;
    };
    const PathCase paths[] = {
        {"https://h.example/api/telemetry/errors?x=1", true},
        {"/API/TELEMETRY/SESSION-EVENTS/", true},
        {"api/telemetry/errors?x", true},
        {"api/telemetry/errorsX", false},
        {"/api/telemetry", false},
        {"  ", false},
        {std::nullopt, false},
    };
    for (const PathCase& item : paths) {
        EXPECT_EQ(Admission::representsTelemetrySubmission(withFields(std::nullopt, "x", item.path)), item.telemetry)
            << item.path.value_or("-");
    }

    const ClientErrorReport authFailures[] = {
        withFields(std::nullopt, "x", std::nullopt, 401),
        withFields(std::nullopt, "x", std::nullopt, std::nullopt, ClientErrorType::auth),
        withFields(" UNAUTHORIZED ", "x"),
        withFields(std::nullopt, "Missing Refresh Token"),
    };
    for (const ClientErrorReport& report : authFailures) {
        EXPECT_TRUE(Admission::representsAuthenticationFailure(report));
        EXPECT_FALSE(Admission::shouldQueue({std::nullopt, std::nullopt, report, std::nullopt}));
        EXPECT_TRUE(Admission::shouldQueue({uuid("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa"), "g", report, std::nullopt}));
    }
    EXPECT_FALSE(Admission::representsAuthenticationFailure(withFields("http_500", "boom", std::nullopt, 500)));
    EXPECT_FALSE(Admission::shouldQueue({uuid("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa"), "g",
                                         withFields(std::nullopt, "x", "/api/telemetry/errors"), std::nullopt}));
}

TEST(ErrorReportAdmissionTest, FingerprintsSignaturesAndBounds)
{
    EXPECT_EQ(Admission::normalizedFailureSignature("Loading A: Network error: x network error: Timed Out "), "timed out");
    EXPECT_EQ(Admission::normalizedFailureSignature("Loading B: network error: timed out"), "timed out");
    EXPECT_EQ(Admission::normalizedFailureSignature("  Plain Text "), "plain text");

    const QueuedClientErrorReport ownerless{std::nullopt, std::nullopt,
                                            withFields("http_503", "Network error: down", "/api/x", 503), std::nullopt};
    EXPECT_EQ(Admission::fingerprint(ownerless), "anonymous|no-auth-session|no-app-session|network|http_503|503|/api/x|down");

    std::map<std::string, VantrelNetwork::Date> recent{{"exact", date(0)}, {"old", date(-0.5)}, {"future", date(21)}};
    Admission::pruneRecentFingerprints(recent, date(10), 10);
    EXPECT_EQ(recent.size(), 1u);
    EXPECT_TRUE(recent.contains("exact"));

    const auto a = uuid("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
    const auto b = uuid("bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb");
    const auto c = uuid("cccccccc-cccc-4ccc-8ccc-cccccccccccc");
    EXPECT_EQ(Admission::boundedOperationEventIDs({a, b, a, c}, 2), (std::vector{a, c}));
    EXPECT_EQ(Admission::boundedOperationEventIDs({a, b, a, c}, 10), (std::vector{b, a, c}));
    EXPECT_TRUE(Admission::boundedOperationEventIDs({}, 3).empty());
}

} // namespace
} // namespace Vantrel
