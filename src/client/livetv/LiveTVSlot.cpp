/*
 * Reads live-TV slots from the server's JSON and writes the body of a channel switch.
 * LiveTVSlot::decode takes its plain fields itself and passes the nested advice object to
 * decodeLiveTVPlaybackRetryAdvice. State and action arrive as texts, which are turned into
 * enumerators through the two tables at the top.
 */
#include "client/livetv/LiveTVSlot.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/RawValueCoding.h"

#include <array>
#include <string_view>

namespace Vantrel {

using VantrelNetwork::JsonReader;

namespace {

// Kept in the order of LiveTVSlotState, because position is the link between text and enumerator:
// "playing" at index 2 stands for the third case. A new state needs its text at the same index.
constexpr std::array<std::string_view, 5> slotStateTexts{"idle", "starting", "playing", "switching", "failed"};
// Follows the order of LiveTVPlaybackRetryAdvice::Action in the same way; "rejoin_slot" at index 4
// is Action::rejoinSlot.
constexpr std::array<std::string_view, 6> retryActionTexts{"retry_same_slot_stream", "poll_slot_state",
                                                           "wait_for_availability",  "wait_for_controller",
                                                           "rejoin_slot",            "do_not_retry"};

} // namespace

LiveTVPlaybackRetryAdvice decodeLiveTVPlaybackRetryAdvice(const JsonReader& reader)
{
    const auto action = RawValueCoding::decodeCase<LiveTVPlaybackRetryAdvice::Action>(
        reader.nested("action"), retryActionTexts, "LiveTVPlaybackRetryAction");
    return LiveTVPlaybackRetryAdvice(action, reader.decodeIfPresent<std::int64_t>("retryAfterSeconds"),
                                     reader.decode<bool>("shouldRejoinSlot"), reader.decode<bool>("shouldPollSlotState"),
                                     reader.decode<std::string>("message"));
}

LiveTVChannel LiveTVChannel::decode(const JsonReader& reader)
{
    return LiveTVChannel{CatalogCoding::decodeUUID(reader, "id")};
}

LiveTVSlot LiveTVSlot::decode(const JsonReader& reader)
{
    const std::int64_t slotNumber = reader.decode<std::int64_t>("slotNumber");
    const auto state = RawValueCoding::decodeCase<LiveTVSlotState>(reader.nested("state"), slotStateTexts,
                                                                   "LiveTVSlotState");
    const bool hasController = reader.decode<bool>("hasController");
    const bool isViewer = reader.decode<bool>("currentUserIsViewer");
    const bool isController = reader.decode<bool>("currentUserIsController");
    LiveTVPlaybackRetryAdvice advice = decodeLiveTVPlaybackRetryAdvice(reader.nested("playbackRetryAdvice"));
    // Values are matched to fields by position. The three flags are adjacent bools, so swapping
    // two of them would still compile and silently exchange viewer and controller.
    return LiveTVSlot{slotNumber,   state,
                      hasController, isViewer,
                      isController,  std::move(advice),
                      reader.decodeIfPresent<LiveTVChannel>("currentChannel")};
}

void LiveTVSwitchChannelRequest::encode(VantrelNetwork::JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "channelID", channelID);
}

} // namespace Vantrel
