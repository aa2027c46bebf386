/*
 * Checks the records behind a user's activity: login sessions, runs of the app, timeline events,
 * playback history and devices. These are strict, so a required member that is missing or any
 * value of the wrong type fails the record and the page holding it. States and event kinds are the
 * exception, since unknown words are kept as sent. The helpers build a valid record and append
 * extra members last; a repeated key then overrides the first, which is how most faults are
 * introduced.
 */
#include "client/domain/entities/analytics/AdminPlaybackHistory.h"
#include "client/domain/entities/analytics/AdminUserDevice.h"
#include "client/domain/entities/analytics/AdminUserSessionDetail.h"

#include "analytics_test_support.h"

#include <limits>

namespace AnalyticsTests::SessionTests {

using namespace Vantrel;

std::string quoted(int n) { return "\"" + idText(n) + "\""; }
const std::string pageMetadata = R"("metadata":{"page":1,"per":20,"total":1})";

template <class T>
T decoded(const std::string& json)
{
    return admin().decode<T>(json);
}

/// A session row with `extra` members and `replaced` standing in for the named member.
std::string sessionJSON(const std::string& extra = "")
{
    // The extra text must start with a comma. Its members follow the regular ones, so naming an
    // existing key again replaces its value.
    return R"({"id":)" + quoted(1) + R"(,"userID":)" + quoted(2) +
           R"(,"user_email":"a@b","startedAt":0,"lastSeenAt":60,"durationSeconds":60,"isActive":true)" + extra + "}";
}

// Passing anything replaces the default, so callers must then give isOpen themselves. The fixed
// opening time of 1000 is the base for the durations tested below.
std::string appRunJSON(const std::string& extra = R"(,"isOpen":false)")
{
    return R"({"id":)" + quoted(3) + R"(,"schemaVersion":2,"openedAt":1000)" + extra + "}";
}

std::string eventJSON(const std::string& extra = "")
{
    // The event belongs to the app run built above through identifier 3. The time received must
    // stay written exactly like this, because a later test cuts it out by text and length.
    return R"({"id":)" + quoted(4) + R"(,"appSessionID":)" + quoted(3) +
           R"(,"sequence":1,"monotonicOffsetMilliseconds":5,"kind":"screen","name":"opened","occurredAt":10,"receivedAt":11)" +
           extra + "}";
}

TEST(AdminUserSessionActivity, RowsAreStrict)
{
    // An explicit null end reads like a missing one and is left out again when encoded.
    const auto row = decoded<AdminUserSessionActivity>(sessionJSON(R"(,"endedAt":null)"));
    EXPECT_EQ(row.userEmail, "a@b");
    EXPECT_FALSE(row.endedAt);
    EXPECT_FALSE(row.endReason);
    EXPECT_EQ(encoded(row).find("endedAt"), std::string::npos);
    EXPECT_EQ(roundTrip(row), row);

    std::string snake = sessionJSON();
    // Both spellings are six characters before and seven after the change. The email in the row is
    // already in snake case and is accepted, but user_id is not converted to the spelling userID,
    // so the required member is missing.
    snake.replace(snake.find("userID"), 6, "user_id");
    // The remaining faults are a fractional duration, a duration as text, and a number in place of
    // a boolean. None of them is coerced.
    const std::string failing[] = {snake, sessionJSON(R"(,"durationSeconds":12.5)"),
                                   sessionJSON(R"(,"durationSeconds":"12")"), sessionJSON(R"(,"isActive":1)")};
    for (const std::string& json : failing) {
        (void)failure<AdminUserSessionActivity>(json);
    }
    (void)failure<AdminUserSessionActivityPage>(R"({"items":[)" + snake + "]," + pageMetadata + "}");

    // Later members of the same key win, as for every object the decoder reads.
    const auto negative = decoded<AdminUserSessionActivity>(sessionJSON(R"(,"durationSeconds":-30)"));
    // The stored value stays as sent, and only the normalized one is raised to zero.
    EXPECT_EQ(negative.durationSeconds, -30);
    EXPECT_EQ(negative.normalizedDurationSeconds(), 0);
    EXPECT_EQ(row.normalizedDurationSeconds(), 60);
}

TEST(AdminSessionVocabulary, TrimsLowerCasesAndKeepsWhatItDoesNotKnow)
{
    using State = AdminClientAppSessionState;
    using Kind = AdminUserSessionTimelineEventKind;
    // Trimming covers the no-break space as well as ordinary blanks. That literal is split in two
    // because the letters of "active" would otherwise be read as more hexadecimal digits of the
    // escape. Empty text is an unknown state, not an error.
    const struct {
        std::string text;
        AdminClientAppSessionStateCase state;
    } states[] = {
        {" Backgrounded\n", AdminClientAppSessionStateCase::backgrounded},
        {"INFERRED_ENDED", AdminClientAppSessionStateCase::inferredEnded},
        {"\xc2\xa0" "active\t", AdminClientAppSessionStateCase::active},
        {"paused", AdminClientAppSessionStateCase::unknown},
        {"", AdminClientAppSessionStateCase::unknown},
    };
    for (const auto& c : states) {
        const State state = State::fromRawValue(c.text);
        EXPECT_EQ(state.value(), c.state) << c.text;
        // A recognized state gives its standard spelling as raw value, so the original text can be
        // expected back just for unknown ones.
        if (state.isUnknown()) {
            EXPECT_EQ(state.rawValue(), c.text);
        }
    }
    // Recognized text is written in its standard form, losing blanks and capitals, whereas an
    // unknown word goes out as it came in.
    EXPECT_EQ(encoded(State::fromRawValue(" Backgrounded\n")), R"("backgrounded")");
    EXPECT_EQ(encoded(State::fromRawValue("paused")), R"("paused")");

    // The alias, the capitals and the surrounding blanks all lead to one case, and the encoded
    // form is the short word whichever was sent.
    for (const char* text : {"screen_view", "SCREEN", " screen "}) {
        EXPECT_EQ(Kind::fromRawValue(text), Kind(AdminUserSessionTimelineEventKindCase::screen)) << text;
        EXPECT_EQ(encoded(Kind::fromRawValue(text)), R"("screen")");
    }
    // Older or longer words map onto the same few cases. A blank within the word is not treated as
    // an underscore, so "screen view" stays unknown.
    EXPECT_EQ(Kind::fromRawValue("interaction").value(), AdminUserSessionTimelineEventKindCase::action);
    EXPECT_EQ(Kind::fromRawValue("app_lifecycle").value(), AdminUserSessionTimelineEventKindCase::lifecycle);
    EXPECT_TRUE(Kind::fromRawValue("screen view").isUnknown());
    // Unknown kinds compare by their exact text, so capitals separate them although known words
    // ignore case.
    EXPECT_NE(Kind::fromRawValue("Crash"), Kind::fromRawValue("crash"));
    EXPECT_EQ(Kind::fromRawValue("crash"), Kind::unknown("crash"));
    // A value made explicitly unknown does not turn into the known case just because its text
    // matches.
    EXPECT_NE(Kind::unknown("screen"), Kind(AdminUserSessionTimelineEventKindCase::screen));
}

TEST(AdminClientAppSessionSummary, StateResolvesAndDurationIsNormalized)
{
    const struct {
        std::string extra;
        std::string resolved;
    } states[] = {
        {R"(,"isOpen":true,"state":"paused")", "paused"},
        {R"(,"isOpen":true,"endAccuracy":"inferred")", "active"},
        {R"(,"isOpen":false,"endAccuracy":" Inferred")", "inferred_ended"},
        {R"(,"isOpen":false,"endAccuracy":"exact")", "terminated"},
        {R"(,"isOpen":false,"endAccuracy":"guessed")", "terminated"},
        {R"(,"isOpen":false,"state":null)", "terminated"},
    };
    for (const auto& c : states) {
        EXPECT_EQ(decoded<AdminClientAppSessionSummary>(appRunJSON(c.extra)).resolvedState().rawValue(), c.resolved)
            << c.extra;
    }
    (void)failure<AdminClientAppSessionSummary>(appRunJSON(R"(,"isOpen":false,"state":3)"));
    (void)failure<AdminClientAppSessionSummary>(appRunJSON(""));

    const struct {
        std::string extra;
        std::int64_t seconds;
    } durations[] = {
        {R"(,"isOpen":false,"effectiveEndedAt":1090.7,"endedAt":1200)", 90},
        {R"(,"isOpen":false,"endedAt":1200)", 200},
        {R"(,"isOpen":true,"lastEventAt":1059.9)", 59},
        {R"(,"isOpen":true)", 0},
        {R"(,"isOpen":false,"effectiveEndedAt":990)", 0},
        {R"(,"isOpen":false,"effectiveEndedAt":999.5)", 0},
        {R"(,"isOpen":false,"exactEndedAt":1500,"inferredEndedAt":1600)", 0},
    };
    for (const auto& c : durations) {
        EXPECT_EQ(decoded<AdminClientAppSessionSummary>(appRunJSON(c.extra)).normalizedDurationSeconds(), c.seconds)
            << c.extra;
    }

    // Dates held at the limits of a date: the distance is worked out without overflowing.
    const auto far = decoded<AdminClientAppSessionSummary>(
        R"({"id":)" + quoted(3) + R"(,"schemaVersion":2,"openedAt":-1e300,"effectiveEndedAt":1e300,"isOpen":false})");
    using std::chrono::duration_cast;
    // Each limit is cut to whole seconds before subtracting, since the distance between the two
    // extremes would not fit in their own ticks. Each cut can lose up to a second, hence the
    // tolerance of 2 below.
    const auto span = duration_cast<std::chrono::seconds>(Date::max().time_since_epoch()).count() -
                      duration_cast<std::chrono::seconds>(Date::min().time_since_epoch()).count();
    EXPECT_NEAR(static_cast<double>(far.normalizedDurationSeconds()), static_cast<double>(span), 2.0);
    // The same extremes the other way round must give zero, not a large number from a wrapped
    // subtraction.
    const auto backwards = decoded<AdminClientAppSessionSummary>(
        R"({"id":)" + quoted(3) + R"(,"schemaVersion":2,"openedAt":1e300,"effectiveEndedAt":-1e300,"isOpen":false})");
    EXPECT_EQ(backwards.normalizedDurationSeconds(), 0);

    // Fills all optional members with distinct values so the round trip covers each. The state in
    // capitals is rewritten in lower case.
    const auto full = decoded<AdminClientAppSessionSummary>(appRunJSON(
        R"(,"isOpen":false,"app_version":"1.0","platform":"linux","deviceLabel":"d","lastEventAt":1,"endedAt":2,)"
        R"("exactEndedAt":3,"inferredEndedAt":4,"effectiveEndedAt":5,"endReason":"r","endSource":"s",)"
        R"("endAccuracy":"Exact","inferenceStaleAt":6,"state":"TERMINATED")"));
    EXPECT_EQ(roundTrip(full), full);
    EXPECT_NE(encoded(full).find(R"("state":"terminated")"), std::string::npos);
}

TEST(AdminUserSessionTimelineEvent, IsStrictWithDiagnostics)
{
    const auto event = decoded<AdminUserSessionTimelineEvent>(eventJSON(
        R"(,"targetDisplay":{"title":"Pilot"},"diagnostics":{"buffer_trend":"stable"},"relatedErrorID":)" + quoted(9)));
    // The display needs just its title; a display without one is among the failures below.
    EXPECT_EQ(event.targetDisplay, AdminUserSessionTimelineTargetDisplay("Pilot", std::nullopt, std::nullopt));
    ASSERT_TRUE(event.diagnostics);
    // The nested keys are converted on reading and written in camel case, so diagnostics are known
    // fields and not free-form JSON.
    EXPECT_EQ(encoded(*event.diagnostics), R"({"bufferTrend":"stable"})");
    EXPECT_EQ(roundTrip(event), event);

    // Null means no diagnostics, but a value of the wrong type gives an empty set instead of
    // failing the event. It is the one lenient part of this record.
    EXPECT_FALSE(decoded<AdminUserSessionTimelineEvent>(eventJSON(R"(,"diagnostics":null)")).diagnostics);
    EXPECT_TRUE(decoded<AdminUserSessionTimelineEvent>(eventJSON(R"(,"diagnostics":"x")")).diagnostics->isEmpty());
    EXPECT_FALSE(decoded<AdminUserSessionTimelineEvent>(eventJSON()).relatedErrorID);

    std::string noReceived = eventJSON();
    // The removed text is 16 characters long with its comma, so what remains is valid JSON and the
    // missing member is the sole fault.
    noReceived.erase(noReceived.find(R"(,"receivedAt":11)"), 16);
    const std::string failing[] = {
        eventJSON(R"(,"targetDisplay":{"seasonNumber":1})"), eventJSON(R"(,"relatedErrorID":"nope")"), noReceived,
        eventJSON(R"(,"kind":7)"),
    };
    for (const std::string& json : failing) {
        (void)failure<AdminUserSessionTimelineEvent>(json);
    }
    // The unknown kind keeps its capital through decoding, equality and encoding.
    const auto crash = decoded<AdminUserSessionTimelineEvent>(eventJSON(R"(,"kind":"Crash")"));
    EXPECT_NE(crash, decoded<AdminUserSessionTimelineEvent>(eventJSON(R"(,"kind":"crash")")));
    EXPECT_NE(encoded(crash).find(R"("kind":"Crash")"), std::string::npos);
}

TEST(AdminUserSessionDetail, EveryPartIsRequired)
{
    // The counts are given in full, and the null firstEventAt together with the missing
    // lastEventAt shows that the dates are optional.
    const std::string summary = R"("summary":{"totalEvents":3,"appSessionCount":1,"lifecycleEventCount":1,)"
                                R"("screenEventCount":1,"actionEventCount":1,"errorEventCount":0,"firstEventAt":null})";
    const std::string timeline = R"("timeline":{"items":[)" + eventJSON() + "]," + pageMetadata + "}";
    const auto detail = decoded<AdminUserSessionDetail>(R"({"session":)" + sessionJSON() + R"(,"app_sessions":[)" +
                                                        appRunJSON() + "]," + timeline + "," + summary + "}");
    EXPECT_EQ(detail.appSessions.size(), 1u);
    EXPECT_FALSE(detail.summary.firstEventAt);
    // The search text is the shared ending of both date members, so one check proves that neither
    // is written.
    EXPECT_EQ(encoded(detail.summary).find("EventAt"), std::string::npos);
    EXPECT_EQ(roundTrip(detail), detail);
    // An empty list of runs is accepted, unlike the missing and the null list among the failures
    // that follow.
    EXPECT_TRUE(decoded<AdminUserSessionDetail>(R"({"session":)" + sessionJSON() + R"(,"appSessions":[],)" + timeline +
                                                "," + summary + "}")
                    .appSessions.empty());
    const std::string failing[] = {
        R"({"session":)" + sessionJSON() + "," + timeline + "," + summary + "}",
        R"({"session":)" + sessionJSON() + R"(,"appSessions":null,)" + timeline + "," + summary + "}",
        R"({"session":)" + sessionJSON() + R"(,"appSessions":[],)" + summary + "}",
        R"({"session":)" + sessionJSON() + R"(,"appSessions":[],)" + timeline + "}",
    };
    for (const std::string& json : failing) {
        (void)failure<AdminUserSessionDetail>(json);
    }
    std::string textCount = summary;
    // The replaced text is 19 characters long. The count becomes text, which must fail even though
    // every other member is right.
    textCount.replace(textCount.find(R"("errorEventCount":0)"), 19, R"("errorEventCount":"1")");
    (void)failure<AdminUserSessionSummary>("{" + textCount + "}");

    AdminUserSessionTimelinePage reordered = detail.timeline;
    // The added event repeats the identifier of the first and differs in its sequence number, so
    // the swap below changes the order and nothing else.
    reordered.items.push_back(decoded<AdminUserSessionTimelineEvent>(eventJSON(R"(,"sequence":2)")));
    AdminUserSessionTimelinePage other = reordered;
    std::swap(other.items[0], other.items[1]);
    EXPECT_NE(reordered, other);
}

std::string playbackJSON(const std::string& extra = "")
{
    // The latest event is the last regular member, which lets a test cut it off by erasing to the
    // end of the text. A blank email and a sample count of zero are valid values here.
    return R"({"id":)" + quoted(5) + R"(,"playbackAttemptID":)" + quoted(6) + R"(,"userID":)" + quoted(2) +
           R"(,"userEmail":"","sessionID":)" + quoted(1) + R"(,"appSessionID":)" + quoted(3) +
           R"(,"firstObservedAt":0,"lastObservedAt":10,"sampleCount":0,"hasStartReport":false,"hasEndReport":true,"latestEvent":)" +
           eventJSON() + extra + "}";
}

TEST(AdminPlaybackHistory, ItemsAreStrictAndMayShareIdentities)
{
    const auto item = decoded<AdminPlaybackHistoryItem>(playbackJSON());
    EXPECT_EQ(item.sampleCount, 0);
    EXPECT_FALSE(item.lastPlayingEvent);
    EXPECT_FALSE(item.platform);
    EXPECT_EQ(encoded(item).find("platform"), std::string::npos);
    // A null event is the same as none, so this equals the item read without the member.
    EXPECT_EQ(decoded<AdminPlaybackHistoryItem>(playbackJSON(R"(,"lastPlayingEvent":null)")), item);
    // An event identical to the latest one still counts: its presence alone makes the items
    // differ.
    const auto playing = decoded<AdminPlaybackHistoryItem>(playbackJSON(R"(,"lastPlayingEvent":)" + eventJSON()));
    EXPECT_NE(playing, item);
    EXPECT_EQ(roundTrip(playing), playing);

    std::string snake = playbackJSON();
    // The quotes are part of the search so that the whole key is matched and replaced.
    snake.replace(snake.find("\"userID\""), 8, "\"user_id\"");
    std::string noLatest = playbackJSON();
    // Erasing to the end also takes the closing brace, which is put back on the next line.
    noLatest.erase(noLatest.find(R"(,"latestEvent")"));
    noLatest += "}";
    // An empty object is not treated as an absent event; it fails for lack of its required
    // members.
    for (const std::string& json : {snake, playbackJSON(R"(,"hasEndReport":1)"), noLatest,
                                    playbackJSON(R"(,"lastPlayingEvent":{})")}) {
        (void)failure<AdminPlaybackHistoryItem>(json);
    }
    // The same row twice is accepted, because a page does not require its identifiers to be
    // unique. One bad row among good ones still rejects the page.
    const auto page = decoded<AdminPlaybackHistoryPage>(R"({"items":[)" + playbackJSON() + "," + playbackJSON() + "]," +
                                                        pageMetadata + "}");
    EXPECT_EQ(page.items.size(), 2u);
    (void)failure<AdminPlaybackHistoryPage>(R"({"items":[)" + playbackJSON() + "," + snake + "]," + pageMetadata + "}");
}

// Of two faults in one row the earlier field's is reported, the fields taken in the order the
// item and its events declare them.
TEST(AdminPlaybackHistory, OfTwoFaultsTheEarlierFieldsIsReported)
{
    // Each case breaks two fields, and the path tells which was read first. The order is that of
    // the declarations, not of the JSON text, where both faults come at the end. Within an event
    // the path is prefixed with the member that holds it, and the first fault inside is named.
    const struct {
        std::string json;
        const char* path;
    } cases[] = {
        {playbackJSON(R"(,"userID":"x","userEmail":5)"), "userID"},
        {playbackJSON(R"(,"userEmail":5,"platform":5)"), "userEmail"},
        {playbackJSON(R"(,"appVersion":5,"firstObservedAt":"x")"), "appVersion"},
        {playbackJSON(R"(,"sampleCount":"1","hasStartReport":1)"), "sampleCount"},
        {playbackJSON(R"(,"hasEndReport":1,"latestEvent":{})"), "hasEndReport"},
        {playbackJSON(R"(,"latestEvent":)" + eventJSON(R"(,"kind":7,"name":7)")), "latestEvent.kind"},
        {playbackJSON(R"(,"latestEvent":)" + eventJSON(R"(,"screen":7,"occurredAt":"x")")), "latestEvent.screen"},
        {playbackJSON(R"(,"lastPlayingEvent":)" + eventJSON(R"(,"receivedAt":"x","relatedErrorID":"x")")),
         "lastPlayingEvent.receivedAt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure<AdminPlaybackHistoryItem>(c.json).codingPath(), c.path) << c.json;
    }
}

TEST(AdminUserDevice, IsStrict)
{
    // The identifier is the sole required member, and absent ones are not written back.
    const auto bare = decoded<AdminUserDevice>(R"({"id":)" + quoted(1) + "}");
    EXPECT_EQ(bare, AdminUserDevice(uuid(1), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(encoded(bare), R"({"id":")" + AccountCoding::uuidText(uuid(1)) + R"("})");
    // A null count reads as absent, while the snake-case date lands in the fourth place, the time
    // of last use.
    EXPECT_EQ(decoded<AdminUserDevice>(R"({"id":)" + quoted(1) + R"(,"accessTokenCount":null,"last_used_at":60})"),
              AdminUserDevice(uuid(1), std::nullopt, std::nullopt, seconds(60), std::nullopt, std::nullopt));
    // An empty label is kept and is not the same as having none.
    const auto labelled = decoded<AdminUserDevice>(R"({"id":)" + quoted(1) + R"(,"deviceLabel":""})");
    EXPECT_NE(labelled, bare);
    // The count of -1 and the date at the epoch pass unchanged, so neither is mistaken for an
    // absent value.
    const AdminUserDevice full(uuid(1), "Desk", seconds(1), seconds(2), seconds(0), -1);
    EXPECT_EQ(roundTrip(full), full);
    // Optional members may be missing but not malformed: a count as text or an unreadable date
    // fails the device, as does a missing identifier, and with it the page.
    for (const std::string& json : {R"({"id":)" + quoted(1) + R"(,"accessTokenCount":"3"})",
                                    R"({"id":)" + quoted(1) + R"(,"expiresAt":"never"})", std::string("{}")}) {
        (void)failure<AdminUserDevice>(json);
    }
    (void)failure<AdminUserDevicePage>(R"({"items":[{"id":)" + quoted(1) + R"(,"accessTokenCount":"3"}],)" +
                                       pageMetadata + "}");
}

} // namespace AnalyticsTests::SessionTests
