/*
 * Checks how admin activity values are read from JSON and written back, from single fields up to a
 * whole feed. Most cases pass a small JSON text through `item` or `admin().decode` and compare the
 * result with values built by `uuid`, `idText` and `seconds`. Two attitudes to bad input are kept
 * apart: an item is lenient, so a badly typed field reads as absent or unknown, while the
 * overview, the feed's frame and its error groups are strict, so a fault there must fail the whole
 * decode. Round trips then show that what was decoded survives encoding.
 */
#include "client/domain/entities/analytics/AdminActivity.h"

#include "analytics_test_support.h"

namespace AnalyticsTests::ActivityTests {

using namespace Vantrel;

// The decoder is a parameter so that a case can be read with `plain()`, which leaves keys
// unconverted, or with a decoder that matches names in snake case. Cases that pass none depend on
// the key conversion of `admin()`.
AdminActivityItem item(std::string_view json, const JSONDecoder& decoder = admin())
{
    return decoder.decode<AdminActivityItem>(json);
}

// Adds the quotes and escapes nothing, so it suits identifier texts but would give broken JSON for
// text that holds a quote or a backslash.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

TEST(AdminAnalyticsOverview, IsStrict)
{
    // The eight counters come without braces or `lastActivityAt`, so that each case can close the
    // object in its own way. Two of them are written in snake case, so a correct result also needs
    // key conversion.
    const std::string counters = R"("totalUsers":5,"activeUsers24h":2,"active_users7d":3,"totalMovieProgress":10,)"
                                 R"("total_show_progress":11,"totalErrors":91,"totalMoviesWithProgress":4,)"
                                 R"("totalEpisodesWithProgress":6)";
    const auto overview = admin().decode<AdminAnalyticsOverview>("{" + counters + R"(,"lastActivityAt":86400})");
    // The eight counts all differ, so two counters read into each other's place would break the
    // equality.
    EXPECT_EQ(overview, AdminAnalyticsOverview(5, 2, 3, 10, 11, 91, 4, 6, seconds(86400)));
    EXPECT_EQ(roundTrip(overview), overview);
    EXPECT_EQ(admin().decode<AdminAnalyticsOverview>("{" + counters + R"(,"lastActivityAt":null})").lastActivityAt,
              std::nullopt);
    std::string textCount = counters;
    // `91` occurs once in the text, so the replacement turns just `totalErrors` into a quoted
    // number. A counter has to be a JSON number, although some item fields do take such text.
    textCount.replace(textCount.find("91"), 2, "\"91\"");
    // Three faults that must each fail the decode: a count given as text, a date that can't be
    // read, and missing counters. A null date is accepted above, but an unreadable one is not
    // treated as null.
    for (const std::string& json : {"{" + textCount + "}", "{" + counters + R"(,"lastActivityAt":"soon"})",
                                   std::string(R"({"totalUsers":5})")}) {
        (void)failure<AdminAnalyticsOverview>(json);
    }
}

TEST(AdminActivityType, UnknownTextsAndValuesGiveUnknown)
{
    // Each `type` is raw JSON with its own quotes, so the table can also hold a number, a boolean,
    // null and an object. Texts match exactly: `live_tv_watch` is known, while the same words in
    // capitals or with hyphens are not. An unsuitable value gives `unknown` and leaves the rest of
    // the item readable.
    const struct {
        const char* type;
        AdminActivityType expected;
    } cases[] = {
        {R"("live_tv_watch")", AdminActivityType::liveTVWatch},
        {R"("episode_download")", AdminActivityType::episodeDownload},
        {R"("LIVE_TV_WATCH")", AdminActivityType::unknown},
        {R"("live-tv-watch")", AdminActivityType::unknown},
        {R"("")", AdminActivityType::unknown},
        {R"("unknown")", AdminActivityType::unknown},
        {"3", AdminActivityType::unknown},
        {"true", AdminActivityType::unknown},
        {"null", AdminActivityType::unknown},
        {"{}", AdminActivityType::unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(item(std::string(R"({"type":)") + c.type + "}").type, c.expected) << c.type;
    }
    // Fixes the number of cases that `allCases` reports, so adding or removing an activity type
    // fails here until the count is changed too.
    EXPECT_EQ(RawValueCoding::allCases<AdminActivityType>().size(), 7u);

    // The filter is looked up by its raw text `live_tv`, not by the enumerator's name `liveTV`.
    // Unlike the activity type it has no fallback case: an unmatched name gives no value, and
    // decoding an unlisted text or a number fails.
    EXPECT_EQ(RawValueCoding::caseNamed<AdminAnalyticsActivityFilter>("live_tv"), AdminAnalyticsActivityFilter::liveTV);
    EXPECT_EQ(RawValueCoding::caseNamed<AdminAnalyticsActivityFilter>("liveTV"), std::nullopt);
    EXPECT_EQ(RawValueCoding::caseNamed<AdminAnalyticsActivityFilter>("LIVE_TV"), std::nullopt);
    EXPECT_EQ(admin().decode<AdminAnalyticsActivityFilter>(std::string_view(R"("download")")),
              AdminAnalyticsActivityFilter::download);
    (void)failure<AdminAnalyticsActivityFilter>(R"("downloads")");
    (void)failure<AdminAnalyticsActivityFilter>("1");
}

// Which reader each field uses: the plain ones take JSON values of their type only, the
// `decodeInt` ones also text and fractions, the alias lists their later keys.
TEST(AdminActivityItem, EachFieldReadsByItsOwnRule)
{
    // Where two readable keys compete in the cases below, `good` is the identifier that must win
    // and `other` the one that must lose.
    const std::string good = quoted(idText(1));
    const std::string other = quoted(idText(2));
    using Field = std::function<bool(const AdminActivityItem&)>;
    // `members` is the inside of an object and `check` tests the fields concerned. An unreadable
    // value under the first key, such as `"userID":"x"`, sends the reader on to the next alias.
    // `user_id` and `userId` both convert to `userId`, so the one written first wins, whereas
    // `userID` is a separate key that is tried earlier. `runtimeMinute` refuses `"120"` and 120.5,
    // while `watchedPercentage` takes `"75"` and cuts 75.9 to 75.
    const struct {
        std::string members;
        Field check;
    } cases[] = {
        {"\"userID\":\"x\",\"userId\":" + good, [](auto& i) { return i.userID == uuid(1); }},
        {"\"user_id\":" + good, [](auto& i) { return i.userID == uuid(1); }},
        // A key list's order decides, not the document's; of keys that convert alike the first written.
        {"\"userId\":" + other + ",\"userID\":" + good, [](auto& i) { return i.userID == uuid(1); }},
        {"\"user_id\":" + good + ",\"userId\":" + other, [](auto& i) { return i.userID == uuid(1); }},
        {"\"userID\":null,\"diagnostics\":null,\"userId\":" + good,
         [](auto& i) { return i.userID == uuid(1) && i.diagnostics && i.diagnostics->isEmpty(); }},
        {R"("userEmail":"")", [](auto& i) { return i.userEmail == ""; }},
        {R"("user_display_name":"Ann")", [](auto& i) { return i.userDisplayName == "Ann"; }},
        {R"("occurredAt":"1970-01-02T00:00:00Z")", [](auto& i) { return i.occurredAt == seconds(86400); }},
        {R"("occurredAt":"1970-01-02")", [](auto& i) { return !i.occurredAt; }},
        {"\"movieID\":\"x\",\"movie_id\":" + good, [](auto& i) { return i.movieID == uuid(1); }},
        {R"("movieTitle":7)", [](auto& i) { return !i.movieTitle; }},
        {R"("runtimeMinute":120)", [](auto& i) { return i.runtimeMinute == 120; }},
        {R"("runtimeMinute":"120")", [](auto& i) { return !i.runtimeMinute; }},
        {R"("runtimeMinute":120.5)", [](auto& i) { return !i.runtimeMinute; }},
        {R"("watchedPercentage":"75")", [](auto& i) { return i.watchedPercentage == 75; }},
        {R"("watched_percentage":75.9)", [](auto& i) { return i.watchedPercentage == 75; }},
        {R"("watchedPercentage":"75%")", [](auto& i) { return !i.watchedPercentage; }},
        {"\"showID\":3,\"showId\":" + good, [](auto& i) { return i.showID == uuid(1); }},
        {R"("show_title":"S")", [](auto& i) { return i.showTitle == "S"; }},
        {"\"episode_id\":" + good, [](auto& i) { return i.episodeID == uuid(1); }},
        {R"("seasonNumber":"2","episodeNumber":3)", [](auto& i) { return !i.seasonNumber && i.episodeNumber == 3; }},
        {R"("episodeTitle":"E")", [](auto& i) { return i.episodeTitle == "E"; }},
        {"\"channel_id\":" + good, [](auto& i) { return i.channelID == uuid(1); }},
        {R"("channel_name":"News")", [](auto& i) { return i.channelName == "News"; }},
        {R"("watchDurationSeconds":"30")", [](auto& i) { return i.watchDurationSeconds == 30; }},
        {"\"errorID\":\"x\",\"errorId\":" + good, [](auto& i) { return i.errorID == uuid(1); }},
        {R"("errorType":"network","errorMessage":"m")",
         [](auto& i) { return i.errorType == "network" && i.errorMessage == "m"; }},
        {R"("errorCode":503)", [](auto& i) { return !i.errorCode; }},
        {R"("errorStatusCode":"503")", [](auto& i) { return i.errorStatusCode == 503; }},
        {R"("error_status_code":503.7)", [](auto& i) { return i.errorStatusCode == 503; }},
        {R"("error_group_key":"k","errorTitle":"t","errorSeverity":"high")",
         [](auto& i) { return i.errorGroupKey == "k" && i.errorTitle == "t" && i.errorSeverity == "high"; }},
        {R"("errorPath":"/p","errorSource":"s","errorMethod":"GET","errorRoute":"r")",
         [](auto& i) { return i.errorPath == "/p" && i.errorSource == "s" && i.errorMethod == "GET" && i.errorRoute == "r"; }},
        {R"("error_app_version":"1.2","errorPlatform":"linux","errorDeviceLabel":"Desk")",
         [](auto& i) { return i.errorAppVersion == "1.2" && i.errorPlatform == "linux" && i.errorDeviceLabel == "Desk"; }},
        {"\"id\":\"not-an-id\",\"userId\":" + other, [](auto& i) { return i.id != uuid(2) && i.userID == uuid(2); }},
        {"\"id\":" + good, [](auto& i) { return i.id == uuid(1); }},
    };
    for (const auto& c : cases) {
        const std::string json = "{" + c.members + "}";
        // A predicate can't say what it looked for, so the JSON is printed to show which case
        // failed.
        EXPECT_TRUE(c.check(item(json))) << json;
    }
    // Without key conversion the snake-case aliases are the ones that match.
    EXPECT_EQ(item(R"({"user_email":"a@b","error_path":"/x"})", plain()).userEmail, "a@b");
    EXPECT_EQ(item(R"({"channel_id":)" + good + "}", plain()).channelID, uuid(1));
    // An empty text is still a text, so it ends the search and `user_email` is not consulted.
    EXPECT_EQ(item(R"({"userEmail":"","user_email":"a@b"})", plain()).userEmail, "");
    // A decoder that matches field names in snake case looks each name up.
    const JSONDecoder matching =
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::matchSnakeCaseFieldNames);
    // Finding the keys differently leaves the value rules alone: the text `"40"` is still read as
    // the number 40.
    const AdminActivityItem matched = item(R"({"user_email":"a@b","type":"error","watched_percentage":"40"})", matching);
    EXPECT_EQ(matched.userEmail, "a@b");
    EXPECT_EQ(matched.type, AdminActivityType::error);
    EXPECT_EQ(matched.watchedPercentage, 40);
}

TEST(AdminActivityItem, DiagnosticsAndIdentity)
{
    // A missing key and an unusable value are told apart: without the key there are no
    // diagnostics, while null or a text gives diagnostics that are present but empty.
    EXPECT_FALSE(item("{}").diagnostics);
    EXPECT_TRUE(item(R"({"diagnostics":null})").diagnostics->isEmpty());
    EXPECT_TRUE(item(R"({"diagnostics":"x"})").diagnostics->isEmpty());
    const auto withDiagnostics = item(R"({"diagnostics":{"buffer_trend":"stable","statusCode":200},"type":"error"})");
    // Asserted because the next line dereferences the optional.
    ASSERT_TRUE(withDiagnostics.diagnostics);
    // Encoding shows both that `buffer_trend` was read and that it is written under its camel-case
    // key.
    EXPECT_EQ(encoded(*withDiagnostics.diagnostics), R"({"bufferTrend":"stable","statusCode":200})");
    EXPECT_EQ(withDiagnostics.type, AdminActivityType::error);

    const auto empty = item("{}");
    EXPECT_EQ(empty.type, AdminActivityType::unknown);
    // Without an `id`, two items read from the same text are unequal, so a check that decodes one
    // text twice and compares the results needs an `id` in it.
    EXPECT_NE(empty, item("{}"));
    (void)failure<AdminActivityItem>("[]");
    (void)failure<AdminActivityItem>("null");

    // Encoding writes each field's own key only, leaves absent ones out and reads back equal.
    const std::string full = R"({"id":)" + quoted(idText(1)) + R"(,"type":"movie_progress","user_id":)" +
                             quoted(idText(2)) + R"(,"userEmail":"a@b","watched_percentage":"40","runtimeMinute":90,)"
                             R"("error_status_code":"500","diagnostics":{"isPlaying":true}})";
    const auto decoded = item(full);
    EXPECT_EQ(roundTrip(decoded), decoded);
    const std::string text = encoded(decoded);
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    // The identifier was read from `user_id` through the alias `userId`, but it belongs under
    // `userID`. The search is case-sensitive, so it finds the alias without tripping over the
    // right key.
    EXPECT_EQ(text.find("userId"), std::string::npos) << text;
    // The percentage came in as the text `"40"` and must go out as a number, so the encoding
    // follows the field's type and not the input's form.
    EXPECT_NE(text.find(R"("watchedPercentage":40)"), std::string::npos) << text;
}

TEST(AdminActivityFeed, ErrorGroupsAreStrictAndOptional)
{
    // Shared by the cases below so that a failing body fails for its own fault and not for lack of
    // metadata, apart from the one that leaves it out.
    const std::string metadata = R"("metadata":{"page":1,"per":50,"total":2})";
    const std::string group = R"({"key":"k","title":"Timeouts","severity":"warning","count":4,"latest_at":86400})";
    const auto feed = admin().decode<AdminActivityFeed>(R"({"items":[{"type":"error"},{"type":"movie_progress"}],)" +
                                                        metadata + R"(,"error_groups":[)" + group + "]}");
    // The sizes are asserted because the lines after them index into the vectors.
    ASSERT_EQ(feed.items.size(), 2u);
    EXPECT_EQ(feed.items[1].type, AdminActivityType::movieProgress);
    ASSERT_EQ(feed.errorGroups.size(), 1u);
    // A bare number counts seconds from the start of 1970, so 86400 is the moment that the item
    // cases write as `1970-01-02T00:00:00Z`.
    EXPECT_EQ(feed.errorGroups[0], AdminActivityErrorGroup("k", "Timeouts", "warning", 4, seconds(86400)));
    EXPECT_EQ(roundTrip(feed), feed);
    // Reading accepts a feed without the list, yet writing an empty list still puts out the key
    // with an empty array.
    EXPECT_NE(encoded(AdminActivityFeed({}, feed.metadata, {})).find(R"("errorGroups":[])"), std::string::npos);

    // A missing list and a null one both read as empty. Each tail brings its own comma, so the
    // empty tail still leaves valid JSON.
    for (const std::string& tail : {std::string(), std::string(R"(,"errorGroups":null)")}) {
        EXPECT_TRUE(admin().decode<AdminActivityFeed>(R"({"items":[],)" + metadata + tail + "}").errorGroups.empty());
    }
    // Each body breaks one rule: a group without its count, a group with an unreadable date, an
    // object in place of the group list, a text as an item, a null as an item, no metadata, and no
    // items. An item may hold bad fields, but it has to be an object.
    const std::string failing[] = {
        R"({"items":[],)" + metadata + R"(,"errorGroups":[{"key":"k","title":"t","severity":"s"}]})",
        R"({"items":[],)" + metadata + R"(,"errorGroups":[{"key":"k","title":"t","severity":"s","count":1,"latestAt":"x"}]})",
        R"({"items":[],)" + metadata + R"(,"errorGroups":{}})",
        R"({"items":["x"],)" + metadata + "}",
        R"({"items":[null],)" + metadata + "}",
        R"({"items":[]})",
        "{" + metadata + "}",
    };
    for (const std::string& json : failing) {
        (void)failure<AdminActivityFeed>(json);
    }
    // Title, severity, count and date all differ here, so the identity has to come from the key
    // alone. A group thus stays the same group when its count grows.
    EXPECT_EQ(AdminActivityErrorGroup("k", "a", "s", 1, std::nullopt).id(),
              AdminActivityErrorGroup("k", "b", "t", 2, seconds(1)).id());
}

} // namespace AnalyticsTests::ActivityTests
