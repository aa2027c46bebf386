#pragma once

// What a person did while signed in: authentication sessions, the client app runs recorded
// within them and the telemetry events of a session's timeline. Read strictly: no defaults, no
// alias keys, no numbers from text; the three vocabularies keep texts they do not know.

#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"
#include "client/domain/entities/telemetry/SessionTelemetryDiagnostics.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Vantrel {

/// The accepted texts of a vocabulary: `named[c]` is the raw value of case `c` (the first case,
/// `unknown`, has none), `aliases` further lower-case texts that read as a named case.
template <class Case>
struct AdminSessionVocabularyTexts;

/// A server vocabulary that keeps what it does not know: a named case, or `unknown` carrying the
/// text as received. Read from a JSON string: trimmed of Unicode white space and lower-cased
/// (root rules), the text is compared with the raw values and aliases; no match gives `unknown`
/// with the text untouched. A value that is not a string fails. Written as its raw value: a
/// named case's canonical text (never the alias it was read from), `unknown`'s carried text.
template <class CaseType>
class AdminSessionVocabulary {
public:
    using Case = CaseType;
    using Texts = AdminSessionVocabularyTexts<Case>;

    /// A named case (`Case::unknown` carries the empty text).
    AdminSessionVocabulary(Case named) : case_(named) {}
    static AdminSessionVocabulary unknown(std::string text) { return AdminSessionVocabulary(Case::unknown, std::move(text)); }
    /// Never fails (see the class).
    static AdminSessionVocabulary fromRawValue(std::string_view text);

    Case value() const noexcept { return case_; }
    bool isUnknown() const noexcept { return case_ == Case::unknown; }
    std::string rawValue() const
    {
        return isUnknown() ? text_ : std::string(Texts::named[static_cast<std::size_t>(case_)]);
    }

    /// Same named case, or both `unknown` with the same text.
    friend bool operator==(const AdminSessionVocabulary&, const AdminSessionVocabulary&) = default;

private:
    AdminSessionVocabulary(Case named, std::string text) : case_(named), text_(std::move(text)) {}

    Case case_;
    // Empty for every named case, so the defaulted equality compares texts of `unknown` only.
    std::string text_;
};

namespace AdminSessionVocabularyDetail {
/// The named case `text` reads as, after trimming and lower-casing; `index` is absent for none.
std::optional<std::size_t> match(std::string_view text, const std::string_view* named, std::size_t namedCount,
                                 const std::pair<std::string_view, std::size_t>* aliases, std::size_t aliasCount);
} // namespace AdminSessionVocabularyDetail

template <class CaseType>
AdminSessionVocabulary<CaseType> AdminSessionVocabulary<CaseType>::fromRawValue(std::string_view text)
{
    const std::optional<std::size_t> index = AdminSessionVocabularyDetail::match(
        text, Texts::named.data(), Texts::named.size(), Texts::aliases.data(), Texts::aliases.size());
    if (!index) {
        return unknown(std::string(text));
    }
    return AdminSessionVocabulary(static_cast<Case>(*index));
}

enum class AdminClientAppSessionStateCase { unknown, active, backgrounded, terminated, inferredEnded };
enum class AdminClientAppSessionEndAccuracyCase { unknown, exact, inferred };
enum class AdminUserSessionTimelineEventKindCase { unknown, lifecycle, screen, action, error };

template <>
struct AdminSessionVocabularyTexts<AdminClientAppSessionStateCase> {
    static constexpr std::array<std::string_view, 5> named = {"", "active", "backgrounded", "terminated",
                                                              "inferred_ended"};
    static constexpr std::array<std::pair<std::string_view, std::size_t>, 0> aliases = {};
};

template <>
struct AdminSessionVocabularyTexts<AdminClientAppSessionEndAccuracyCase> {
    static constexpr std::array<std::string_view, 3> named = {"", "exact", "inferred"};
    static constexpr std::array<std::pair<std::string_view, std::size_t>, 0> aliases = {};
};

template <>
struct AdminSessionVocabularyTexts<AdminUserSessionTimelineEventKindCase> {
    static constexpr std::array<std::string_view, 5> named = {"", "lifecycle", "screen", "action", "error"};
    static constexpr std::array<std::pair<std::string_view, std::size_t>, 3> aliases = {
        std::pair<std::string_view, std::size_t>{"app_lifecycle", 1},
        std::pair<std::string_view, std::size_t>{"screen_view", 2},
        std::pair<std::string_view, std::size_t>{"interaction", 3}};
};

/// An app run's state as the server states it.
using AdminClientAppSessionState = AdminSessionVocabulary<AdminClientAppSessionStateCase>;
/// Whether an app run's end is exact or inferred.
using AdminClientAppSessionEndAccuracy = AdminSessionVocabulary<AdminClientAppSessionEndAccuracyCase>;
/// Lifecycle, screen, action or error event.
using AdminUserSessionTimelineEventKind = AdminSessionVocabulary<AdminUserSessionTimelineEventKindCase>;

} // namespace Vantrel

template <class Case>
struct VantrelNetwork::JsonCoding<Vantrel::AdminSessionVocabulary<Case>> {
    static Vantrel::AdminSessionVocabulary<Case> decode(const JsonReader& reader)
    {
        return Vantrel::AdminSessionVocabulary<Case>::fromRawValue(reader.readStringView());
    }
    static void encode(JsonWriter& writer, const Vantrel::AdminSessionVocabulary<Case>& value)
    {
        writer.writeString(value.rawValue());
    }
};

namespace Vantrel {

/// One authentication session (one sign-in) of a person. "userID" must arrive spelled so (a
/// server key "user_id" becomes "userId", which is no key here).
struct AdminUserSessionActivity {
    using Date = VantrelNetwork::Date;

    AdminUserSessionActivity(boost::uuids::uuid id, boost::uuids::uuid userID, std::string userEmail,
                             std::optional<std::string> userDisplayName, std::optional<std::string> deviceLabel,
                             std::optional<std::string> appVersion, Date startedAt, Date lastSeenAt,
                             std::optional<Date> endedAt, std::int64_t durationSeconds, bool isActive,
                             std::optional<std::string> endReason)
        : id(id), userID(userID), userEmail(std::move(userEmail)), userDisplayName(std::move(userDisplayName)),
          deviceLabel(std::move(deviceLabel)), appVersion(std::move(appVersion)), startedAt(startedAt),
          lastSeenAt(lastSeenAt), endedAt(endedAt), durationSeconds(durationSeconds), isActive(isActive),
          endReason(std::move(endReason))
    {
    }

    boost::uuids::uuid id;
    boost::uuids::uuid userID;
    std::string userEmail;
    std::optional<std::string> userDisplayName;
    std::optional<std::string> deviceLabel;
    std::optional<std::string> appVersion;
    Date startedAt;
    Date lastSeenAt;
    std::optional<Date> endedAt;
    /// As the server computed it, negative values included.
    std::int64_t durationSeconds;
    bool isActive;
    std::optional<std::string> endReason;

    /// `durationSeconds`, or 0 when that is negative.
    std::int64_t normalizedDurationSeconds() const noexcept { return durationSeconds < 0 ? 0 : durationSeconds; }

    static constexpr std::string_view typeName = "AdminUserSessionActivity";
    static AdminUserSessionActivity decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminUserSessionActivity&, const AdminUserSessionActivity&) = default;
};

/// One run of a client app within an authentication session, with the end times the server
/// knows.
struct AdminClientAppSessionSummary {
    using Date = VantrelNetwork::Date;

    /// The arguments in the order the console's canned data gives them: `endReason`, `endSource`
    /// and `isOpen` come right after `endedAt`.
    AdminClientAppSessionSummary(boost::uuids::uuid id, std::int64_t schemaVersion,
                                 std::optional<std::string> appVersion, std::optional<std::string> platform,
                                 std::optional<std::string> deviceLabel, Date openedAt,
                                 std::optional<Date> lastEventAt, std::optional<Date> endedAt,
                                 std::optional<std::string> endReason, std::optional<std::string> endSource,
                                 bool isOpen, std::optional<Date> exactEndedAt, std::optional<Date> inferredEndedAt,
                                 std::optional<Date> effectiveEndedAt,
                                 std::optional<AdminClientAppSessionEndAccuracy> endAccuracy,
                                 std::optional<Date> inferenceStaleAt, std::optional<AdminClientAppSessionState> state)
        : id(id), schemaVersion(schemaVersion), appVersion(std::move(appVersion)), platform(std::move(platform)),
          deviceLabel(std::move(deviceLabel)), openedAt(openedAt), lastEventAt(lastEventAt), endedAt(endedAt),
          exactEndedAt(exactEndedAt), inferredEndedAt(inferredEndedAt), effectiveEndedAt(effectiveEndedAt),
          endReason(std::move(endReason)), endSource(std::move(endSource)), endAccuracy(std::move(endAccuracy)),
          inferenceStaleAt(inferenceStaleAt), state(std::move(state)), isOpen(isOpen)
    {
    }

    boost::uuids::uuid id;
    std::int64_t schemaVersion;
    std::optional<std::string> appVersion;
    std::optional<std::string> platform;
    std::optional<std::string> deviceLabel;
    Date openedAt;
    std::optional<Date> lastEventAt;
    std::optional<Date> endedAt;
    std::optional<Date> exactEndedAt;
    std::optional<Date> inferredEndedAt;
    /// The end that counts; shown as the end, else `endedAt`.
    std::optional<Date> effectiveEndedAt;
    std::optional<std::string> endReason;
    std::optional<std::string> endSource;
    std::optional<AdminClientAppSessionEndAccuracy> endAccuracy;
    std::optional<Date> inferenceStaleAt;
    std::optional<AdminClientAppSessionState> state;
    bool isOpen;

    /// `state` when present (an unknown one too); else `active` while open; else
    /// `inferredEnded` for an inferred end; else `terminated`.
    AdminClientAppSessionState resolvedState() const;
    /// Whole seconds from `openedAt` to the first present of `effectiveEndedAt`, `endedAt` and
    /// `lastEventAt` (none: 0), the fraction dropped toward zero, never negative. Computed in a
    /// 128-bit count, so dates held at the limits of a date give a result instead of an overflow.
    std::int64_t normalizedDurationSeconds() const noexcept;

    static constexpr std::string_view typeName = "AdminClientAppSessionSummary";
    static AdminClientAppSessionSummary decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminClientAppSessionSummary&, const AdminClientAppSessionSummary&) = default;
};

/// The display form of an event's target: "title" required, the numbers optional.
struct AdminUserSessionTimelineTargetDisplay {
    AdminUserSessionTimelineTargetDisplay(std::string title, std::optional<std::int64_t> seasonNumber,
                                          std::optional<std::int64_t> episodeNumber)
        : title(std::move(title)), seasonNumber(seasonNumber), episodeNumber(episodeNumber)
    {
    }

    std::string title;
    std::optional<std::int64_t> seasonNumber;
    std::optional<std::int64_t> episodeNumber;

    static constexpr std::string_view typeName = "AdminUserSessionTimelineTargetDisplay";
    static AdminUserSessionTimelineTargetDisplay decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminUserSessionTimelineTargetDisplay&,
                           const AdminUserSessionTimelineTargetDisplay&) = default;
};

/// One telemetry event of a session's timeline. "diagnostics" null is absent; any other value is
/// read by the diagnostics map's own rule (a value that is no object gives an empty map).
struct AdminUserSessionTimelineEvent {
    using Date = VantrelNetwork::Date;

    AdminUserSessionTimelineEvent(boost::uuids::uuid id, boost::uuids::uuid appSessionID, std::int64_t sequence,
                                  std::int64_t monotonicOffsetMilliseconds, AdminUserSessionTimelineEventKind kind,
                                  std::string name, std::optional<std::string> screen, std::optional<std::string> target,
                                  std::optional<AdminUserSessionTimelineTargetDisplay> targetDisplay, Date occurredAt,
                                  Date receivedAt, std::optional<boost::uuids::uuid> relatedErrorID,
                                  std::optional<SessionTelemetryDiagnostics> diagnostics)
        : id(id), appSessionID(appSessionID), sequence(sequence),
          monotonicOffsetMilliseconds(monotonicOffsetMilliseconds), kind(std::move(kind)), name(std::move(name)),
          screen(std::move(screen)), target(std::move(target)), targetDisplay(std::move(targetDisplay)),
          occurredAt(occurredAt), receivedAt(receivedAt), relatedErrorID(relatedErrorID),
          diagnostics(std::move(diagnostics))
    {
    }

    boost::uuids::uuid id;
    /// The `id` of the app run the event was recorded in.
    boost::uuids::uuid appSessionID;
    std::int64_t sequence;
    std::int64_t monotonicOffsetMilliseconds;
    AdminUserSessionTimelineEventKind kind;
    std::string name;
    std::optional<std::string> screen;
    std::optional<std::string> target;
    std::optional<AdminUserSessionTimelineTargetDisplay> targetDisplay;
    Date occurredAt;
    Date receivedAt;
    std::optional<boost::uuids::uuid> relatedErrorID;
    std::optional<SessionTelemetryDiagnostics> diagnostics;

    static constexpr std::string_view typeName = "AdminUserSessionTimelineEvent";
    static AdminUserSessionTimelineEvent decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminUserSessionTimelineEvent&, const AdminUserSessionTimelineEvent&) = default;

private:
    // An event object's members by name; the decoding constructor reads each field from them
    // straight into its place.
    struct Members;
    explicit AdminUserSessionTimelineEvent(const Members& members);
};

} // namespace Vantrel
