/*
 * Supplies the slot requests' path, headers and body encoder, and recognises the conflict answer
 * that means a slot must be joined again.
 */
#include "client/data/remote/LiveTVSlotRequests.h"

#include "network/core/NetworkError.h"

namespace Vantrel::LiveTVSlotRequests {

std::string slotPath(std::int64_t slotNumber)
{
    return "/api/live-tv/slots/" + std::to_string(slotNumber);
}

std::optional<VantrelNetwork::HTTPHeaders> GetSlotRequest::headers() const
{
    return VantrelNetwork::HTTPHeaders::defaultJSON();
}

std::optional<VantrelNetwork::HTTPHeaders> SlotActionRequest::headers() const
{
    return VantrelNetwork::HTTPHeaders::defaultJSON();
}

std::optional<VantrelNetwork::HTTPHeaders> SwitchSlotChannelRequest::headers() const
{
    return VantrelNetwork::HTTPHeaders::defaultJSON();
}

VantrelNetwork::JSONEncoder SwitchSlotChannelRequest::encoder() const
{
    return VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                              VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
}

bool isStaleMembership(const std::exception_ptr& error) noexcept
{
    if (!error) {
        return false;
    }
    // An exception_ptr can only be inspected by rethrowing it. The final catch-all takes every
    // other type, so nothing leaves this noexcept function, where an escaping exception would end
    // the program.
    try {
        std::rethrow_exception(error);
    } catch (const VantrelNetwork::NetworkError& network) {
        // The kind is tested along with the number, so 409 counts just for these two kinds of
        // error.
        return (network.isBadStatus() || network.isAPI()) && network.statusCode() == 409;
    } catch (...) {
        return false;
    }
}

} // namespace Vantrel::LiveTVSlotRequests
