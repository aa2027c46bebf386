#pragma once

// The live-TV slot requests below "/api/live-tv/slots/<number>": read, join, heartbeat, leave
// and switch channel. Each carries the default JSON headers and answers with a `LiveTVSlot`.

#include "client/data/remote/RequestSupport.h"
#include "client/domain/entities/livetv/LiveTVSlot.h"
#include "network/request/GetRequest.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace Vantrel::LiveTVSlotRequests {

/// "/api/live-tv/slots/" and the number in decimal.
std::string slotPath(std::int64_t slotNumber);

/// GET the slot.
class GetSlotRequest final : public VantrelNetwork::GetRequest {
public:
    explicit GetSlotRequest(std::int64_t slotNumber) : slotNumber_(slotNumber) {}
    std::string path() const override { return slotPath(slotNumber_); }
    std::optional<VantrelNetwork::HTTPHeaders> headers() const override;

private:
    std::int64_t slotNumber_;
};

/// A POST below the slot's path without a body ("join", "heartbeat", "leave").
class SlotActionRequest : public VantrelNetwork::PostRequest<NoRequestBody> {
public:
    std::string path() const override { return slotPath(slotNumber_) + "/" + action_; }
    std::optional<VantrelNetwork::HTTPHeaders> headers() const override;

protected:
    SlotActionRequest(std::int64_t slotNumber, std::string action) : slotNumber_(slotNumber), action_(std::move(action))
    {
    }

private:
    std::int64_t slotNumber_;
    std::string action_;
};

class JoinSlotRequest final : public SlotActionRequest {
public:
    explicit JoinSlotRequest(std::int64_t slotNumber) : SlotActionRequest(slotNumber, "join") {}
};

class HeartbeatSlotRequest final : public SlotActionRequest {
public:
    explicit HeartbeatSlotRequest(std::int64_t slotNumber) : SlotActionRequest(slotNumber, "heartbeat") {}
};

/// A heartbeat refused with 409, as a bad status or an API error: the server holds no membership
/// of this user any more, and the slot has to be joined again.
bool isStaleMembership(const std::exception_ptr& error) noexcept;

class LeaveSlotRequest final : public SlotActionRequest {
public:
    explicit LeaveSlotRequest(std::int64_t slotNumber) : SlotActionRequest(slotNumber, "leave") {}
};

/// POST "…/switch-channel" with the channel body, keys as written.
class SwitchSlotChannelRequest final : public VantrelNetwork::PostRequest<LiveTVSwitchChannelRequest> {
public:
    SwitchSlotChannelRequest(std::int64_t slotNumber, std::optional<LiveTVSwitchChannelRequest> payload)
        : slotNumber_(slotNumber), payload_(payload)
    {
    }
    std::string path() const override { return slotPath(slotNumber_) + "/switch-channel"; }
    std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
    std::optional<LiveTVSwitchChannelRequest> body() const override { return payload_; }
    VantrelNetwork::JSONEncoder encoder() const override;

private:
    std::int64_t slotNumber_;
    std::optional<LiveTVSwitchChannelRequest> payload_;
};

} // namespace Vantrel::LiveTVSlotRequests
