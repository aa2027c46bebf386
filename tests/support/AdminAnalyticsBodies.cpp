/*
 * Builds random but repeatable JSON texts for admin analytics replies. Each public function makes
 * one `Body` from the given `Variation`, and the row builders draw from it by reference while
 * `Object` and `array` join the results into text. The draws decide values, which optional members
 * appear, how keys are spelled and whether a nested or a flat form is used, so one endpoint yields
 * many forms of the same data. Because all draws of a body come from one generator, their order is
 * part of the result: adding, removing or moving a draw changes everything after it for the same
 * seed.
 */
#include "support/AdminAnalyticsBodies.h"

#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <random>
#include <string_view>
#include <vector>

namespace TestSupport::AdminAnalyticsBodies {

namespace {

/// One JSON object being written, member by member.
class Object {
public:
    // Appends `value` exactly as given, so it must already be a complete JSON value: a number,
    // `null`, a quoted text, an array or another object's `done()`. Keys are not checked for
    // repeats; a key passed twice is written twice.
    Object& raw(std::string_view key, std::string_view value)
    {
        // The first member opens the object and later ones are set off by a comma: members a and b
        // with values 1 and 2 give {"a":1 and then ,"b":2. The closing brace is left to `done`.
        text_ += first_ ? "{\"" : ",\"";
        first_ = false;
        text_ += key;
        text_ += "\":";
        text_ += value;
        return *this;
    }
    // Quotes the value, so a value that carries its own quotes, such as the result of `Body::date`
    // or `quotedID`, belongs in `raw` instead.
    Object& text(std::string_view key, std::string_view value) { return raw(key, quoted(value)); }
    Object& number(std::string_view key, long long value) { return raw(key, std::to_string(value)); }
    // Leaves the object unchanged and returns a closed copy. With no member written there is no
    // opening brace in `text_` yet, hence the separate "{}".
    std::string done() const { return first_ ? "{}" : text_ + "}"; }

    // Adds quotes without escaping anything. A value with a quote, a backslash or a control
    // character must come in already escaped for JSON.
    static std::string quoted(std::string_view value) { return "\"" + std::string(value) + "\""; }

private:
    std::string text_;
    bool first_ = true;
};

// Calls `element` once per index, in rising order, so that rows which draw from a shared `Body`
// take their draws in the order they are written. A count of 0 calls nothing and gives "[]".
std::string array(std::size_t count, const auto& element)
{
    std::string out = "[";
    for (std::size_t index = 0; index < count; ++index) {
        if (index > 0) {
            out += ',';
        }
        out += element(index);
    }
    return out + "]";
}

/// The seeded choices of one body.
class Body {
public:
    // The seed alone fixes the sequence of draws. Builders take a `Body` by reference because a
    // copy would repeat the same draws instead of moving on.
    explicit Body(Variation variation) : random_(variation.seed), diagnosticsShare_(variation.diagnosticsShare) {}

    std::uint64_t next() { return random_(); }
    // True for the remainders below `percent`: `chance(30)` holds for 0 to 29 out of 0 to 99. So 0
    // never holds and 100 always does, and one draw is used either way.
    bool chance(unsigned percent) { return next() % 100 < percent; }
    // Gives 0 to `count` - 1. `count` must not be 0, since the remainder would be undefined;
    // callers with a variable count add 1 first, as `sessionDetail` does.
    std::size_t pick(std::size_t count) { return static_cast<std::size_t>(next() % count); }
    // Compares in steps of one ten-thousandth: a share of 0.25 holds for draws 0 to 2499. A share
    // of 0 never holds and a share of 1 always does, as the largest draw is 9999.
    bool withDiagnostics() { return static_cast<double>(next() % 10000) < diagnosticsShare_ * 10000.0; }

    /// A random identifier in either letter case.
    std::string id()
    {
        // Two 64-bit draws fill a version 4 UUID. `high` supplies the groups of 8 and 4 digits and
        // the 3 digits after the fixed 4; `low` supplies the 3 digits after the fixed 8 and the
        // last 12.
        const std::uint64_t high = next();
        const std::uint64_t low = next();
        // 32 hex digits, 4 hyphens and the terminating null make 37.
        char text[37];
        std::snprintf(text, sizeof text, chance(50) ? "%08llx-%04llx-4%03llx-8%03llx-%012llx" : "%08llX-%04llX-4%03llX-8%03llX-%012llX",
                      static_cast<unsigned long long>(high >> 32), static_cast<unsigned long long>((high >> 16) & 0xffff),
                      static_cast<unsigned long long>(high & 0xfff), static_cast<unsigned long long>(low >> 52),
                      static_cast<unsigned long long>(low & 0xffffffffffffULL));
        return text;
    }
    std::string quotedID() { return Object::quoted(id()); }

    /// `camel` as written or in snake case; for keys the admin decoder converts back alike.
    std::string key(std::string_view camel)
    {
        // One draw per key, so the spelling changes from member to member and from row to row
        // within the same body.
        if (chance(50)) {
            return std::string(camel);
        }
        std::string snake;
        for (const char c : camel) {
            // Puts an underscore before every capital: "lastPlayedAt" becomes "last_played_at",
            // while digits get none, so "activeUsers24h" becomes "active_users24h". A key ending
            // in "ID" would come out as "user_i_d", which is why such keys are given to `word` in
            // both spellings or written plainly.
            if (c >= 'A' && c <= 'Z') {
                snake += '_';
                snake += static_cast<char>(c - 'A' + 'a');
            } else {
                snake += c;
            }
        }
        return snake;
    }

    /// A date in one of the forms the date rule reads.
    std::string date()
    {
        // Keeps the time between 1,600,000,000 and 1,699,999,999 seconds, which is September 2020
        // to November 2023. The result is a complete JSON value with its quotes where it needs
        // them, so callers add it with `raw`.
        const long long seconds = 1'600'000'000 + static_cast<long long>(next() % 100'000'000);
        char text[64];
        switch (pick(5)) {
        case 0:
            return std::to_string(seconds);
        case 1:
            std::snprintf(text, sizeof text, "%lld.25", seconds);
            return text;
        case 2:
            return "\"" + std::to_string(seconds) + "\"";
        // Choices 3 and 4 both land here, so two dates in five are ISO texts, with or without a
        // fraction of a second. `gmtime_r` breaks the time down in UTC, which the literal "Z" in
        // both formats relies on.
        default: {
            const std::time_t time = static_cast<std::time_t>(seconds);
            std::tm parts{};
            gmtime_r(&time, &parts);
            std::strftime(text, sizeof text, pick(2) == 0 ? "\"%Y-%m-%dT%H:%M:%SZ\"" : "\"%Y-%m-%dT%H:%M:%S.125Z\"", &parts);
            return text;
        }
        }
    }

    std::string word(std::initializer_list<std::string_view> words)
    {
        // Returns one of the words unchanged, each equally likely. The list must not be empty. It
        // serves for keys with several accepted names as well as for values, and for values that
        // are raw JSON, such as 75 beside "75" in quotes.
        return std::string(words.begin()[pick(words.size())]);
    }

    std::string diagnostics()
    {
        Object object;
        object.text(key("bufferTrend"), word({"stable", "draining"}));
        // One of 200, 300, 400 and 500.
        object.number(key("statusCode"), 200 + static_cast<long long>(pick(4)) * 100);
        object.raw("isPlaying", chance(50) ? "true" : "false");
        // Goes through `raw` because `number` takes only whole numbers.
        object.raw(key("dnsMilliseconds"), "12.5");
        object.text("requestID", id());
        return object.done();
    }

    std::string metadata(std::size_t rows)
    {
        Object object;
        // `per` is never 0, even for an empty page: 0 rows are reported as 1 per page, 25 rows as
        // 25.
        object.number("page", 1).number("per", static_cast<long long>(rows == 0 ? 1 : rows));
        // At least the number of rows present and at most 99 more: 25 rows give a total of 25 to
        // 124.
        object.number("total", static_cast<long long>(rows + pick(100)));
        if (chance(50)) {
            // Drawn by itself, 1 to 9, and not worked out from `total` and `per`; a test must not
            // expect the three to agree.
            object.number(key("pageCount"), 1 + static_cast<long long>(pick(9)));
        }
        if (chance(50)) {
            object.raw("snapshot", "1700000000.5");
        }
        return object.done();
    }

private:
    // Moves on with every draw. It is the only state that changes during a body.
    std::mt19937_64 random_;
    // A fraction from 0 to 1, read by `withDiagnostics` for activity items and timeline events.
    double diagnosticsShare_;
};

// The calls in the chain run from left to right, so all rows are drawn before the metadata. The
// temporary `Object` lives until `done` has returned its own string.
std::string page(Body& body, std::size_t rows, const auto& row)
{
    return Object().raw("items", array(rows, row)).raw("metadata", body.metadata(rows)).done();
}

std::string movieItem(Body& body)
{
    Object object;
    object.text(body.word({"movieID", "movie_id", "id"}), body.id());
    // The title can be empty, a case a reader has to bear as well as a filled one.
    object.text("title", body.word({"Harbor", "Ledger", ""}));
    object.number(body.key("viewerCount"), static_cast<long long>(body.pick(500)));
    object.raw(body.key("lastPlayedAt"), body.date());
    object.number(body.key("totalRuntimeMinutes"), 80 + static_cast<long long>(body.pick(80)));
    return object.done();
}

std::string showItem(Body& body)
{
    Object object;
    object.text(body.word({"showID", "show_id", "id"}), body.id());
    object.text("title", body.word({"Tides", "Lanterns"}));
    object.number(body.key("viewerCount"), static_cast<long long>(body.pick(500)));
    object.raw(body.key("lastPlayedAt"), body.date());
    return object.done();
}

// Every member has older or alternative names that are not just the snake case of the first, so
// the names are listed rather than made by `key`.
std::string stats(Body& body)
{
    Object object;
    object.number(body.word({"viewerCount", "viewers"}), static_cast<long long>(body.pick(100)));
    object.number(body.word({"totalPlays", "progress_count", "plays"}), static_cast<long long>(body.pick(1000)));
    object.number(body.word({"totalRuntimeMinutes", "runtime_minutes"}), static_cast<long long>(body.pick(9000)));
    object.raw(body.word({"lastPlayedAt", "last_played"}), body.date());
    return object.done();
}

std::string userObject(Body& body)
{
    Object object;
    object.text("id", body.id()).text("email", "person" + std::to_string(body.pick(1000)) + "@example.com");
    if (body.chance(70)) {
        object.text(body.key("displayName"), body.word({"Ann", "Bo", "Cy"}));
    }
    object.raw(body.key("isAdmin"), body.chance(10) ? "true" : "false");
    if (body.chance(50)) {
        object.raw(body.key("createdAt"), body.date());
    }
    return object.done();
}

std::string viewerRow(Body& body)
{
    Object object;
    // The viewer comes either as a nested "user" object or as flat members on the row itself,
    // never both. Optional members are left out entirely rather than written as null.
    if (body.chance(30)) {
        object.raw("user", userObject(body));
    } else {
        object.text(body.word({"userID", "user_id"}), body.id());
        object.text(body.key("userEmail"), "viewer@example.com");
        if (body.chance(50)) {
            object.text(body.key("userDisplayName"), "Viewer");
        }
    }
    if (body.chance(50)) {
        object.text("id", body.id());
    }
    object.number(body.word({"runtimeMinute", "total_runtime_minutes"}), static_cast<long long>(body.pick(200)));
    object.raw(body.key("lastPlayedAt"), body.date());
    return object.done();
}

std::string episodeRow(Body& body, std::size_t index)
{
    Object object;
    object.text(body.word({"episodeID", "episode_id"}), body.id());
    object.text(body.word({"episodeTitle", "title"}), "Episode " + std::to_string(index + 1));
    // Ten episodes make a season: index 12 is titled "Episode 13" and gets season 2, episode 3.
    object.number(body.key("seasonNumber"), 1 + static_cast<long long>(index / 10));
    object.number(body.key("episodeNumber"), 1 + static_cast<long long>(index % 10));
    object.number(body.key("viewerCount"), static_cast<long long>(body.pick(50)));
    object.raw(body.key("lastPlayedAt"), body.date());
    object.number(body.word({"runtimeMinute", "totalRuntimeMinutes"}), 40 + static_cast<long long>(body.pick(20)));
    return object.done();
}

std::string activityItem(Body& body)
{
    Object object;
    // About one item in twenty has no "id", so a reader can't rely on it to tell items apart.
    if (body.chance(95)) {
        object.text("id", body.id());
    }
    // Kept in a variable because the members that follow depend on it. "some_new_kind" stands for
    // a type the reader does not know.
    const std::string type =
        body.word({"movie_progress", "episode_progress", "live_tv_watch", "movie_download", "episode_download", "error",
                   "some_new_kind"});
    object.text("type", type);
    object.text(body.word({"userID", "user_id"}), body.id());
    object.text(body.key("userEmail"), "person@example.com");
    object.text(body.key("userDisplayName"), body.word({"Ann", "Bo"}));
    object.raw(body.key("occurredAt"), body.date());
    if (type.starts_with("movie")) {
        object.text(body.word({"movieID", "movie_id"}), body.id()).text(body.key("movieTitle"), "Harbor");
        object.number(body.key("runtimeMinute"), 95);
        // The same quantity as a whole number, a quoted number or a fraction. `raw` keeps the
        // chosen form as it is, where `text` would quote all three.
        object.raw(body.key("watchedPercentage"), body.word({"75", "\"75\"", "75.5"}));
    } else if (type.starts_with("episode")) {
        object.text(body.word({"showID", "show_id"}), body.id()).text(body.key("showTitle"), "Tides");
        object.text(body.word({"episodeID", "episode_id"}), body.id());
        object.number(body.key("seasonNumber"), 2).number(body.key("episodeNumber"), 5);
        object.text(body.key("episodeTitle"), "Low Water");
    } else if (type == "live_tv_watch") {
        object.text(body.word({"channelID", "channel_id"}), body.id()).text(body.key("channelName"), "News");
        object.raw(body.key("watchDurationSeconds"), body.word({"1800", "\"1800\"", "1800.9"}));
    } else {
        object.text(body.word({"errorID", "error_id"}), body.id());
        object.text(body.key("errorType"), "network").text(body.key("errorCode"), "timeout");
        object.text(body.key("errorMessage"), "The request timed out.");
        object.text(body.key("errorGroupKey"), "network.timeout").text(body.key("errorTitle"), "Timeouts");
        object.text(body.key("errorSeverity"), "warning");
        object.raw(body.key("errorStatusCode"), body.word({"504", "\"504\""}));
        object.text(body.key("errorPath"), "/api/movies").text(body.key("errorMethod"), "GET");
        object.text(body.key("errorAppVersion"), "2.1").text(body.key("errorPlatform"), "linux");
    }
    if (body.withDiagnostics()) {
        object.raw("diagnostics", body.diagnostics());
    }
    return object.done();
}

std::string errorGroup(Body& body)
{
    Object object;
    object.text("key", body.word({"network.timeout", "playback.stall"})).text("title", "Group");
    object.text("severity", body.word({"warning", "error"})).number("count", 1 + static_cast<long long>(body.pick(99)));
    if (body.chance(70)) {
        object.raw(body.key("latestAt"), body.date());
    }
    return object.done();
}

// The error's members at the top level of one object. `errorEvent` uses it alone or under "event",
// and `errorDetail` extends it by cutting its closing brace, so it must stay a non-empty object
// that ends in that brace.
std::string flatErrorEvent(Body& body)
{
    Object object;
    object.text(body.word({"errorID", "error_id", "id"}), body.id());
    object.text(body.word({"errorType", "type"}), "network");
    object.text(body.word({"errorCode", "code"}), "timeout");
    object.text(body.word({"errorMessage", "message"}), "The request timed out.");
    if (body.chance(50)) {
        object.raw("details", R"({"attempt_count":2,"hosts":["a","b"]})");
    }
    object.number(body.key("statusCode"), 504).text("path", "/api/movies");
    object.text(body.key("appVersion"), "2.1").text("platform", "linux").text(body.key("deviceLabel"), "Desk");
    object.raw(body.key("occurredAt"), body.date()).raw(body.key("createdAt"), body.date());
    if (body.chance(50)) {
        object.text("userID", body.id()).text(body.key("userEmail"), "person@example.com");
    }
    return object.done();
}

std::string errorEvent(Body& body)
{
    // Half of the rows are the bare event; the others wrap it as "event" beside a "user". In a
    // flat row the user, if there is one, is named by "userID" and the e-mail address instead.
    if (body.chance(50)) {
        return flatErrorEvent(body);
    }
    Object user;
    user.text("id", body.id()).text("email", "person@example.com").text(body.key("displayName"), "Ann");
    return Object().raw("event", flatErrorEvent(body)).raw("user", user.done()).done();
}

std::string userStats(Body& body)
{
    Object object;
    object.raw(body.key("lastSeenAt"), body.date());
    object.number(body.key("movieProgressCount"), static_cast<long long>(body.pick(50)));
    object.number(body.key("showProgressCount"), static_cast<long long>(body.pick(50)));
    if (body.chance(50)) {
        // Either missing or null, never a number, while the other counts of this object are always
        // numbers.
        object.raw(body.key("movieWatchlistCount"), "null");
    }
    object.number(body.key("totalMovieRuntimeMinutes"), static_cast<long long>(body.pick(9000)));
    return object.done();
}

std::string nestedMovie(Body& body)
{
    Object object;
    object.text("id", body.id()).text(body.word({"title", "name"}), "Harbor");
    object.number(body.word({"runtimeMinute", "runtime_minutes", "runtime"}), 95);
    return object.done();
}

std::string nestedProgress(Body& body)
{
    Object object;
    object.number(body.word({"progressSeconds", "progress"}), static_cast<long long>(body.pick(6000)));
    object.raw(body.word({"lastPlayedAt", "played_at", "updatedAt"}), body.date());
    return object.done();
}

// The film and its progress are each nested or flat by separate draws, so all four mixtures occur.
// With `withProgress` false, as for a watchlist, the row has a date of adding in place of the
// progress.
std::string movieRow(Body& body, bool withProgress)
{
    Object object;
    if (body.chance(50)) {
        object.raw("movie", nestedMovie(body));
    } else {
        object.text(body.word({"movieID", "movie_id"}), body.id());
        object.text(body.word({"movieTitle", "title", "name"}), "Harbor");
        object.raw(body.word({"runtimeMinute", "runtime", "duration_minutes"}), body.word({"95", "\"95\"", "95.5"}));
    }
    if (body.chance(60)) {
        object.text("id", body.id());
    }
    if (withProgress) {
        if (body.chance(50)) {
            object.raw("progress", nestedProgress(body));
        } else {
            object.number(body.key("progressSeconds"), static_cast<long long>(body.pick(6000)));
            object.raw(body.word({"lastPlayedAt", "played_at", "updatedAt"}), body.date());
        }
    } else {
        object.raw(body.word({"addedAt", "createdAt", "updatedAt"}), body.date());
    }
    return object.done();
}

std::string episodeProgressRow(Body& body, bool watchlist)
{
    Object object;
    if (body.chance(50)) {
        Object show;
        show.text("id", body.id()).text(body.word({"title", "name", "show_title"}), "Tides");
        object.raw("show", show.done());
    } else {
        object.text(body.word({"showID", "show_id"}), body.id());
        object.text(body.word({"showTitle", "show_name"}), "Tides");
    }
    // A watchlist row names only the show and when it was added, so it ends here, before any
    // episode or progress member.
    if (watchlist) {
        object.raw(body.word({"addedAt", "createdAt"}), body.date());
        return object.done();
    }
    if (body.chance(50)) {
        Object episode;
        episode.text("id", body.id()).text("title", "Low Water").number("season", 2).number("number", 5);
        episode.number("runtime", 44);
        object.raw("episode", episode.done());
    } else {
        object.text(body.word({"episodeID", "episode_id"}), body.id());
        object.raw(body.word({"seasonNumber", "season"}), body.word({"2", "\"2\""}));
        object.number(body.word({"episodeNumber", "episode"}), 5);
        object.text(body.key("episodeTitle"), "Low Water");
    }
    // Here "progress" is a plain number from 0 to 2999, whereas in `movieRow` the same key holds
    // an object.
    object.raw(body.key("progress"), std::to_string(body.pick(3000)));
    object.raw(body.key("lastPlayedAt"), body.date());
    return object.done();
}

std::string sessionRow(Body& body)
{
    Object object;
    object.text("id", body.id()).text("userID", body.id());
    object.text(body.key("userEmail"), "person@example.com");
    if (body.chance(70)) {
        object.text(body.key("userDisplayName"), "Ann");
    }
    object.text(body.key("deviceLabel"), "Desk").text(body.key("appVersion"), "2.1");
    object.raw(body.key("startedAt"), body.date()).raw(body.key("lastSeenAt"), body.date());
    // Drawn once and used for three members so that they agree: an active session has a null end,
    // "isActive" true and no end reason, an ended one has a date, false and a reason.
    const bool active = body.chance(30);
    object.raw(body.key("endedAt"), active ? "null" : body.date());
    // Ranges from -10 to 89,989, so that a few sessions have a negative duration.
    object.number(body.key("durationSeconds"), static_cast<long long>(body.pick(90000)) - 10);
    object.raw(body.key("isActive"), active ? "true" : "false");
    if (!active) {
        object.text(body.key("endReason"), body.word({"signed_out", "expired"}));
    }
    return object.done();
}

// Takes its id from the caller so that timeline events can name the same run.
std::string appRun(Body& body, const std::string& id)
{
    Object object;
    object.text("id", id).number(body.key("schemaVersion"), 2);
    object.text(body.key("appVersion"), "2.1").text("platform", "linux").text(body.key("deviceLabel"), "Desk");
    object.raw(body.key("openedAt"), body.date()).raw(body.key("lastEventAt"), body.date());
    const bool open = body.chance(20);
    if (!open) {
        object.raw(body.key("endedAt"), body.date()).raw(body.key("effectiveEndedAt"), body.date());
        // Variants in letter case and surrounding space. The doubled backslash puts the JSON
        // escape for a line break into the body, so the decoded text ends in a real line break.
        object.text(body.key("endAccuracy"), body.word({"exact", "Inferred", " inferred\\n"}));
        object.text(body.key("endSource"), "client");
    }
    if (body.chance(60)) {
        // Drawn apart from `open`, so a run marked open can still carry "TERMINATED", and "paused"
        // appears beside the other states.
        object.text("state", body.word({"active", "backgrounded", "TERMINATED", "inferred_ended", "paused"}));
    }
    object.raw(body.key("isOpen"), open ? "true" : "false");
    return object.done();
}

std::string timelineEvent(Body& body, const std::string& appSessionID, std::size_t sequence)
{
    Object object;
    object.text("id", body.id()).text("appSessionID", appSessionID);
    object.number("sequence", static_cast<long long>(sequence));
    // Grows by 250 ms per event: sequence 4 gives 1000. The dates below are random, so only the
    // sequence and this offset put events in order.
    object.number(body.key("monotonicOffsetMilliseconds"), static_cast<long long>(sequence * 250));
    // Some kinds have a capital or surrounding spaces, to be matched only by a reader that evens
    // these out.
    object.text("kind", body.word({"lifecycle", "screen_view", "Action", " error ", "interaction", "crash"}));
    object.text("name", body.word({"opened", "play", "stall"}));
    if (body.chance(60)) {
        object.text("screen", "movie_detail").text("target", "play_button");
    }
    if (body.chance(30)) {
        Object display;
        display.text("title", "Low Water").number(body.key("seasonNumber"), 2).number(body.key("episodeNumber"), 5);
        object.raw(body.key("targetDisplay"), display.done());
    }
    object.raw(body.key("occurredAt"), body.date()).raw(body.key("receivedAt"), body.date());
    if (body.chance(10)) {
        object.text("relatedErrorID", body.id());
    }
    if (body.withDiagnostics()) {
        object.raw("diagnostics", body.diagnostics());
    }
    return object.done();
}

std::string playbackItem(Body& body)
{
    // Drawn first because the item and both of its events must name the same app session.
    const std::string appSessionID = body.id();
    Object object;
    object.text("id", body.id()).text("playbackAttemptID", body.id()).text("userID", body.id());
    object.text(body.key("userEmail"), "person@example.com");
    if (body.chance(60)) {
        object.text(body.key("userDisplayName"), "Ann");
    }
    object.text("sessionID", body.id()).text("appSessionID", appSessionID);
    if (body.chance(70)) {
        object.text("platform", "linux").text(body.key("deviceLabel"), "Desk").text(body.key("appVersion"), "2.1");
    }
    object.raw(body.key("firstObservedAt"), body.date()).raw(body.key("lastObservedAt"), body.date());
    object.number(body.key("sampleCount"), static_cast<long long>(body.pick(400)));
    object.raw(body.key("hasStartReport"), body.chance(90) ? "true" : "false");
    object.raw(body.key("hasEndReport"), body.chance(70) ? "true" : "false");
    // Sequence 2 here and 1 for the last playing event place the latest event after it, at offsets
    // of 500 and 250 ms.
    object.raw(body.key("latestEvent"), timelineEvent(body, appSessionID, 2));
    if (body.chance(90)) {
        object.raw(body.key("lastPlayingEvent"), timelineEvent(body, appSessionID, 1));
    }
    return object.done();
}

} // namespace

std::string overview(Variation variation)
{
    Body body(variation);
    Object object;
    for (const char* counter : {"totalUsers", "activeUsers24h", "activeUsers7d", "totalMovieProgress",
                                "totalShowProgress", "totalErrors", "totalMoviesWithProgress",
                                "totalEpisodesWithProgress"}) {
        // Each counter is 0 to 9999 by its own draw, so the active users may outnumber the total.
        object.number(body.key(counter), static_cast<long long>(body.pick(10000)));
    }
    if (body.chance(80)) {
        object.raw(body.key("lastActivityAt"), body.date());
    }
    return object.done();
}

std::string activityFeed(std::size_t rows, Variation variation)
{
    Body body(variation);
    Object object;
    object.raw("items", array(rows, [&](std::size_t) { return activityItem(body); }));
    object.raw("metadata", body.metadata(rows));
    if (body.chance(80)) {
        // One to four groups when the member is present; it is never an empty array.
        object.raw(body.key("errorGroups"), array(1 + body.pick(4), [&](std::size_t) { return errorGroup(body); }));
    }
    return object.done();
}

std::string movieListPage(std::size_t rows, Variation variation)
{
    Body body(variation);
    return page(body, rows, [&](std::size_t) { return movieItem(body); });
}

std::string showListPage(std::size_t rows, Variation variation)
{
    Body body(variation);
    return page(body, rows, [&](std::size_t) { return showItem(body); });
}

std::string movieViewerPage(MovieViewerShape shape, std::size_t rows, Variation variation)
{
    Body body(variation);
    // Drawn before the shape matters, so the same seed and row count give the same viewers in
    // every shape and only the envelope differs.
    const std::string viewers = array(rows, [&](std::size_t) { return viewerRow(body); });
    if (shape == MovieViewerShape::bareArray) {
        return viewers;
    }
    Object object;
    switch (shape) {
    case MovieViewerShape::items:
        object.raw("movie", movieItem(body)).raw("stats", stats(body)).raw("items", viewers);
        object.raw("metadata", body.metadata(rows));
        break;
    case MovieViewerShape::viewers:
        object.raw("movie", movieItem(body)).raw("viewers", viewers).raw("metadata", body.metadata(rows));
        break;
    case MovieViewerShape::users:
        object.raw("stats", stats(body)).raw("users", viewers);
        break;
    case MovieViewerShape::content:
        // "movie" is present but null while the film's data stands under "content", so a reader
        // must fall back on null and not only on a missing key.
        object.raw("movie", "null").raw("content", movieItem(body)).raw("items", viewers);
        object.raw("metadata", body.metadata(rows));
        break;
    case MovieViewerShape::flatSummary:
        // No nested film at all: its id, title and counts stand beside the viewers at the top
        // level. Here "viewerCount" equals the number of rows.
        object.text(body.word({"movieID", "movie_id", "id"}), body.id()).text("title", "Harbor");
        object.number(body.key("viewerCount"), static_cast<long long>(rows));
        object.number(body.word({"totalRuntimeMinutes", "runtime_minutes"}), 95).raw("viewers", viewers);
        break;
    case MovieViewerShape::viewersMetadata:
        object.raw("viewers", viewers).raw(body.key("viewersMetadata"), body.metadata(rows));
        break;
    case MovieViewerShape::topLevelPaging:
    // A bare array has already returned above; the label only keeps every shape named in the
    // switch.
    case MovieViewerShape::bareArray:
        object.raw("items", viewers).number("page", 2).number("per", 25);
        // Describes a second page after a full first one of 25: 10 rows give a total of 35.
        object.number("total", static_cast<long long>(rows + 25)).number(body.key("pageCount"), 3);
        break;
    }
    return object.done();
}

std::string showEpisodesPage(ShowEpisodesShape shape, std::size_t rows, Variation variation)
{
    Body body(variation);
    // As in `movieViewerPage`, the rows come first, so one seed gives the same episodes in every
    // shape.
    const std::string episodes = array(rows, [&](std::size_t index) { return episodeRow(body, index); });
    if (shape == ShowEpisodesShape::bareArray) {
        return episodes;
    }
    Object object;
    switch (shape) {
    case ShowEpisodesShape::items:
        object.raw("show", showItem(body)).raw("stats", stats(body)).raw("items", episodes);
        object.raw("metadata", body.metadata(rows));
        break;
    case ShowEpisodesShape::episodes:
        object.raw("show", showItem(body)).raw("episodes", episodes);
        break;
    case ShowEpisodesShape::content:
        object.raw("content", showItem(body)).raw("stats", stats(body)).raw("episodes", episodes);
        object.raw("metadata", body.metadata(rows));
        break;
    case ShowEpisodesShape::topLevelPaging:
    case ShowEpisodesShape::bareArray:
        object.raw("items", episodes).number("page", 1).number("per", 50);
        object.number("total", static_cast<long long>(rows));
        break;
    }
    return object.done();
}

std::string episodeViewerPage(std::size_t rows, Variation variation)
{
    Body body(variation);
    Object object;
    object.raw("episode", episodeRow(body, 0));
    object.raw("items", array(rows, [&](std::size_t) { return viewerRow(body); }));
    object.raw("metadata", body.metadata(rows));
    return object.done();
}

std::string errorSummary(Variation variation)
{
    Body body(variation);
    // One bucket per key, in the order given, with a count of 1 to 50. The counts are not made to
    // add up to "total".
    const auto buckets = [&](std::initializer_list<std::string_view> keys) {
        std::string out = "[";
        for (const std::string_view key : keys) {
            // `out` starts as the bracket alone, so a size above 1 means a bucket is already there
            // and a comma is due.
            out += (out.size() > 1 ? "," : "") +
                   Object().text("key", key).number("count", 1 + static_cast<long long>(body.pick(50))).done();
        }
        return out + "]";
    };
    Object object;
    object.number("total", static_cast<long long>(body.pick(500)));
    object.raw(body.key("byType"), buckets({"network", "playback"}));
    object.raw(body.key("byCode"), buckets({"timeout", "stall", "forbidden"}));
    object.raw(body.key("byStatusCode"), buckets({"500", "504"}));
    if (body.chance(70)) {
        // Two separate draws of the key, so both groups can carry the same one.
        object.raw(body.key("byGroup"), array(2, [&](std::size_t) { return errorGroup(body); }));
    }
    return object.done();
}

std::string errorEventsPage(std::size_t rows, Variation variation)
{
    Body body(variation);
    return page(body, rows, [&](std::size_t) { return errorEvent(body); });
}

std::string errorDetail(bool wrapped, Variation variation)
{
    Body body(variation);
    std::string event = flatErrorEvent(body);
    event.pop_back(); // reopen the object for the detail's own members
    Object tail;
    // Fixed text that bypasses `key`, so "Request_ID" keeps its mixed spelling in every variation.
    // Being unconditional, it also ensures `tail` is never "{}", which the joins below depend on.
    tail.raw("metadata", R"({"Request_ID":"r-1","retries":[1,2]})");
    if (body.chance(50)) {
        tail.raw("context", R"({"screen":"movie_detail"})");
    }
    if (!wrapped) {
        // Drops the opening brace of `tail`: an event ending in "createdAt":1 joined with
        // {"metadata":{}} becomes one object ending in "createdAt":1,"metadata":{}}.
        return event + "," + tail.done().substr(1);
    }
    Object user;
    user.text("id", body.id()).text("email", "person@example.com");
    return "{\"event\":" + flatErrorEvent(body) + ",\"user\":" + user.done() + "," + tail.done().substr(1);
}

std::string userListPage(std::size_t rows, Variation variation)
{
    Body body(variation);
    return page(body, rows, [&](std::size_t) {
        return Object().raw("user", userObject(body)).raw("stats", userStats(body)).done();
    });
}

std::string userDetail(Variation variation)
{
    Body body(variation);
    Object object;
    object.raw("user", userObject(body)).raw("stats", userStats(body));
    // The last film and episode use the same row builders as the progress pages, so they vary in
    // the same ways.
    object.raw(body.word({"lastMovie", "lastMovieProgress"}), movieRow(body, true));
    object.raw(body.word({"lastEpisode", "last_episode_progress"}), episodeProgressRow(body, false));
    return object.done();
}

std::string movieProgressPage(std::size_t rows, Variation variation)
{
    Body body(variation);
    return page(body, rows, [&](std::size_t) { return movieRow(body, true); });
}

std::string episodeProgressPage(std::size_t rows, Variation variation)
{
    Body body(variation);
    return page(body, rows, [&](std::size_t) { return episodeProgressRow(body, false); });
}

std::string watchlistMoviesPage(std::size_t rows, Variation variation)
{
    Body body(variation);
    return page(body, rows, [&](std::size_t) { return movieRow(body, false); });
}

std::string watchlistShowsPage(std::size_t rows, Variation variation)
{
    Body body(variation);
    return page(body, rows, [&](std::size_t) { return episodeProgressRow(body, true); });
}

std::string sessionsPage(std::size_t rows, Variation variation)
{
    Body body(variation);
    return page(body, rows, [&](std::size_t) { return sessionRow(body); });
}

std::string timelinePage(std::size_t events, Variation variation)
{
    Body body(variation);
    // One id for the whole page: all events belong to a single app session, numbered from 0.
    const std::string appSessionID = body.id();
    return page(body, events, [&](std::size_t index) { return timelineEvent(body, appSessionID, index); });
}

std::string sessionDetail(std::size_t appRuns, std::size_t events, Variation variation)
{
    Body body(variation);
    // The ids are drawn up front because both the list of runs and the timeline refer to them.
    std::vector<std::string> runs;
    for (std::size_t index = 0; index < appRuns; ++index) {
        runs.push_back(body.id());
    }
    Object summary;
    for (const char* counter : {"totalEvents", "appSessionCount", "lifecycleEventCount", "screenEventCount",
                                "actionEventCount", "errorEventCount"}) {
        // Each count is 0 to `events`; the added 1 also keeps `pick` valid when there are no
        // events. The counts are separate draws and do not tally with the timeline.
        summary.number(body.key(counter), static_cast<long long>(body.pick(events + 1)));
    }
    summary.raw(body.key("firstEventAt"), body.chance(80) ? body.date() : "null");
    Object object;
    object.raw("session", sessionRow(body));
    object.raw(body.key("appSessions"), array(appRuns, [&](std::size_t index) { return appRun(body, runs[index]); }));
    object.raw("timeline", page(body, events, [&](std::size_t index) {
                   // Deals the events out in turn: with two runs, events 0, 1, 2 and 3 go to runs
                   // 0, 1, 0 and 1. Without runs the remainder would divide by 0, so each event
                   // gets an id that matches no run.
                   return timelineEvent(body, runs.empty() ? body.id() : runs[index % runs.size()], index);
               }));
    object.raw("summary", summary.done());
    return object.done();
}

std::string playbackHistoryPage(std::size_t rows, Variation variation)
{
    Body body(variation);
    return page(body, rows, [&](std::size_t) { return playbackItem(body); });
}

std::string devicesPage(std::size_t rows, Variation variation)
{
    Body body(variation);
    return page(body, rows, [&](std::size_t) {
        Object object;
        object.text("id", body.id());
        if (body.chance(80)) {
            // The label can be missing or empty as well as filled.
            object.text(body.key("deviceLabel"), body.word({"Desk", "Laptop", ""}));
        }
        object.raw(body.key("createdAt"), body.date()).raw(body.key("lastUsedAt"), body.date());
        if (body.chance(50)) {
            object.raw(body.key("expiresAt"), body.date());
        }
        // Always present, as a number from 0 to 4 or as null; `raw` is needed because the value
        // may be null.
        object.raw(body.key("accessTokenCount"), body.chance(80) ? std::to_string(body.pick(5)) : "null");
        return object.done();
    });
}

} // namespace TestSupport::AdminAnalyticsBodies
