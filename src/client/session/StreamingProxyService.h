#pragma once

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace Vantrel {

/// What the stream authorization table needs of the loopback proxy that performs the
/// authorized requests (implemented in `platform/streaming`, installed by the composition
/// root). Called outside the table's lock, from any thread.
class StreamingProxyService {
public:
    virtual ~StreamingProxyService() = default;

    /// Starts listening on 127.0.0.1 when not yet started; returns the port, or absent when
    /// the proxy cannot listen.
    virtual std::optional<std::uint16_t> start() = 0;
    /// The port the proxy listens on, absent before a successful `start`.
    virtual std::optional<std::uint16_t> port() const = 0;
    /// Drops the upstream connection pools of these registrations. With `cancelActiveTransfers`
    /// running transfers are cut at once; otherwise they run to their end.
    virtual void retire(const std::vector<boost::uuids::uuid>& registrationIDs, bool cancelActiveTransfers) = 0;
    /// Drops every upstream connection pool, as `retire` does for each.
    virtual void retireAll(bool cancelActiveTransfers) = 0;
};

} // namespace Vantrel
