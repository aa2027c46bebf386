/*
 * Turns a logged error message and its source position into a structured report, or into nothing
 * when the message is blank or tells of a cancellation. `makeReport` leads: it trims and filters
 * the message, derives a family, a status, a code and a request path, gathers details and passes
 * the result through the sanitizer. The classification is plain text matching in a fixed order
 * where the first hit wins, so moving a check can change the outcome. No state is kept between
 * calls.
 */
#include "client/reporting/ClientErrorClassifier.h"

#include "client/reporting/ClientErrorSanitizer.h"
#include "client/support/RandomUUID.h"
#include "client/text/DecimalText.h"
#include "client/text/TextPatterns.h"
#include "network/support/Text.h"

#include <boost/uuid/uuid_io.hpp>

#include <charconv>
#include <initializer_list>

namespace Vantrel {

namespace {

// Plain substring search without word boundaries, and case-sensitive: the callers lower-case the
// text first, so the words must be written in lower case.
bool containsAny(std::string_view text, std::initializer_list<std::string_view> words)
{
    for (const std::string_view word : words) {
        if (text.find(word) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// The length is compared first because the unsigned subtraction would wrap around for a text
// shorter than the suffix.
bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again: "a" to "aa" turns "a" into "aa" and stops. `from` must not be empty, as an empty
// string is found at every position.
std::string replacingAll(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The code used when nothing more exact is found. It is built from the family's raw value, so
// renaming that value also changes the reported code.
std::string familyFallback(ClientErrorType family)
{
    return std::string(rawValue(family)) + "_failed";
}

} // namespace

// The last two tests need a space before the word and nothing after it: "Watchlist load cancelled"
// counts, while "request cancelled by server" does not. Trailing whitespace would defeat them,
// which is why `makeReport` trims first.
bool ClientErrorClassifier::isCancellation(std::string_view message)
{
    const std::string lower = TextPatterns::lowercased(message);
    return containsAny(lower, {"cancellationerror", "operation cancelled", "operation canceled"}) ||
           endsWith(lower, " cancelled") || endsWith(lower, " canceled");
}

// Order settles names that fit several families: "LiveTVPlayer.cpp" is playback, since "player" is
// tested before "livetv", and "SearchRequest.cpp" is request, not search. Message words count for
// some families only. As network comes last, an "http 500" logged from a movie file is still
// content.
ClientErrorType ClientErrorClassifier::family(std::string_view fileName, std::string_view message)
{
    const std::string f = TextPatterns::lowercased(fileName);
    const std::string m = TextPatterns::lowercased(message);
    if (containsAny(f, {"streamplayer", "player"}) || containsAny(m, {"playback"})) {
        return ClientErrorType::playback;
    }
    if (containsAny(f, {"livetv"}) || containsAny(m, {"live tv", "live_tv"})) {
        return ClientErrorType::liveTV;
    }
    if (containsAny(f, {"download"}) || containsAny(m, {"offdl"})) {
        return ClientErrorType::download;
    }
    if (containsAny(f, {"auth"}) || containsAny(m, {"authentication failed"})) {
        return ClientErrorType::auth;
    }
    if (containsAny(f, {"profile", "userusecase", "sessionstore"})) {
        return ClientErrorType::account;
    }
    if (containsAny(f, {"admin"})) {
        return ClientErrorType::admin;
    }
    if (containsAny(f, {"recommendation"})) {
        return ClientErrorType::recommendations;
    }
    if (containsAny(f, {"request"})) {
        return ClientErrorType::request;
    }
    if (containsAny(f, {"search"})) {
        return ClientErrorType::search;
    }
    if (containsAny(f, {"movie", "show", "catalog", "home", "watchlist", "history"})) {
        return ClientErrorType::content;
    }
    if (containsAny(f, {"storage", "persistence", "filebacked"})) {
        return ClientErrorType::storage;
    }
    if (containsAny(f, {"network", "statususecase"}) || containsAny(m, {"network error", "http "})) {
        return ClientErrorType::network;
    }
    return ClientErrorType::unknown;
}

// Group 0 is the whole match, so the pattern needs a capture group of its own. No match, a pattern
// without groups and a first group that took no part all give no value.
std::optional<std::string> ClientErrorClassifier::firstStringMatch(std::string_view text, std::string_view pattern)
{
    const auto groups = TextPatterns::firstMatch(text, pattern);
    if (!groups || groups->size() < 2) {
        return std::nullopt;
    }
    return (*groups)[1];
}

std::optional<std::int64_t> ClientErrorClassifier::firstIntegerMatch(std::string_view text, std::string_view pattern)
{
    const std::optional<std::string> match = firstStringMatch(text, pattern);
    return match ? parseSignedDecimal(*match) : std::nullopt;
}

std::optional<std::vector<std::string>> ClientErrorClassifier::captureGroups(std::string_view text,
                                                                             std::string_view pattern)
{
    const auto groups = TextPatterns::firstMatch(text, pattern);
    if (!groups || groups->size() < 2) {
        return std::nullopt;
    }
    std::vector<std::string> result;
    // Groups that took no part are skipped, which shifts the later ones forward. A caller that
    // relies on positions has to check the count first, as `transportIdentity` does.
    for (std::size_t index = 1; index < groups->size(); ++index) {
        if ((*groups)[index]) {
            result.push_back(*(*groups)[index]);
        }
    }
    return result;
}

// Makes a code from free text: " Foo Bar! " becomes "_foo_bar_" and then "foo_bar". Text with
// nothing left but underscores gives the fallback, which is returned as it stands.
std::string ClientErrorClassifier::normalizedCode(std::string_view raw, std::string_view fallback)
{
    std::string code = TextPatterns::replacingMatches(TextPatterns::lowercased(raw), "[^a-z0-9_.-]+", "_");
    const std::size_t first = code.find_first_not_of('_');
    if (first == std::string::npos) {
        return std::string(fallback);
    }
    code = code.substr(first, code.find_last_not_of('_') - first + 1);
    // The cut comes after the trimming, so a code shortened to 64 characters can still end in an
    // underscore.
    return TextPatterns::characterPrefix(code, 64);
}

// Reads a marker such as "transport[NSURLErrorDomain:-1009]" into the domain and the number. The
// domain keeps its original case, and a number that does not parse drops the whole pair.
std::optional<std::pair<std::string, std::int64_t>> ClientErrorClassifier::transportIdentity(std::string_view message)
{
    const auto groups = captureGroups(message, R"re((?i)(?:transport|interceptor)\[([a-z0-9_.-]+):(-?\d+)\])re");
    if (!groups || groups->size() != 2) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> code = parseSignedDecimal((*groups)[1]);
    if (!code) {
        return std::nullopt;
    }
    return std::make_pair((*groups)[0], *code);
}

// Well-known URL loading errors get readable codes, some of them shared with the text checks in
// `code`: -1001 gives "timeout", just as the words "timed out" do. Anything else keeps its
// numbers, so domain "posix" with 54 becomes "transport_posix_54".
std::string ClientErrorClassifier::transportCode(std::string_view domain, std::int64_t code)
{
    if (VantrelNetwork::Text::equalsIgnoringASCIICase(domain, "NSURLErrorDomain")) {
        switch (code) {
        case -1009:
            return "offline";
        case -1001:
            return "timeout";
        case -1003:
        case -1006:
            return "dns_failure";
        case -1005:
            return "network_connection_lost";
        case -1004:
            return "cannot_connect_to_host";
        default:
            break;
        }
    }
    return normalizedCode("transport_" + std::string(domain) + "_" + std::to_string(code), "network_failed");
}

// Goes from explicit evidence to loose wording: a telemetry marker, the HTTP status, a transport
// marker, known phrases, a general code marker and at last the family's default. Thus "request
// timed out" with status 504 gives "http_504", not "timeout".
std::string ClientErrorClassifier::code(std::string_view message, ClientErrorType family,
                                        std::optional<std::int64_t> statusCode)
{
    if (const auto marker = firstStringMatch(message, R"re((?i)telemetry_code\s*[=:]\s*([a-z][a-z0-9_.-]{0,47}))re")) {
        return normalizedCode(*marker, familyFallback(family));
    }
    if (statusCode) {
        return "http_" + std::to_string(*statusCode);
    }
    if (const auto transport = transportIdentity(message)) {
        return transportCode(transport->first, transport->second);
    }
    const std::string l = TextPatterns::lowercased(message);
    // Tested on the unreplaced text, because the sentence itself contains "offline download",
    // which the next step shortens.
    if (containsAny(l, {"no compatible video and audio selection is currently available for offline download"})) {
        return "download_selection_unavailable";
    }
    // Takes "offline" out of phrases that name the download feature, not the connection. "offline
    // download failed: timeout" becomes "download failed: timeout" and is reported as a timeout;
    // without this step it would count as offline.
    const std::string v = replacingAll(replacingAll(l, "offline download", "download"), "offline mp4", "mp4");
    if (containsAny(v, {"not connected", "offline"})) {
        return "offline";
    }
    if (containsAny(l, {"timed out", "timeout"})) {
        return "timeout";
    }
    if (containsAny(l, {"decode", "decoding"})) {
        return "decoding";
    }
    if (containsAny(l, {"retry limit", "retry_limit_reached"})) {
        return "retry_limit_reached";
    }
    if (containsAny(l, {"unauthorized", "unauthenticated"})) {
        return "unauthorized";
    }
    if (containsAny(l, {"missing access token", "missing refresh token"})) {
        return "missing_credentials";
    }
    if (containsAny(l, {"not found"})) {
        return "not_found";
    }
    if (containsAny(l, {"validation"})) {
        return "validation";
    }
    if (containsAny(l, {"persist"})) {
        return "persistence_failed";
    }
    if (containsAny(l, {"missing file", "file is unavailable"})) {
        return "missing_file";
    }
    // Kept behind the phrases because it is so broad: it has no word boundary, so "exitcode=7"
    // matches as well and gives "7".
    if (const auto marker = firstStringMatch(message, R"re((?i)(?:errorcode|code)\s*[=:]\s*([a-z0-9_.-]{1,48}))re")) {
        return normalizedCode(*marker, familyFallback(family));
    }
    return familyFallback(family);
}

// Takes the first http(s) URL or "/api/" path, ending at whitespace or a quote.
std::optional<std::string> ClientErrorClassifier::requestPath(std::string_view message)
{
    const std::optional<std::string> match = firstStringMatch(message, R"re((?i)(https?://[^\s\"']+|/api/[^\s\"']+))re");
    if (!match) {
        return std::nullopt;
    }
    if (std::optional<std::string> path = ClientErrorSanitizer::pathOfURLWithScheme(*match)) {
        return path;
    }
    // Used when the sanitizer gives no path for the match. The query is cut off, so
    // "/api/shows?page=2" becomes "/api/shows"; without a question mark the whole match is kept.
    return match->substr(0, match->find('?'));
}

std::optional<ClientErrorReport> ClientErrorClassifier::makeReport(
    std::string_view message, std::string_view file, std::string_view function, std::uint64_t line,
    std::optional<std::string> appVersion, std::optional<std::string> platform, std::optional<std::string> deviceLabel,
    std::optional<boost::uuids::uuid> operationID, VantrelNetwork::Date occurredAt)
{
    const std::string trimmed(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(message));
    if (trimmed.empty() || isCancellation(trimmed)) {
        return std::nullopt;
    }
    // Folders are dropped before the family is chosen; otherwise a folder called "player" would
    // make every file below it playback.
    const std::size_t slash = file.find_last_of('/');
    const std::string fileName(slash == std::string_view::npos ? file : file.substr(slash + 1));
    const ClientErrorType type = family(fileName, trimmed);
    // Accepts forms like "HTTP 404", "status=503" and "statusCode: 500". Exactly three digits are
    // captured, so the first three of a longer number would be taken.
    std::optional<std::int64_t> statusCode =
        firstIntegerMatch(trimmed, R"re((?i)(?:http|status(?:code)?)\s*[=:]?\s*(\d{3}))re");
    // A second try for bracketed forms such as "api[404]" and "bad_status[502]", where the bracket
    // keeps the first pattern from matching.
    if (!statusCode) {
        statusCode = firstIntegerMatch(trimmed, R"re((?i)(?:api|bad_status)\[(\d{3})\])re");
    }
    std::string reportCode = code(trimmed, type, statusCode);
    std::optional<std::string> path = requestPath(trimmed);

    ClientErrorReport::Details details{
        {"sourceFile", fileName},
        {"sourceFunction", std::string(function)},
        {"sourceLine", std::to_string(line)},
    };
    if (operationID) {
        details.emplace("operationID", boost::uuids::to_string(*operationID));
    }
    if (const auto method = firstStringMatch(
            trimmed,
            R"re((?i)\brequest="(GET|HEAD|POST|PUT|PATCH|DELETE|OPTIONS|CONNECT|TRACE) https?://[^\s"']+")re")) {
        details.emplace("requestMethod", VantrelNetwork::Text::asciiUppercased(*method));
    }
    // Recorded even when an HTTP status or a telemetry marker decided the code, so the transport
    // cause is not lost.
    if (const auto transport = transportIdentity(trimmed)) {
        details.emplace("transportDomain", transport->first);
        details.emplace("transportCode", std::to_string(transport->second));
    }
    // Goes through an integer, so "attempts=03" is stored as "3". The elapsed time below stays
    // text and keeps its digits as logged: "elapsed=1.250s" gives "1.250".
    if (const auto attempts = firstIntegerMatch(trimmed, R"re((?i)\battempts?=(\d+))re")) {
        details.emplace("requestAttempts", std::to_string(*attempts));
    }
    if (const auto elapsed = firstStringMatch(trimmed, R"re((?i)\belapsed=([0-9]+(?:\.[0-9]+)?)s)re")) {
        details.emplace("requestElapsedSeconds", *elapsed);
    }
    if (TextPatterns::lowercased(trimmed).find("retry_limit_reached") != std::string::npos) {
        details.emplace("retryExhausted", "true");
    }
    ClientErrorReport report(randomUUID(), type, std::move(reportCode), trimmed, std::move(details), statusCode,
                             std::move(path), std::move(appVersion), std::move(platform), std::move(deviceLabel),
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, occurredAt);
    // Must stay the last step: the message, the path and the details are taken from the raw
    // trimmed text, and this is the one place where the finished report is sanitized.
    return ClientErrorSanitizer::sanitize(report);
}

} // namespace Vantrel
