/*
 * Checks how error reports are read, merged with the person they concern, summed into buckets and
 * shown in detail. An event may come flat or wrapped in an object with a user beside it; both end
 * as one event whose identity must come from the server. Unlike the content rows, an event without
 * a usable identifier fails rather than getting a made-up one. Free-form details keep their keys
 * and their nulls, so encoded text is compared where that difference matters.
 */
#include "client/domain/entities/analytics/AdminErrorAnalytics.h"

#include "analytics_test_support.h"

namespace AnalyticsTests::ErrorTests {

using namespace Vantrel;

AdminErrorEvent event(std::string_view json) { return admin().decode<AdminErrorEvent>(json); }
std::string quoted(int n) { return "\"" + idText(n) + "\""; }

TEST(AdminErrorEvent, FlatEventsReadEachFieldOnItsOwn)
{
    // A lone id fills errorID as well, and both are written back, which keeps the identity stable
    // when the event is read again.
    const auto onlyID = event(R"({"id":)" + quoted(1) + "}");
    EXPECT_EQ(onlyID.id, uuid(1));
    EXPECT_EQ(onlyID.errorID, uuid(1));
    EXPECT_EQ(encoded(onlyID), R"({"errorID":")" + AccountCoding::uuidText(uuid(1)) + R"(","id":")" +
                                   AccountCoding::uuidText(uuid(1)) + R"("})");

    // When both are present errorID becomes the identity, so the result is 2 and not 1. An
    // unreadable errorID gives way to id.
    EXPECT_EQ(event(R"({"errorID":)" + quoted(2) + R"(,"id":)" + quoted(1) + "}").id, uuid(2));
    EXPECT_EQ(event(R"({"error_id":)" + quoted(2) + R"(,"id":)" + quoted(1) + "}").id, uuid(2));
    EXPECT_EQ(event(R"({"errorID":"nope","id":)" + quoted(1) + "}").id, uuid(1));

    // Each field is judged alone: a null errorType gives way to type, errorMessage wins over
    // message, the status as text is dropped, and the unreadable createdAt leaves occurredAt
    // untouched.
    const auto fields = event(R"({"id":)" + quoted(1) +
                              R"(,"errorType":null,"type":"network","code":"E1","errorMessage":"m","message":"n",)"
                              R"("status_code":"500","userId":)" + quoted(3) +
                              R"(,"user":{"id":)" + quoted(4) + R"(,"email":"x@y"},"occurred_at":86400,"createdAt":"no"})");
    EXPECT_EQ(fields.errorType, "network");
    EXPECT_EQ(fields.errorCode, "E1");
    EXPECT_EQ(fields.errorMessage, "m");
    EXPECT_EQ(fields.statusCode, std::nullopt);
    EXPECT_EQ(fields.userID, std::nullopt) << "only \"userID\" names the person";
    EXPECT_EQ(fields.userEmail, std::nullopt) << "a flat event ignores a nested user";
    EXPECT_EQ(fields.occurredAt, seconds(86400));
    EXPECT_EQ(fields.createdAt, std::nullopt);

    // For free-form details null is a value in its own right. The optional is filled and holds
    // JSON null, which makes the event unequal to one that never had the member.
    const auto nullDetails = event(R"({"id":)" + quoted(1) + R"(,"details":null})");
    ASSERT_TRUE(nullDetails.details);
    EXPECT_TRUE(nullDetails.details->isNull());
    EXPECT_NE(nullDetails, onlyID);

    // The malformed errorID is not what gets reported. Once both names are exhausted the failure
    // is a missing key at id.
    const DecodingError missing = failure<AdminErrorEvent>(R"({"errorID":"nope","type":"x"})");
    EXPECT_EQ(missing.kind(), DecodingError::Kind::keyNotFound);
    EXPECT_EQ(missing.codingPath(), "id");
    EXPECT_EQ(missing.debugDescription(), "An analytics error event requires a stable server ID.");
    // The path counts from zero, so the empty second item is reported as items[1].id, and it
    // rejects the page.
    const DecodingError inPage = failure<AdminErrorEventsPage>(
        R"({"items":[{"id":)" + quoted(1) + R"(},{}],"metadata":{"page":1,"per":2,"total":2}})");
    EXPECT_EQ(inPage.codingPath(), "items[1].id");
}

TEST(AdminErrorEvent, WrappedEventsMergeTheirPerson)
{
    const std::string user = R"("user":{"id":)" + quoted(7) + R"(,"email":"u@x","display_name":"U"})";
    // The event's own values win and the user fills the gaps: with userID 8 inside and 7 outside,
    // 8 stays while the email is still taken over. A malformed user identifier discards the whole
    // person, email included, but does not fail the event. The last case shows that a wrapped
    // event may itself be wrapped.
    const struct {
        std::string json;
        std::optional<int> userID;
        std::optional<std::string> email;
        std::optional<std::string> name;
    } cases[] = {
        {R"({"event":{"id":)" + quoted(1) + "}," + user + "}", 7, "u@x", "U"},
        {R"({"event":{"id":)" + quoted(1) + R"(,"userEmail":"own@x"},)" + user + "}", 7, "own@x", "U"},
        {R"({"event":{"id":)" + quoted(1) + R"(,"userID":)" + quoted(8) + "}," + user + "}", 8, "u@x", "U"},
        {R"({"event":{"id":)" + quoted(1) + R"(},"user":{"id":"bad","email":"u@x"}})", std::nullopt, std::nullopt,
         std::nullopt},
        {R"({"event":{"id":)" + quoted(1) + R"(},"user":"u@x"})", std::nullopt, std::nullopt, std::nullopt},
        {R"({"event":{"event":{"id":)" + quoted(1) + "}," + user + "}}", 7, "u@x", "U"},
    };
    for (const auto& c : cases) {
        const auto merged = event(c.json);
        EXPECT_EQ(merged.id, uuid(1)) << c.json;
        EXPECT_EQ(merged.userID, c.userID ? std::optional(uuid(*c.userID)) : std::nullopt) << c.json;
        EXPECT_EQ(merged.userEmail, c.email) << c.json;
        EXPECT_EQ(merged.userDisplayName, c.name) << c.json;
    }
    (void)failure<AdminErrorEvent>(R"({"event":null,"id":)" + quoted(1) + "}");
    (void)failure<AdminErrorEvent>(R"({"event":{"type":"x"}})");

    // Merging with no person must hand back an equal event.
    const auto base = event(R"({"id":)" + quoted(1) + "}");
    EXPECT_EQ(base.merging(std::nullopt), base);
}

TEST(AdminErrorEvent, BuildingAndEncoding)
{
    // Only the two identifiers vary between these checks; the other fourteen arguments stay
    // absent, so the encoded text shows the identifiers alone.
    const auto built = [](std::optional<boost::uuids::uuid> id, std::optional<boost::uuids::uuid> errorID) {
        return AdminErrorEvent(id, errorID, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               std::nullopt, std::nullopt, std::nullopt);
    };
    // Direct construction prefers the given id, the reverse of decoding, where errorID comes
    // first. With neither, an identifier is made up, so two such events differ.
    EXPECT_EQ(built(uuid(1), uuid(2)).id, uuid(1));
    EXPECT_EQ(built(std::nullopt, uuid(2)).id, uuid(2));
    EXPECT_NE(built(std::nullopt, std::nullopt), built(std::nullopt, std::nullopt));
    EXPECT_EQ(encoded(built(uuid(1), std::nullopt)), R"({"id":")" + AccountCoding::uuidText(uuid(1)) + R"("})");
    // Read back, the error identifier becomes the identity.
    EXPECT_EQ(roundTrip(built(uuid(1), uuid(2))).id, uuid(2));

    // The event is read with id alone, so errorID is equal to it and the round trip keeps the
    // identity.
    const auto full = event(R"({"id":)" + quoted(1) + R"(,"type":"t","code":"c","message":"m","details":{"a_b":[1,"x"]},)"
                            R"("statusCode":404,"path":"/p","appVersion":"1","platform":"linux","deviceLabel":"d",)"
                            R"("occurredAt":1,"createdAt":2,"userID":)" + quoted(3) +
                            R"(,"userEmail":"e","userDisplayName":"n"})");
    EXPECT_EQ(roundTrip(full), full);
    EXPECT_NE(encoded(full).find(R"("details":{"a_b":[1,"x"]})"), std::string::npos) << "free-form keys stay as sent";
}

TEST(AdminErrorSummary, BucketsAreStrict)
{
    // One key is in snake case to show that it is converted before matching. The fragment leaves
    // byGroup out so that each use can add it or not.
    const std::string buckets = R"("byType":[{"key":"network","count":3}],"byCode":[],"by_status_code":[{"key":"500","count":2}])";
    const auto summary = admin().decode<AdminErrorSummary>(R"({"total":5,)" + buckets + "}");
    // Of the bucket lists byGroup alone may be missing or null. Both read as an empty list, and it
    // is then written as an empty list, not omitted.
    EXPECT_TRUE(summary.byGroup.empty());
    EXPECT_EQ(summary.byStatusCode, std::vector<AdminErrorBucket>{AdminErrorBucket("500", 2)});
    EXPECT_EQ(admin().decode<AdminErrorSummary>(R"({"total":5,"byGroup":null,)" + buckets + "}"), summary);
    EXPECT_EQ(roundTrip(summary), summary);
    EXPECT_NE(encoded(summary).find(R"("byGroup":[])"), std::string::npos);
    // In turn: a missing byType, a bucket key given as a number, and a bucket without a count. An
    // optional list is still strict about its contents once it is present.
    for (const std::string& json : {std::string(R"({"total":5,"byCode":[],"byStatusCode":[]})"),
                                   std::string(R"({"total":5,"byType":[],"byCode":[],"byStatusCode":[{"key":500,"count":2}]})"),
                                   R"({"total":5,"byGroup":[{"key":"k"}],)" + buckets + "}"}) {
        (void)failure<AdminErrorSummary>(json);
    }
}

TEST(AdminErrorDetail, ContextFallsBackInOrder)
{
    const std::string id = R"("id":)" + quoted(1);
    // The order is context, then the details beside the event, then the event's own: with 2
    // outside and "own" inside, 2 is used. An explicit null context counts as present and stops
    // the search.
    const struct {
        std::string json;
        std::optional<std::string> context; // as encoded
    } cases[] = {
        {"{" + id + R"(,"context":{"k":1},"details":2})", R"({"k":1})"},
        {"{" + id + R"(,"details":2})", "2"},
        {R"({"event":{)" + id + R"(,"details":"own"},"details":2})", "2"},
        {R"({"event":{)" + id + R"(,"details":"own"}})", R"("own")"},
        {"{" + id + R"(,"context":null,"details":2})", "null"},
        {"{" + id + "}", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto detail = admin().decode<AdminErrorDetail>(c.json);
        EXPECT_EQ(detail.error.id, uuid(1)) << c.json;
        // Comparing encoded text keeps a context of JSON null, written as "null", apart from no
        // context at all.
        EXPECT_EQ(detail.context ? std::optional(encoded(*detail.context)) : std::nullopt, c.context) << c.json;
    }
    // A person with an email but no identifier is accepted here, whereas a malformed identifier
    // would discard it.
    const auto withMetadata = admin().decode<AdminErrorDetail>(
        R"({"event":{)" + id + R"(},"user":{"email":"u@x"},"metadata":{"Raw_Key":true}})");
    EXPECT_EQ(withMetadata.error.userEmail, "u@x");
    // The capitals and underscore in the key survive, since metadata is free-form and not subject
    // to key conversion.
    EXPECT_EQ(encoded(*withMetadata.metadata), R"({"Raw_Key":true})");
    (void)failure<AdminErrorDetail>(R"({"event":null})");
    (void)failure<AdminErrorDetail>(R"({"context":{}})");
}

} // namespace AnalyticsTests::ErrorTests
