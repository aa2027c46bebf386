/*
 * Decides which queued error entries are worth keeping, gives an entry tied to an operation a
 * repeatable event ID, and builds the text by which equal failures can be recognized. The
 * cancellation, telemetry and authentication checks serve the admission decision, while the
 * fingerprint relies on a reduced form of the message. No state is held here: the fingerprint map
 * and the ID list belong to the caller, and only the map is changed in place.
 */
#include "client/reporting/ErrorReportAdmission.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/support/SHA256.h"
#include "client/text/TextPatterns.h"
#include "client/reporting/ClientErrorSanitizer.h"
#include "network/support/Text.h"

#include <boost/uuid/uuid_hash.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <initializer_list>
#include <unordered_set>

namespace Vantrel {

namespace {

using VantrelNetwork::Text::trimmingWhitespaceAndNewlines;

// The leading byte keeps an absent text distinct from an empty one: absent adds a single 0 byte,
// while empty adds 1 and then its encoded form. Without it the two could hash alike.
void appendOptional(std::string& bytes, const std::optional<std::string>& text)
{
    if (!text) {
        bytes.push_back('\0');
        return;
    }
    bytes.push_back('\x01');
    appendLengthPrefixed(bytes, *text);
}

std::optional<std::string> lowerText(const std::optional<boost::uuids::uuid>& id)
{
    return id ? std::optional<std::string>(boost::uuids::to_string(*id)) : std::nullopt;
}

bool containsAnyOf(std::string_view text, std::initializer_list<std::string_view> words)
{
    return std::any_of(words.begin(), words.end(),
                       [text](std::string_view word) { return text.find(word) != std::string_view::npos; });
}

// The entry's own field wins; the "operationID" detail is read only when that field is absent, and
// it is text that must still parse.
std::optional<boost::uuids::uuid> operationIDOf(const QueuedClientErrorReport& entry)
{
    if (entry.operationID) {
        return entry.operationID;
    }
    if (const auto& details = entry.report.details()) {
        if (const auto found = details->find("operationID"); found != details->end()) {
            return AccountCoding::parseUUID(found->second);
        }
    }
    return std::nullopt;
}

} // namespace

// An entry without an operation ID comes back unchanged, event ID included. Otherwise the event ID
// depends only on a fixed label, the operation, the owner, the session generation and the app
// session, so two reports of one operation in the same context share an ID even when their
// messages differ.
QueuedClientErrorReport ErrorReportAdmission::canonicalized(const QueuedClientErrorReport& entry)
{
    const std::optional<boost::uuids::uuid> operationID = operationIDOf(entry);
    if (!operationID) {
        return entry;
    }
    std::string bytes;
    // The label, the order of these five appends and their encoding all feed the digest; changing
    // one gives the same operation a different event ID.
    appendOptional(bytes, std::string("Vantrel2.ClientErrorOperation.v1"));
    appendOptional(bytes, boost::uuids::to_string(*operationID));
    appendOptional(bytes, lowerText(entry.ownerUserID));
    appendOptional(bytes, entry.authSessionGeneration);
    appendOptional(bytes, lowerText(entry.report.appSessionID()));
    const std::array<std::uint8_t, 32> digest = sha256Digest(bytes);
    boost::uuids::uuid derived{};
    std::copy_n(digest.begin(), 16, derived.begin());
    // The high half of byte 6 becomes 8, the UUID version for custom content: 0x3C turns into
    // 0x8C.
    derived.data[6] = static_cast<std::uint8_t>(0x80 | (derived.data[6] & 0x0F));
    // The top two bits of byte 8 become 10, the standard UUID variant: 0xC5 turns into 0x85.
    derived.data[8] = static_cast<std::uint8_t>(0x80 | (derived.data[8] & 0x3F));
    const ClientErrorReport& r = entry.report;
    // The report's user ID is replaced by the entry's owner, the one that was hashed. Storing the
    // resolved operation ID in the entry spares a later pass the lookup in the details.
    return QueuedClientErrorReport{
        entry.ownerUserID, entry.authSessionGeneration,
        ClientErrorReport(derived, r.type(), r.code(), r.message(), r.details(), r.statusCode(), r.path(),
                          r.appVersion(), r.platform(), r.deviceLabel(), entry.ownerUserID, r.anonymous(),
                          r.appSessionID(), r.monotonicOffsetMilliseconds(), r.occurredAt()),
        operationID};
}

// Cancellations and failures of the telemetry endpoints are refused for every owner, so a failed
// submission does not queue a report about itself. An authentication failure is refused only when
// the entry has no owner.
bool ErrorReportAdmission::shouldQueue(const QueuedClientErrorReport& entry)
{
    if (representsCancellation(entry.report) || representsTelemetrySubmission(entry.report)) {
        return false;
    }
    return entry.ownerUserID || !representsAuthenticationFailure(entry.report);
}

bool ErrorReportAdmission::representsCancellation(const ClientErrorReport& report)
{
    if (report.code()) {
        const std::string code = TextPatterns::lowercased(trimmingWhitespaceAndNewlines(*report.code()));
        if (code == "-999" || code == "nsurlerrorcancelled" || code == "nsurlerror_cancelled") {
            return true;
        }
    }
    std::string joined;
    if (report.code()) {
        joined = *report.code();
    }
    if (report.message()) {
        joined = report.code() ? joined + " " + *report.message() : *report.message();
    }
    const std::string text = TextPatterns::lowercased(joined);
    // Removing spaces lets "Code = -999" match "code=-999" below.
    std::string compact = text;
    compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
    // The bare word counts only when it is the whole joined text; "upload cancelled" alone does
    // not match.
    if (containsAnyOf(text, {"cancellationerror", "operation cancelled", "operation canceled"}) || text == "cancelled" ||
        text == "canceled") {
        return true;
    }
    // The number -999 in a message counts only beside the URL error domain, since other domains
    // may use it for something else.
    return containsAnyOf(text, {"nsurlerrordomain"}) &&
           (containsAnyOf(text, {"error -999", "code -999"}) || containsAnyOf(compact, {"code=-999", "code:-999"}));
}

bool ErrorReportAdmission::representsTelemetrySubmission(const ClientErrorReport& report)
{
    if (!report.path()) {
        return false;
    }
    const std::string_view trimmed = trimmingWhitespaceAndNewlines(*report.path());
    if (trimmed.empty()) {
        return false;
    }
    std::string path = ClientErrorSanitizer::pathOfURLWithScheme(trimmed).value_or(
        std::string(trimmed.substr(0, trimmed.find('?'))));
    const std::size_t first = path.find_first_not_of('/');
    // Slashes at both ends go, so "/api/telemetry/errors/?x=1" compares as "api/telemetry/errors".
    // A path of slashes alone becomes empty and matches neither endpoint.
    path = first == std::string::npos ? std::string() : path.substr(first, path.find_last_not_of('/') - first + 1);
    path = TextPatterns::lowercased(path);
    return path == "api/telemetry/errors" || path == "api/telemetry/session-events";
}

// One sign is enough: the type, status 401, a known code or a phrase in the message. An absent
// status never equals 401.
bool ErrorReportAdmission::representsAuthenticationFailure(const ClientErrorReport& report)
{
    if (report.type() == ClientErrorType::auth || report.statusCode() == 401) {
        return true;
    }
    if (report.code()) {
        const std::string code = TextPatterns::lowercased(trimmingWhitespaceAndNewlines(*report.code()));
        if (code == "http_401" || code == "unauthorized" || code == "missing_credentials") {
            return true;
        }
    }
    const std::string message = TextPatterns::lowercased(report.message().value_or(""));
    return containsAnyOf(message, {"authentication failed", "not authenticated", "unauthenticated",
                                 "missing access token", "missing refresh token"});
}

// Event ID, time and details take no part, so repeats of one failure give equal text.
std::string ErrorReportAdmission::fingerprint(const QueuedClientErrorReport& entry)
{
    const ClientErrorReport& r = entry.report;
    std::string text = entry.ownerUserID ? AccountCoding::uuidText(*entry.ownerUserID) : "anonymous";
    text += "|" + entry.authSessionGeneration.value_or("no-auth-session");
    text += "|" + (r.appSessionID() ? AccountCoding::uuidText(*r.appSessionID()) : std::string("no-app-session"));
    text += "|" + std::string(rawValue(r.type()));
    text += "|" + r.code().value_or("");
    text += "|" + (r.statusCode() ? std::to_string(*r.statusCode()) : std::string());
    text += "|" + r.path().value_or("");
    text += "|" + normalizedFailureSignature(r.message().value_or(""));
    return text;
}

// List order picks the marker, then its last occurrence sets the cut: "Network error: Validation
// error: bad name" gives "validation error: bad name".
std::string ErrorReportAdmission::normalizedFailureSignature(std::string_view message)
{
    const std::string lower = TextPatterns::lowercased(message);
    for (const std::string_view marker : {"network error:", "validation error:", "resource not found",
                                          "failed to decode response", "an unknown error occurred"}) {
        if (const std::size_t at = lower.rfind(marker); at != std::string::npos) {
            return std::string(trimmingWhitespaceAndNewlines(std::string_view(lower).substr(at + marker.size())));
        }
    }
    return std::string(trimmingWhitespaceAndNewlines(lower));
}

void ErrorReportAdmission::pruneRecentFingerprints(std::map<std::string, VantrelNetwork::Date>& fingerprints,
                                                   VantrelNetwork::Date now, double window)
{
    // The absolute distance also drops entries dated too far ahead, as after a clock set back.
    // With a window of 60, an entry 60 seconds away stays and one 61 away goes; the negated test
    // also drops a distance that is not a number.
    std::erase_if(fingerprints, [now, window](const auto& item) {
        const double distance = std::abs(std::chrono::duration<double>(now - item.second).count());
        return !(distance <= window);
    });
}

std::vector<boost::uuids::uuid> ErrorReportAdmission::boundedOperationEventIDs(const std::vector<boost::uuids::uuid>& ids,
                                                                               std::size_t maximum)
{
    std::vector<boost::uuids::uuid> kept;
    std::unordered_set<boost::uuids::uuid, boost::hash<boost::uuids::uuid>> seen;
    // Walking from the end keeps the last occurrence of a duplicate: A, B, A, C with a maximum of
    // 2 collects C, A, and the reversal returns A, C.
    for (auto it = ids.rbegin(); it != ids.rend() && kept.size() < maximum; ++it) {
        if (seen.insert(*it).second) {
            kept.push_back(*it);
        }
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

} // namespace Vantrel
