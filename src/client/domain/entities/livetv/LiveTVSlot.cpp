/*
 * Moves the live-slot records between JSON and their structs and compares them field by field.
 * Each decode takes its members by literal key and passes them to the constructor, and the
 * matching encode writes the same keys back, so a key changed on one side has to change on the
 * other. The records nest: an event holds a complete slot, and a slot holds retry advice and
 * perhaps a channel, so a change to the slot's format changes the event's too. A refused action's
 * error body is carried by the repository error, whose conversion passes on only the reason.
 */
#include "client/domain/entities/livetv/LiveTVSlot.h"

#include "client/domain/entities/CatalogCoding.h"
#include "network/coding/JsonCoding.h"

namespace Vantrel {

using CatalogCoding::decodeOptionalUUID;
using CatalogCoding::decodeUUID;
using CatalogCoding::encodeOptionalUUID;
using CatalogCoding::encodeUUID;
using LiveTVText::equal;
using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

// Members are read into locals because C++ leaves the evaluation order of constructor arguments
// unspecified. With locals, a body in which both "slotNumber" and "state" are bad fails on
// "slotNumber" each time.
LiveTVSlot LiveTVSlot::decode(const JsonReader& reader)
{
    const boost::uuids::uuid id = decodeUUID(reader, "id");
    const std::int64_t slotNumber = reader.decode<std::int64_t>("slotNumber");
    const auto state = reader.decode<LiveTVSlotState>("state");
    const std::int64_t viewerCount = reader.decode<std::int64_t>("viewerCount");
    std::optional<std::string> failureReason = reader.decodeIfPresent<std::string>("failureReason");
    const bool hasController = reader.decode<bool>("hasController");
    const bool isViewer = reader.decode<bool>("currentUserIsViewer");
    const bool isController = reader.decode<bool>("currentUserIsController");
    LiveTVPlaybackRetryAdvice advice = reader.decode<LiveTVPlaybackRetryAdvice>("playbackRetryAdvice");
    // Only one read is left inside the argument list, so the order stays fixed; the moved locals
    // play no part in it.
    return LiveTVSlot(id, slotNumber, state, viewerCount, std::move(failureReason), hasController, isViewer,
                      isController, std::move(advice), reader.decodeIfPresent<LiveTVChannel>("currentChannel"));
}

void LiveTVSlot::encode(JsonWriter& writer) const
{
    encodeUUID(writer, "id", id);
    writer.encode("slotNumber", slotNumber);
    writer.encode("state", state);
    writer.encode("viewerCount", viewerCount);
    // Goes through the "if present" form, as does currentChannel below, to mirror how decode reads
    // these two optional fields.
    writer.encodeIfPresent("failureReason", failureReason);
    writer.encode("hasController", hasController);
    writer.encode("currentUserIsViewer", currentUserIsViewer);
    writer.encode("currentUserIsController", currentUserIsController);
    writer.encode("playbackRetryAdvice", playbackRetryAdvice);
    writer.encodeIfPresent("currentChannel", currentChannel);
}

// Compares all ten fields by hand, because the text needs LiveTVText::equal instead of the plain
// string comparison. A field added to the struct must be added here as well, or two slots that
// differ only in it compare equal. Two absent channels are equal; an absent one differs from any
// present one.
bool operator==(const LiveTVSlot& lhs, const LiveTVSlot& rhs)
{
    return lhs.id == rhs.id && lhs.slotNumber == rhs.slotNumber && lhs.state == rhs.state &&
           lhs.viewerCount == rhs.viewerCount && equal(lhs.failureReason, rhs.failureReason) &&
           lhs.hasController == rhs.hasController && lhs.currentUserIsViewer == rhs.currentUserIsViewer &&
           lhs.currentUserIsController == rhs.currentUserIsController &&
           lhs.playbackRetryAdvice == rhs.playbackRetryAdvice && lhs.currentChannel == rhs.currentChannel;
}

// The channel is required here, unlike in the error body below, which reads the same key as
// optional.
LiveTVSwitchChannelRequest LiveTVSwitchChannelRequest::decode(const JsonReader& reader)
{
    return LiveTVSwitchChannelRequest(decodeUUID(reader, "channelID"));
}

void LiveTVSwitchChannelRequest::encode(JsonWriter& writer) const
{
    encodeUUID(writer, "channelID", channelID);
}

// A refusal may come without a channel or an availability state; those fields then stay empty and
// the rest still reads.
LiveTVSlotActionError LiveTVSlotActionError::decode(const JsonReader& reader)
{
    std::string reasonCode = reader.decode<std::string>("reasonCode");
    std::string reason = reader.decode<std::string>("reason");
    const std::int64_t slotNumber = reader.decode<std::int64_t>("slotNumber");
    const std::optional<boost::uuids::uuid> channelID = decodeOptionalUUID(reader, "channelID");
    const auto availabilityState = reader.decodeIfPresent<LiveTVAvailabilityState>("availabilityState");
    return LiveTVSlotActionError(std::move(reasonCode), std::move(reason), slotNumber, channelID, availabilityState,
                                 reader.decode<LiveTVPlaybackRetryAdvice>("playbackRetryAdvice"));
}

void LiveTVSlotActionError::encode(JsonWriter& writer) const
{
    writer.encode("reasonCode", reasonCode);
    writer.encode("reason", reason);
    writer.encode("slotNumber", slotNumber);
    encodeOptionalUUID(writer, "channelID", channelID);
    writer.encodeIfPresent("availabilityState", availabilityState);
    writer.encode("playbackRetryAdvice", playbackRetryAdvice);
}

bool operator==(const LiveTVSlotActionError& lhs, const LiveTVSlotActionError& rhs)
{
    return equal(lhs.reasonCode, rhs.reasonCode) && equal(lhs.reason, rhs.reason) &&
           lhs.slotNumber == rhs.slotNumber && lhs.channelID == rhs.channelID &&
           lhs.availabilityState == rhs.availabilityState && lhs.playbackRetryAdvice == rhs.playbackRetryAdvice;
}

// The slot number is read from the event itself and again inside "state"; the two are stored
// separately and not compared.
LiveTVSlotEvent LiveTVSlotEvent::decode(const JsonReader& reader)
{
    std::string event = reader.decode<std::string>("event");
    const std::int64_t slotNumber = reader.decode<std::int64_t>("slotNumber");
    std::string trigger = reader.decode<std::string>("trigger");
    const LiveTVDate emittedAt = reader.decode<LiveTVDate>("emittedAt");
    return LiveTVSlotEvent(std::move(event), slotNumber, std::move(trigger), emittedAt,
                           reader.decode<LiveTVSlot>("state"));
}

void LiveTVSlotEvent::encode(JsonWriter& writer) const
{
    writer.encode("event", event);
    writer.encode("slotNumber", slotNumber);
    writer.encode("trigger", trigger);
    writer.encode("emittedAt", emittedAt);
    writer.encode("state", state);
}

// Includes the emission time and the whole slot, so the same change reported at two different
// times gives two unequal events.
bool operator==(const LiveTVSlotEvent& lhs, const LiveTVSlotEvent& rhs)
{
    return equal(lhs.event, rhs.event) && lhs.slotNumber == rhs.slotNumber && equal(lhs.trigger, rhs.trigger) &&
           lhs.emittedAt == rhs.emittedAt && lhs.state == rhs.state;
}

// Drops the reason code, slot number, channel and advice. A caller that wants to act on the retry
// advice must take it from slotActionError() before converting.
Architecture::AppError LiveTVRepositoryError::appError() const
{
    return Architecture::AppError::network(error_.reason);
}

} // namespace Vantrel
