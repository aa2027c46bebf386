#pragma once

// The shared live-TV slots as the server reports them: a slot with what the signed-in user is
// to it, the body of a channel switch, the error body of a refused slot action, a slot-change
// event, and the repository's error for a refused action. Read and written as the catalog
// values are (LiveTVCatalog.h); "channelID" is read under that key only.

#include "architecture/core/AppError.h"
#include "client/domain/entities/livetv/LiveTVCatalog.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// "idle", "starting", "playing", "switching", "failed"; no other text reads.
enum class LiveTVSlotState { idle, starting, playing, switching, failed };

template <>
struct RawValueCoding::Texts<LiveTVSlotState> {
    static constexpr std::array<std::string_view, 5> texts{"idle", "starting", "playing", "switching", "failed"};
    static constexpr std::string_view name = "LiveTVSlotState";
};

/// A shared live slot: its state, who controls and views it, the server's retry advice and the
/// channel it is tuned to (absent while none is chosen); identified by `id`.
struct LiveTVSlot {
    LiveTVSlot(boost::uuids::uuid id, std::int64_t slotNumber, LiveTVSlotState state, std::int64_t viewerCount,
               std::optional<std::string> failureReason, bool hasController, bool currentUserIsViewer,
               bool currentUserIsController, LiveTVPlaybackRetryAdvice playbackRetryAdvice,
               std::optional<LiveTVChannel> currentChannel)
        : id(id), slotNumber(slotNumber), state(state), viewerCount(viewerCount),
          failureReason(std::move(failureReason)), hasController(hasController),
          currentUserIsViewer(currentUserIsViewer), currentUserIsController(currentUserIsController),
          playbackRetryAdvice(std::move(playbackRetryAdvice)), currentChannel(std::move(currentChannel))
    {
    }

    boost::uuids::uuid id;
    std::int64_t slotNumber;
    LiveTVSlotState state;
    std::int64_t viewerCount;
    std::optional<std::string> failureReason;
    bool hasController;
    bool currentUserIsViewer;
    bool currentUserIsController;
    LiveTVPlaybackRetryAdvice playbackRetryAdvice;
    std::optional<LiveTVChannel> currentChannel;

    static LiveTVSlot decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const LiveTVSlot&, const LiveTVSlot&);
};

/// The body of a channel switch: {"channelID": "<UPPER-CASE UUID>"}.
struct LiveTVSwitchChannelRequest {
    explicit LiveTVSwitchChannelRequest(boost::uuids::uuid channelID) : channelID(channelID) {}

    boost::uuids::uuid channelID;

    static LiveTVSwitchChannelRequest decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const LiveTVSwitchChannelRequest&, const LiveTVSwitchChannelRequest&) = default;
};

/// The body with which the server refuses a slot action. Only `reason` reaches the user.
struct LiveTVSlotActionError {
    LiveTVSlotActionError(std::string reasonCode, std::string reason, std::int64_t slotNumber,
                          std::optional<boost::uuids::uuid> channelID,
                          std::optional<LiveTVAvailabilityState> availabilityState,
                          LiveTVPlaybackRetryAdvice playbackRetryAdvice)
        : reasonCode(std::move(reasonCode)), reason(std::move(reason)), slotNumber(slotNumber), channelID(channelID),
          availabilityState(availabilityState), playbackRetryAdvice(std::move(playbackRetryAdvice))
    {
    }

    std::string reasonCode;
    std::string reason;
    std::int64_t slotNumber;
    std::optional<boost::uuids::uuid> channelID;
    std::optional<LiveTVAvailabilityState> availabilityState;
    LiveTVPlaybackRetryAdvice playbackRetryAdvice;

    static LiveTVSlotActionError decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const LiveTVSlotActionError&, const LiveTVSlotActionError&);
};

/// One change of a slot, with the slot's complete record. `event` and `trigger` are free text.
struct LiveTVSlotEvent {
    LiveTVSlotEvent(std::string event, std::int64_t slotNumber, std::string trigger, LiveTVDate emittedAt,
                    LiveTVSlot state)
        : event(std::move(event)), slotNumber(slotNumber), trigger(std::move(trigger)), emittedAt(emittedAt),
          state(std::move(state))
    {
    }

    std::string event;
    std::int64_t slotNumber;
    std::string trigger;
    LiveTVDate emittedAt;
    LiveTVSlot state;

    static LiveTVSlotEvent decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const LiveTVSlotEvent&, const LiveTVSlotEvent&);
};

/// What the live-TV repository throws for a refused slot action: the server's error body.
/// Converts to `AppError::network(reason)` ("Network error: " + the reason).
class LiveTVRepositoryError final : public Architecture::Error, public Architecture::AppErrorConvertible {
public:
    static LiveTVRepositoryError slotAction(LiveTVSlotActionError error) { return LiveTVRepositoryError(std::move(error)); }

    const LiveTVSlotActionError& slotActionError() const noexcept { return error_; }
    Architecture::AppError appError() const override;
    std::string domain() const override { return "LiveTVRepositoryError"; }
    std::int64_t code() const override { return 0; }
    /// The server's reason, as the conversion gives it.
    std::string description() const override { return error_.reason; }

    friend bool operator==(const LiveTVRepositoryError& lhs, const LiveTVRepositoryError& rhs)
    {
        return lhs.error_ == rhs.error_;
    }

private:
    explicit LiveTVRepositoryError(LiveTVSlotActionError error) : error_(std::move(error)) {}
    LiveTVSlotActionError error_;
};

} // namespace Vantrel
