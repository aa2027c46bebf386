/*
 * Fixes the exact forms that error reporting sends and relies on: a report's JSON text, the
 * headers and body of the telemetry requests, the default reporter, the operation ID bound to a
 * scope, and the hashing and text helpers. Most checks compare whole strings or header maps, so a
 * changed key order, letter case or date format fails here. A report's owner travels in a header
 * beside the body, not through it. The last tests run the pattern helpers from several threads and
 * with hundreds of patterns.
 */
#include "client/telemetry/ClientErrorReport.h"
#include "client/reporting/ErrorReporting.h"
#include "client/telemetry/TelemetrySubmissionRequests.h"
#include "client/support/SHA256.h"
#include "client/text/TextPatterns.h"
#include "architecture/di/DependencyValues.h"
#include "architecture/runtime/Spawn.h"
#include "network/coding/CodingError.h"
#include "reporting_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel {
namespace {

using namespace ReportingTesting;
using VantrelNetwork::HTTPHeaders;

TEST(ClientErrorReportTest, RequiredFieldsAloneEncodeInKeyOrder)
{
    // Absent optional fields leave no key behind, not even a null. The UUID is written in upper
    // case although it was given in lower case.
    EXPECT_EQ(json(ClientErrorReport(uuid("0a1b2c3d-4e5f-4a6b-8c7d-8e9f0a1b2c3d"), ClientErrorType::network,
                                     std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt, date())),
              R"({"eventID":"0A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D","occurredAt":"2025-03-01T17:04:05Z","type":"network"})");
}

TEST(ClientErrorReportTest, EveryFieldEncodesSortedAndReadsBack)
{
    // The details are given as "b", "a" and written as "a", "b", so the sorting reaches into
    // nested objects too.
    const ClientErrorReport full(uuid("0a1b2c3d-4e5f-4a6b-8c7d-8e9f0a1b2c3d"), ClientErrorType::liveTV, "http_503",
                                 "boom", ClientErrorReport::Details{{"b", "2"}, {"a", "1"}}, 503, "/api/x", "1.2",
                                 "macos", "PC", uuid("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa"), false,
                                 uuid("bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb"), -5, date());
    // The constructor raises a negative offset to zero, so -5 reaches neither the JSON nor the
    // comparison after reading back.
    EXPECT_EQ(full.monotonicOffsetMilliseconds(), 0);
    const std::string text = json(full);
    EXPECT_EQ(text, R"({"anonymous":false,"appSessionID":"BBBBBBBB-BBBB-4BBB-8BBB-BBBBBBBBBBBB","appVersion":"1.2",)"
                    R"("code":"http_503","details":{"a":"1","b":"2"},"deviceLabel":"PC",)"
                    R"("eventID":"0A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D","message":"boom",)"
                    R"("monotonicOffsetMilliseconds":0,"occurredAt":"2025-03-01T17:04:05Z","path":"/api/x",)"
                    R"("platform":"macos","statusCode":503,"type":"live_tv","userID":"AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA"})");
    // The round trip needs dates with whole seconds, the only precision the text keeps.
    EXPECT_EQ(isoDecoder().decode<ClientErrorReport>(text), full);
    // Empty details are written as an object.
    const ClientErrorReport emptyDetails(full.eventID(), ClientErrorType::auth, std::nullopt, std::nullopt,
                                         ClientErrorReport::Details{}, std::nullopt, std::nullopt, std::nullopt,
                                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                         std::nullopt, date());
    // Empty details and absent details stay distinct: the first test shows that absent ones write
    // no key.
    EXPECT_NE(json(emptyDetails).find(R"("details":{})"), std::string::npos);
}

TEST(ClientErrorReportTest, ReadingRefusesBadRequiredFieldsAndToleratesNulls)
{
    // Only a decoding error counts as a refusal; any other exception leaves the lambda and fails
    // the test.
    const auto reads = [](const std::string& text) {
        try {
            (void)isoDecoder().decode<ClientErrorReport>(text);
            return true;
        } catch (const VantrelNetwork::DecodingError&) {
            return false;
        }
    };
    const std::string id = R"("eventID":"0A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D")";
    // A null for an optional field and an unknown key are both accepted, which lets the format
    // gain fields.
    EXPECT_TRUE(reads("{" + id + R"(,"type":"live_tv","occurredAt":"2025-03-01T17:04:05Z","code":null,"x":1})"));
    // The type is read by its raw value "live_tv"; the enumerator's own name is refused.
    EXPECT_FALSE(reads("{" + id + R"(,"type":"liveTV","occurredAt":"2025-03-01T17:04:05Z"})"));
    // Fractional seconds are refused, even though they are valid in ISO 8601.
    EXPECT_FALSE(reads("{" + id + R"(,"type":"auth","occurredAt":"2025-03-01T17:04:05.250Z"})"));
    EXPECT_FALSE(reads(R"({"type":"auth","occurredAt":"2025-03-01T17:04:05Z"})"));

    EXPECT_EQ(isoDecoder().decode<ClientErrorReportResponse>("{}"), (ClientErrorReportResponse{}));
    // The ID may be missing, as the line above shows, but one that is present must be a UUID.
    EXPECT_THROW((void)isoDecoder().decode<ClientErrorReportResponse>(R"({"id":"nope"})"), VantrelNetwork::DecodingError);
}

TEST(ClientErrorReportTest, EqualityCoversEveryField)
{
    const ClientErrorReport a = report("one");
    // Both reports have the same ID, as checked below, so the inequality that follows can only
    // come from comparing the other fields.
    EXPECT_EQ(a, report("one"));
    EXPECT_NE(a, report("two"));
    EXPECT_EQ(a.id(), report("two").id());
    EXPECT_EQ(fromRawValue<ClientErrorType>("live_tv"), ClientErrorType::liveTV);
    EXPECT_EQ(fromRawValue<ClientErrorType>("liveTV"), std::nullopt);
}

TEST(TelemetrySubmissionRequestTest, ErrorReportHeadersNameTheOwnerOnly)
{
    // Without an owner the header is left out altogether, not sent empty.
    const ReportClientErrorRequest ownerless(report("x"), std::nullopt);
    EXPECT_EQ(ownerless.headers(), HTTPHeaders::defaultJSON());
    EXPECT_EQ(ownerless.path(), "/api/telemetry/errors");
    EXPECT_EQ(ownerless.method(), VantrelNetwork::HTTPMethod::post);
    EXPECT_TRUE(ownerless.allowsAutomaticReplay());

    const ReportClientErrorRequest owned(report("x"), uuid("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa"));
    HTTPHeaders expected = HTTPHeaders::defaultJSON();
    // The header carries the UUID in upper case, as the JSON does.
    expected.emplace("X-Vantrel-Expected-User-ID", "AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA");
    EXPECT_EQ(owned.headers(), expected);

    // The body is the report's JSON form, nothing around it.
    const VantrelNetwork::URLRequest request = owned.asURLRequest(VantrelNetwork::URL("https://example.invalid"));
    ASSERT_TRUE(request.httpBody().has_value());
    // The body equals that of a plain report with no trace of the owner given above.
    EXPECT_EQ(std::string(request.httpBody()->view()), json(report("x")));
}

TEST(TelemetrySubmissionRequestTest, SessionEventsCarryTheTrimmedCutAppVersion)
{
    const boost::uuids::uuid owner = uuid("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
    // Only the version varies; the list of events stays empty because the headers do not depend on
    // it.
    const auto batch = [](std::optional<std::string> version) {
        return ClientSessionTelemetryBatch(
            ClientSessionTelemetryBatch::currentSchemaVersion,
            ClientSessionTelemetryAppSession(uuid("bbbbbbbb-bbbb-4bbb-8bbb-bbbbbbbbbbbb"), date(), std::move(version)), {});
    };
    // 70 characters, each an "e" with a combining accent (two code points, one character).
    std::string accented;
    // Each round adds three bytes, one for the letter and two for the accent, so the text has 210
    // bytes and 140 code points but 70 characters.
    for (int i = 0; i < 70; ++i) {
        accented += "e\xCC\x81";
    }
    struct Case {
        std::optional<ClientSessionTelemetryBatch> body;
        std::optional<std::string> expected;
    };
    // Space inside a version is kept and space around it is trimmed. A blank version, a missing
    // one and a missing body all give no version header. The long one is cut to 64 characters,
    // which is 192 bytes; a cut by bytes or code points would give a shorter text. Trimming comes
    // first, or the leading space would use up one of the 64.
    const Case cases[] = {
        {batch("  1.2 (3)\n"), "1.2 (3)"},
        {batch(" \n\t "), std::nullopt},
        {batch(std::nullopt), std::nullopt},
        {std::nullopt, std::nullopt},
        {batch(" " + accented + " "), accented.substr(0, 64 * 3)},
    };
    for (const Case& item : cases) {
        const ReportSessionTelemetryEventsRequest request(item.body, owner);
        HTTPHeaders expected = HTTPHeaders::defaultJSON();
        // The owner's header is expected in every case, even when there is no body.
        expected.emplace("X-Vantrel-Expected-User-ID", "AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA");
        if (item.expected) {
            expected.emplace("X-App-Version", *item.expected);
        }
        EXPECT_EQ(request.headers(), expected);
        EXPECT_EQ(request.path(), "/api/telemetry/session-events");
    }
}

TEST(ErrorReportingTest, NoopIsTheDefaultAndDefaultsForwardWithoutTheOwner)
{
    Architecture::DependencyValues values;
    const std::shared_ptr<ErrorReporting> fallback = errorReporter(values);
    ASSERT_NE(std::dynamic_pointer_cast<NoopErrorReporter>(fallback), nullptr);
    EXPECT_EQ(fallback, errorReporter(values)) << "one instance, made once";
    // Submitting and flushing must both finish on the default reporter, so callers need no check
    // for whether one is installed.
    fallback->submit(report("x"));
    Architecture::blockingWait(fallback->flush());

    // Implements only the report call without an owner, to show that the base class forwards the
    // other one to it. The using declaration is needed because the override hides the base's
    // overload with an owner, and the call below would not compile.
    struct Recording final : ErrorReporting {
        std::atomic<int> reports{0};
        Architecture::Task<void> report(ClientErrorReport) override
        {
            ++reports;
            co_return;
        }
        using ErrorReporting::report;
        Architecture::Task<void> flush() override { co_return; }
    };
    const auto recording = std::make_shared<Recording>();
    // The owner given here is dropped on the way; the count of one shows that the report itself
    // arrived exactly once.
    Architecture::blockingWait(recording->report(report("x"), uuid("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa")));
    EXPECT_EQ(recording->reports.load(), 1);
}

TEST(ErrorReportingTest, OperationIDIsBoundForTheScopeAndItsTasks)
{
    const boost::uuids::uuid id = uuid("cccccccc-cccc-4ccc-8ccc-cccccccccccc");
    EXPECT_EQ(ClientErrorOperation::currentID(), std::nullopt);
    const auto seen = Architecture::blockingWait(ClientErrorOperation::withID(
        id, []() -> Architecture::Task<std::optional<boost::uuids::uuid>> {
            // A spawned task must inherit the ID from the scope that started it. The lambda
            // captures nothing on purpose: its closure is destroyed at the end of this statement
            // while the child may still be running, so a capture could dangle.
            auto child = Architecture::spawn([]() -> Architecture::Task<std::optional<boost::uuids::uuid>> {
                co_return ClientErrorOperation::currentID();
            }());
            co_return co_await child.value();
        }()));
    EXPECT_EQ(seen, id);
    // The synchronous form binds the ID for the length of the call and hands back the callable's
    // result.
    EXPECT_EQ(ClientErrorOperation::withIDSync(id, [] { return ClientErrorOperation::currentID(); }), id);
    // Both bindings have ended by now, and neither may leave its ID behind on this thread.
    EXPECT_EQ(ClientErrorOperation::currentID(), std::nullopt);
}

TEST(ClientSupportTest, Sha256AndCharacterCounts)
{
    // The digest is in lower-case hexadecimal, and empty input is valid.
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::string prefixed;
    appendLengthPrefixed(prefixed, "ab");
    // The length is written as eight bytes, highest first, before the text. The explicit 10 is
    // needed because a plain literal would end at its first zero byte. The literal is split
    // because "\x02ab" would be read as one long hexadecimal escape.
    EXPECT_EQ(prefixed, std::string("\0\0\0\0\0\0\0\x02" "ab", 10));

    const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // one character
    // Three emoji joined by two joiners take 18 bytes but count as one character, so with "a" and
    // "b" the total is 3.
    EXPECT_EQ(TextPatterns::characterCount(family + "ab"), 3u);
    // A prefix never ends inside a joined character: two characters are the whole emoji and the
    // "a".
    EXPECT_EQ(TextPatterns::characterPrefix(family + "ab", 2), family + "a");
    EXPECT_EQ(TextPatterns::characterPrefix("abc", 0), "");
    EXPECT_EQ(TextPatterns::replacingMatches("a1b22", "(\\d+)", "<$1>"), "a<1>b<22>");
    // A pattern that does not compile leaves the text as it was instead of throwing; a search with
    // such a pattern finds nothing.
    EXPECT_EQ(TextPatterns::replacingMatches("keep", "(", "x"), "keep");
    EXPECT_EQ(TextPatterns::firstMatch("x", "("), std::nullopt);
}

// Patterns are compiled once and shared: threads matching the same patterns at once each get
// their own result, a pattern that does not compile keeps failing, and patterns past the table's
// room (built from data) still match.
TEST(ClientSupportTest, PatternsSharedAcrossThreadsGiveEachCallItsOwnResult)
{
    struct Case {
        std::string text;
        std::string pattern;
        std::string replacement;
        std::string expected;
    };
    // The broken pattern is among the cases so that its failure is also looked up by several
    // threads at once.
    const std::vector<Case> cases{
        {"a1b22", "(\\d+)", "<$1>", "a<1>b<22>"},
        {"Bearer abc.def", "(?i)bearer\\s+[a-z0-9._~+/=-]+", "Bearer [REDACTED]", "Bearer [REDACTED]"},
        {"keep", "(", "x", "keep"},
        {"x@example.test y", "[a-z]+@[a-z.]+", "[MAIL]", "[MAIL] y"},
    };
    // The threads only count mismatches, and the single check comes after the join, when no thread
    // can still add to it.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread) {
        // The thread number is captured by value because the loop changes it while earlier threads
        // run. The rest is captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 200; ++round) {
                // The offset starts neighbouring threads on different cases: threads 0 to 3 begin
                // with cases 0 to 3, and threads 4 to 7 repeat them, so each pattern is first used
                // by two threads.
                const Case& item = cases[static_cast<std::size_t>(round + thread) % cases.size()];
                if (TextPatterns::replacingMatches(item.text, item.pattern, item.replacement) != item.expected) {
                    ++wrong;
                }
                // The text changes each round while the pattern stays the same, so a result that
                // leaked from another thread's call would show up as the wrong number.
                const std::string number = std::to_string(round);
                // The whole match comes first and then the group: round 7 expects "x7" and "7".
                const std::vector<std::optional<std::string>> groups{"x" + number, number};
                if (TextPatterns::firstMatch("x" + number, "x(\\d+)") != groups) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);

    // Each round uses a new pattern, 600 in all. "$0" stands for the whole match, so "<w0z>"
    // becomes "<w0zw0z>".
    for (int n = 0; n < 600; ++n) {
        const std::string word = "w" + std::to_string(n) + "z";
        ASSERT_EQ(TextPatterns::replacingMatches("<" + word + ">", word, "$0$0"), "<" + word + word + ">") << n;
    }
    // Repeats an early pattern and the broken one, since both must behave as before after so many
    // others.
    EXPECT_EQ(TextPatterns::replacingMatches("a1b22", "(\\d+)", "<$1>"), "a<1>b<22>");
    EXPECT_EQ(TextPatterns::firstMatch("x", "("), std::nullopt);
}

} // namespace
} // namespace Vantrel
