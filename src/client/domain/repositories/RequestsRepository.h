#pragma once

#include "architecture/runtime/Task.h"
#include "client/domain/entities/requests/CreateMediaRequest.h"
#include "client/domain/entities/requests/MediaRequestSummary.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// Members' requests that the server acquire titles: discovering requestable titles, looking
/// up, creating, listing and withdrawing requests.
class RequestsRepository {
public:
    using Locale = std::optional<std::string>;

    virtual ~RequestsRepository() = default;

    virtual Architecture::Task<MediaRequestDiscoveryResponse> discover(std::string query, std::int64_t page,
                                                                       std::int64_t limit, Locale locale,
                                                                       std::vector<MediaRequestMediaType> types) = 0;
    virtual Architecture::Task<MediaRequestSummary> lookup(MediaRequestMediaType mediaType, std::int64_t tmdbID,
                                                           Locale locale) = 0;
    /// The request as the server stored it.
    virtual Architecture::Task<MediaRequestSummary> create(CreateMediaRequest request, Locale locale) = 0;
    /// The signed-in member's own requests, in the server's order.
    virtual Architecture::Task<std::vector<MediaRequestSummary>> fetchMine(Locale locale) = 0;
    /// Withdraws the request ("delete" is a keyword here).
    virtual Architecture::Task<void> deleteRequest(boost::uuids::uuid requestID) = 0;
};

} // namespace Vantrel
