/*
 * Converts playback history rows between JSON and typed items. Decoding gathers a row's members
 * into a temporary `Members`, from which the private constructor initialises the fields by slot;
 * encoding writes them back under the same names. No error is caught on the way, so one bad member
 * fails the whole item.
 */
#include "client/domain/entities/analytics/AdminPlaybackHistory.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/analytics/AdminAnalyticsDecodingSupport.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

namespace {

// Slots are looked up by name, so the order here need not follow the fields. A new field needs its
// name in this table, an initialiser in the decoding constructor and a line in `encode`; the row
// storage takes its size from the table.
constexpr AdminAnalyticsDecoding::MemberNames playbackItemNames(
    "id", "playbackAttemptID", "userID", "userEmail", "userDisplayName", "sessionID", "appSessionID", "platform",
    "deviceLabel", "appVersion", "firstObservedAt", "lastObservedAt", "sampleCount", "hasStartReport", "hasEndReport",
    "latestEvent", "lastPlayingEvent");

} // namespace

// Wraps the collected row with short readers for the two commonest kinds of field, so that the
// constructor can stay a plain initialiser list.
struct AdminPlaybackHistoryItem::Members {
    explicit Members(const JsonReader& reader) : row(playbackItemNames, reader) {}

    // Goes through `required`, so an identifier has no absent state, unlike the texts read below.
    UUID uuid(std::size_t slot) const { return AccountCoding::decodeUUID(row.required(slot)); }
    std::optional<std::string> text(std::size_t slot) const { return row.decodeIfPresent<std::string>(slot); }

    AdminAnalyticsDecoding::RowMembers<playbackItemNames.size> row;
};

// The fields are read in declaration order, which is the order of their checks: of two faults
// the first field's is reported.
AdminPlaybackHistoryItem::AdminPlaybackHistoryItem(const Members& m)
    : id(m.uuid(playbackItemNames["id"])), playbackAttemptID(m.uuid(playbackItemNames["playbackAttemptID"])),
      userID(m.uuid(playbackItemNames["userID"])), userEmail(m.row.decode<std::string>(playbackItemNames["userEmail"])),
      userDisplayName(m.text(playbackItemNames["userDisplayName"])), sessionID(m.uuid(playbackItemNames["sessionID"])),
      appSessionID(m.uuid(playbackItemNames["appSessionID"])), platform(m.text(playbackItemNames["platform"])),
      deviceLabel(m.text(playbackItemNames["deviceLabel"])), appVersion(m.text(playbackItemNames["appVersion"])),
      firstObservedAt(m.row.decode<Date>(playbackItemNames["firstObservedAt"])),
      lastObservedAt(m.row.decode<Date>(playbackItemNames["lastObservedAt"])),
      sampleCount(m.row.decode<std::int64_t>(playbackItemNames["sampleCount"])),
      hasStartReport(m.row.decode<bool>(playbackItemNames["hasStartReport"])),
      hasEndReport(m.row.decode<bool>(playbackItemNames["hasEndReport"])),
      latestEvent(m.row.decode<AdminUserSessionTimelineEvent>(playbackItemNames["latestEvent"])),
      lastPlayingEvent(m.row.decodeIfPresent<AdminUserSessionTimelineEvent>(playbackItemNames["lastPlayingEvent"]))
{
}

AdminPlaybackHistoryItem AdminPlaybackHistoryItem::decode(const JsonReader& reader)
{
    // The temporary lives until the constructor has finished, which is long enough because the
    // fields hold values and keep no reference to it.
    return AdminPlaybackHistoryItem(Members(reader));
}

// Required fields are written whatever their value: a `sampleCount` of 0 or a false `hasEndReport`
// still appears, as decoding needs the member to be there. Absent optional fields are left out,
// and decoding accepts that.
void AdminPlaybackHistoryItem::encode(JsonWriter& writer) const
{
    using CatalogCoding::encodeUUID;
    encodeUUID(writer, "id", id);
    encodeUUID(writer, "playbackAttemptID", playbackAttemptID);
    encodeUUID(writer, "userID", userID);
    writer.encode("userEmail", userEmail);
    writer.encodeIfPresent("userDisplayName", userDisplayName);
    encodeUUID(writer, "sessionID", sessionID);
    encodeUUID(writer, "appSessionID", appSessionID);
    writer.encodeIfPresent("platform", platform);
    writer.encodeIfPresent("deviceLabel", deviceLabel);
    writer.encodeIfPresent("appVersion", appVersion);
    writer.encode("firstObservedAt", firstObservedAt);
    writer.encode("lastObservedAt", lastObservedAt);
    writer.encode("sampleCount", sampleCount);
    writer.encode("hasStartReport", hasStartReport);
    writer.encode("hasEndReport", hasEndReport);
    writer.encode("latestEvent", latestEvent);
    writer.encodeIfPresent("lastPlayingEvent", lastPlayingEvent);
}

} // namespace Vantrel
