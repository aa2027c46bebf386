#pragma once

// The live-TV slot values playback preparation reads: a shared slot as the server reports it,
// the channel it plays and the body of a channel switch. Only the fields playback needs are
// kept; the rest of a slot or channel is ignored when read.

#include "client/livetv/LiveTVPlaybackRetryAdvice.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>

namespace Vantrel {

/// "idle", "starting", "playing", "switching", "failed"; no other text reads.
enum class LiveTVSlotState { idle, starting, playing, switching, failed };

/// Reads the advice under its keys ("action" by its wire text, "retryAfterSeconds" optional,
/// "shouldRejoinSlot", "shouldPollSlotState", "message"); an unknown action fails.
LiveTVPlaybackRetryAdvice decodeLiveTVPlaybackRetryAdvice(const VantrelNetwork::JsonReader& reader);

/// A channel, known here by its identifier only.
struct LiveTVChannel {
    boost::uuids::uuid id;

    static LiveTVChannel decode(const VantrelNetwork::JsonReader& reader);
    friend bool operator==(const LiveTVChannel&, const LiveTVChannel&) = default;
};

/// A shared live slot: its state, who controls and views it, the server's retry advice and the
/// channel it is tuned to (absent while none is chosen).
struct LiveTVSlot {
    std::int64_t slotNumber;
    LiveTVSlotState state;
    bool hasController;
    bool currentUserIsViewer;
    bool currentUserIsController;
    LiveTVPlaybackRetryAdvice playbackRetryAdvice;
    std::optional<LiveTVChannel> currentChannel;

    static LiveTVSlot decode(const VantrelNetwork::JsonReader& reader);
    friend bool operator==(const LiveTVSlot&, const LiveTVSlot&) = default;
};

/// The body of a channel switch: {"channelID": "<UPPER-CASE UUID>"}.
struct LiveTVSwitchChannelRequest {
    boost::uuids::uuid channelID;

    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const LiveTVSwitchChannelRequest&, const LiveTVSwitchChannelRequest&) = default;
};

} // namespace Vantrel
