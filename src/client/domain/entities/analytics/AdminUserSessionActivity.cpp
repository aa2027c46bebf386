/*
 * Reads and writes the server's records of sign-in sessions, app runs and the events on a run's
 * timeline, and matches free text to the fixed vocabularies they use. The three record decoders
 * look fields up by slot in a table of key names, then read them one after another in a fixed
 * order, which decides the fault reported when several fields are wrong. An app run can also
 * derive a state and a duration from whichever of its optional fields are present. Encoding
 * mirrors decoding: required fields are written unconditionally, optional ones through the
 * if-present calls.
 */
#include "client/domain/entities/analytics/AdminUserSessionActivity.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/analytics/AdminAnalyticsDecodingSupport.h"
#include "client/text/TextPatterns.h"

#include <algorithm>
#include <limits>

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

// Returns an index into `named`, or nothing when no name or alias fits. It looks the text up as
// given, then once more trimmed and lower-cased. A name containing capitals can therefore match
// only as given, unless a lower-case alias points to it.
std::optional<std::size_t> AdminSessionVocabularyDetail::match(std::string_view text, const std::string_view* named,
                                                               std::size_t namedCount,
                                                               const std::pair<std::string_view, std::size_t>* aliases,
                                                               std::size_t aliasCount)
{
    const auto find = [&](std::string_view candidate) -> std::optional<std::size_t> {
        // Starts at 1, so entry 0 is never matched by its own text; only an alias can lead to it.
        // Names are searched before aliases and win if both hold the same text.
        for (std::size_t index = 1; index < namedCount; ++index) {
            if (named[index] == candidate) {
                return index;
            }
        }
        for (std::size_t index = 0; index < aliasCount; ++index) {
            if (aliases[index].first == candidate) {
                // The alias's index is returned unchecked, so the alias table must hold valid
                // positions in `named`.
                return aliases[index].second;
            }
        }
        return std::nullopt;
    };
    // A text that is already a raw value is its own trimmed, lower-cased form.
    if (const std::optional<std::size_t> exact = find(text)) {
        return exact;
    }
    // Printable ASCII without a space has no white space to trim under any definition, and its
    // only letters the root rules lower-case are A to Z: no need for ICU. Raw values are short.
    constexpr std::size_t shortText = 32;
    // The length test comes first and keeps the copy within the buffer. "Active" becomes "active"
    // here, while " active" or a text with any byte outside ASCII goes on to the full rules below.
    // Such bytes fail the range test whether char is signed or not.
    if (text.size() <= shortText && std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c <= '~'; })) {
        char lower[shortText];
        std::transform(text.begin(), text.end(), lower,
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        // The view points into a local buffer, which is fine because the lookup returns an index
        // and keeps no reference to the text.
        return find(std::string_view(lower, text.size()));
    }
    return find(TextPatterns::lowercased(TextPatterns::trimmingWhitespace(text)));
}

namespace {

using AdminAnalyticsDecoding::MemberNames;
using AdminAnalyticsDecoding::RowMembers;

// Decoding finds a field by its position in this table, so a key must be listed here before a
// decoder can ask for it. The encoders spell the keys out again, so a renamed key has to change in
// both places.
constexpr MemberNames sessionNames("id", "userID", "userEmail", "userDisplayName", "deviceLabel", "appVersion",
                                   "startedAt", "lastSeenAt", "endedAt", "durationSeconds", "isActive", "endReason");

constexpr MemberNames appRunNames("id", "schemaVersion", "appVersion", "platform", "deviceLabel", "openedAt",
                                  "lastEventAt", "endedAt", "exactEndedAt", "inferredEndedAt", "effectiveEndedAt",
                                  "endReason", "endSource", "endAccuracy", "inferenceStaleAt", "state", "isOpen");

constexpr MemberNames eventNames("id", "appSessionID", "sequence", "monotonicOffsetMilliseconds", "kind", "name",
                                 "screen", "target", "targetDisplay", "occurredAt", "receivedAt", "relatedErrorID",
                                 "diagnostics");

} // namespace

// The fields are taken as sent and not compared with one another: an active session may carry an
// end date, and the duration is not recomputed from the dates.
AdminUserSessionActivity AdminUserSessionActivity::decode(const JsonReader& reader)
{
    constexpr const auto& k = sessionNames;
    const RowMembers members(sessionNames, reader);
    const auto id = AccountCoding::decodeUUID(members.required(k["id"]));
    const auto userID = AccountCoding::decodeUUID(members.required(k["userID"]));
    auto userEmail = members.decode<std::string>(k["userEmail"]);
    auto userDisplayName = members.decodeIfPresent<std::string>(k["userDisplayName"]);
    auto deviceLabel = members.decodeIfPresent<std::string>(k["deviceLabel"]);
    auto appVersion = members.decodeIfPresent<std::string>(k["appVersion"]);
    const auto startedAt = members.decode<Date>(k["startedAt"]);
    const auto lastSeenAt = members.decode<Date>(k["lastSeenAt"]);
    const auto endedAt = members.decodeIfPresent<Date>(k["endedAt"]);
    const auto durationSeconds = members.decode<std::int64_t>(k["durationSeconds"]);
    const auto isActive = members.decode<bool>(k["isActive"]);
    auto endReason = members.decodeIfPresent<std::string>(k["endReason"]);
    // Several neighbouring arguments share a type, such as the label and the version, so the
    // compiler would not notice two of them swapped.
    return AdminUserSessionActivity(id, userID, std::move(userEmail), std::move(userDisplayName), std::move(deviceLabel),
                                    std::move(appVersion), startedAt, lastSeenAt, endedAt, durationSeconds, isActive,
                                    std::move(endReason));
}

void AdminUserSessionActivity::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "id", id);
    CatalogCoding::encodeUUID(writer, "userID", userID);
    writer.encode("userEmail", userEmail);
    writer.encodeIfPresent("userDisplayName", userDisplayName);
    writer.encodeIfPresent("deviceLabel", deviceLabel);
    writer.encodeIfPresent("appVersion", appVersion);
    writer.encode("startedAt", startedAt);
    writer.encode("lastSeenAt", lastSeenAt);
    writer.encodeIfPresent("endedAt", endedAt);
    writer.encode("durationSeconds", durationSeconds);
    writer.encode("isActive", isActive);
    writer.encodeIfPresent("endReason", endReason);
}

// Picks the run's state in order of authority: the server's own state, then the open flag, then
// how the end was established. With no state, a closed run whose end accuracy is inferred is
// inferredEnded; one with another accuracy, or none, is terminated.
AdminClientAppSessionState AdminClientAppSessionSummary::resolvedState() const
{
    // A state that was sent wins even when it disagrees with `isOpen`.
    if (state) {
        return *state;
    }
    if (isOpen) {
        return AdminClientAppSessionStateCase::active;
    }
    if (endAccuracy && endAccuracy->value() == AdminClientAppSessionEndAccuracyCase::inferred) {
        return AdminClientAppSessionStateCase::inferredEnded;
    }
    return AdminClientAppSessionStateCase::terminated;
}

// Whole seconds from opening to the best known end, never negative. A run opened at 10:00:00 with
// no end date and a last event at 10:00:59.9 lasts 59 seconds.
std::int64_t AdminClientAppSessionSummary::normalizedDurationSeconds() const noexcept
{
    // The effective end comes first, then the plain end, then the last event. With none of them
    // the run ends where it opened and the duration is 0.
    const Date end = effectiveEndedAt ? *effectiveEndedAt : endedAt ? *endedAt : lastEventAt ? *lastEventAt : openedAt;
    // Dates far out are held at the limits of a date; their distance overflows the date's own
    // 64-bit count, so the counts are subtracted in 128 bits.
    const __int128 ticks = static_cast<__int128>(end.time_since_epoch().count()) -
                           static_cast<__int128>(openedAt.time_since_epoch().count());
    // Assumes a tick that divides the second evenly: microseconds give 1000000 / 1. A tick longer
    // than a second would make this 0 and the division below invalid.
    constexpr __int128 ticksPerSecond = Date::period::den / Date::period::num;
    const __int128 seconds = ticks / ticksPerSecond; // toward zero
    // Covers an end before the opening as well as a run shorter than one second.
    if (seconds <= 0) {
        return 0;
    }
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    // Keeps the narrowing cast in range whatever the tick length: two 64-bit counts can lie almost
    // 2^64 apart, about twice what the result can hold if a tick is a whole second.
    return seconds > largest ? largest : static_cast<std::int64_t>(seconds);
}

// Only the identifier, schema version, opening date and open flag are required. The other fields
// may be absent, which is why resolvedState and normalizedDurationSeconds have fallbacks.
AdminClientAppSessionSummary AdminClientAppSessionSummary::decode(const JsonReader& reader)
{
    constexpr const auto& k = appRunNames;
    const RowMembers members(appRunNames, reader);
    const auto date = [&members](std::size_t slot) { return members.decodeIfPresent<Date>(slot); };
    const auto text = [&members](std::size_t slot) { return members.decodeIfPresent<std::string>(slot); };
    const auto id = AccountCoding::decodeUUID(members.required(k["id"]));
    const auto schemaVersion = members.decode<std::int64_t>(k["schemaVersion"]);
    auto appVersion = text(k["appVersion"]);
    auto platform = text(k["platform"]);
    auto deviceLabel = text(k["deviceLabel"]);
    const auto openedAt = members.decode<Date>(k["openedAt"]);
    const auto lastEventAt = date(k["lastEventAt"]);
    const auto endedAt = date(k["endedAt"]);
    const auto exactEndedAt = date(k["exactEndedAt"]);
    const auto inferredEndedAt = date(k["inferredEndedAt"]);
    const auto effectiveEndedAt = date(k["effectiveEndedAt"]);
    auto endReason = text(k["endReason"]);
    auto endSource = text(k["endSource"]);
    auto endAccuracy = members.decodeIfPresent<AdminClientAppSessionEndAccuracy>(k["endAccuracy"]);
    const auto inferenceStaleAt = date(k["inferenceStaleAt"]);
    auto state = members.decodeIfPresent<AdminClientAppSessionState>(k["state"]);
    const auto isOpen = members.decode<bool>(k["isOpen"]);
    // The constructor's order differs from the reading order: `isOpen` is read last but passed
    // before the exact, inferred and effective ends. Those three dates share a type, so a swap
    // would compile and could change the duration.
    return AdminClientAppSessionSummary(id, schemaVersion, std::move(appVersion), std::move(platform),
                                        std::move(deviceLabel), openedAt, lastEventAt, endedAt, std::move(endReason),
                                        std::move(endSource), isOpen, exactEndedAt, inferredEndedAt, effectiveEndedAt,
                                        std::move(endAccuracy), inferenceStaleAt, std::move(state));
}

// Writes the stored fields only. The resolved state and normalized duration are not written, so an
// absent state is not replaced by the derived one.
void AdminClientAppSessionSummary::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "id", id);
    writer.encode("schemaVersion", schemaVersion);
    writer.encodeIfPresent("appVersion", appVersion);
    writer.encodeIfPresent("platform", platform);
    writer.encodeIfPresent("deviceLabel", deviceLabel);
    writer.encode("openedAt", openedAt);
    writer.encodeIfPresent("lastEventAt", lastEventAt);
    writer.encodeIfPresent("endedAt", endedAt);
    writer.encodeIfPresent("exactEndedAt", exactEndedAt);
    writer.encodeIfPresent("inferredEndedAt", inferredEndedAt);
    writer.encodeIfPresent("effectiveEndedAt", effectiveEndedAt);
    writer.encodeIfPresent("endReason", endReason);
    writer.encodeIfPresent("endSource", endSource);
    writer.encodeIfPresent("endAccuracy", endAccuracy);
    writer.encodeIfPresent("inferenceStaleAt", inferenceStaleAt);
    writer.encodeIfPresent("state", state);
    writer.encode("isOpen", isOpen);
}

// Only the title is required. Season and episode numbers are read independently, so either may be
// present without the other.
AdminUserSessionTimelineTargetDisplay AdminUserSessionTimelineTargetDisplay::decode(const JsonReader& reader)
{
    auto title = reader.decode<std::string>("title");
    const auto seasonNumber = reader.decodeIfPresent<std::int64_t>("seasonNumber");
    const auto episodeNumber = reader.decodeIfPresent<std::int64_t>("episodeNumber");
    return AdminUserSessionTimelineTargetDisplay(std::move(title), seasonNumber, episodeNumber);
}

void AdminUserSessionTimelineTargetDisplay::encode(JsonWriter& writer) const
{
    writer.encode("title", title);
    writer.encodeIfPresent("seasonNumber", seasonNumber);
    writer.encodeIfPresent("episodeNumber", episodeNumber);
}

// Carries the row into the event's constructor, so that each field can be initialised directly
// from its key without a local variable for each.
struct AdminUserSessionTimelineEvent::Members {
    explicit Members(const JsonReader& reader) : row(eventNames, reader) {}

    boost::uuids::uuid uuid(std::size_t slot) const { return AccountCoding::decodeUUID(row.required(slot)); }
    std::optional<boost::uuids::uuid> uuidIfPresent(std::size_t slot) const
    {
        // A null pointer means there is no value, which gives an empty optional. A value that is
        // present goes through the same identifier rules as a required one, so malformed text is
        // not treated as absent.
        const JsonReader* value = row.present(slot);
        return value ? std::optional(AccountCoding::decodeUUID(*value)) : std::nullopt;
    }

    // The size comes from the name table, so adding a key there widens this member too.
    RowMembers<eventNames.size> row;
};

// The fields are read in declaration order, which is the order of their checks: of two faults
// the first field's is reported.
AdminUserSessionTimelineEvent::AdminUserSessionTimelineEvent(const Members& m)
    : id(m.uuid(eventNames["id"])), appSessionID(m.uuid(eventNames["appSessionID"])),
      sequence(m.row.decode<std::int64_t>(eventNames["sequence"])),
      monotonicOffsetMilliseconds(m.row.decode<std::int64_t>(eventNames["monotonicOffsetMilliseconds"])),
      kind(m.row.decode<AdminUserSessionTimelineEventKind>(eventNames["kind"])),
      name(m.row.decode<std::string>(eventNames["name"])),
      screen(m.row.decodeIfPresent<std::string>(eventNames["screen"])),
      target(m.row.decodeIfPresent<std::string>(eventNames["target"])),
      targetDisplay(m.row.decodeIfPresent<AdminUserSessionTimelineTargetDisplay>(eventNames["targetDisplay"])),
      occurredAt(m.row.decode<Date>(eventNames["occurredAt"])),
      receivedAt(m.row.decode<Date>(eventNames["receivedAt"])),
      relatedErrorID(m.uuidIfPresent(eventNames["relatedErrorID"])),
      diagnostics(m.row.decodeIfPresent<SessionTelemetryDiagnostics>(eventNames["diagnostics"]))
{
}

AdminUserSessionTimelineEvent AdminUserSessionTimelineEvent::decode(const JsonReader& reader)
{
    // The temporary lives until the constructor has finished, so every initialiser can read from
    // it. C++ initialises members in the order the class declares them, so moving a declaration
    // also moves its check.
    return AdminUserSessionTimelineEvent(Members(reader));
}

// A new field needs its key in the name table, an initialiser in the constructor and a line here;
// leaving out this line would lose the field when an event is written and read back.
void AdminUserSessionTimelineEvent::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "id", id);
    CatalogCoding::encodeUUID(writer, "appSessionID", appSessionID);
    writer.encode("sequence", sequence);
    writer.encode("monotonicOffsetMilliseconds", monotonicOffsetMilliseconds);
    writer.encode("kind", kind);
    writer.encode("name", name);
    writer.encodeIfPresent("screen", screen);
    writer.encodeIfPresent("target", target);
    writer.encodeIfPresent("targetDisplay", targetDisplay);
    writer.encode("occurredAt", occurredAt);
    writer.encode("receivedAt", receivedAt);
    CatalogCoding::encodeOptionalUUID(writer, "relatedErrorID", relatedErrorID);
    writer.encodeIfPresent("diagnostics", diagnostics);
}

} // namespace Vantrel
