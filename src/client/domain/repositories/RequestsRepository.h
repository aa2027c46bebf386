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

/// The operations on media requests, declared once for the repository, its implementations and
/// the use case: `BEFORE` and `AFTER` frame each declaration (`virtual`, `= 0`; `override`;
/// `const`). Each uses `Locale` of the class it stands in.
#define VANTREL_REQUESTS_OPERATIONS(BEFORE, AFTER)                                                                     \
    BEFORE Architecture::Task<MediaRequestDiscoveryResponse> discover(std::string query, std::int64_t page,            \
                                                                      std::int64_t limit, Locale locale,               \
                                                                      std::vector<MediaRequestMediaType> types) AFTER; \
    BEFORE Architecture::Task<MediaRequestSummary> lookup(MediaRequestMediaType mediaType, std::int64_t tmdbID,        \
                                                          Locale locale) AFTER;                                        \
    /* The request as the server stored it. */                                                                         \
    BEFORE Architecture::Task<MediaRequestSummary> create(CreateMediaRequest request, Locale locale) AFTER;            \
    /* The signed-in member's own requests, in the server's order. */                                                  \
    BEFORE Architecture::Task<std::vector<MediaRequestSummary>> fetchMine(Locale locale) AFTER;                        \
    /* Withdraws the request ("delete" is a keyword here). */                                                          \
    BEFORE Architecture::Task<void> deleteRequest(boost::uuids::uuid requestID) AFTER

/// Members' requests that the server acquire titles: discovering requestable titles, looking
/// up, creating, listing and withdrawing requests.
class RequestsRepository {
public:
    using Locale = std::optional<std::string>;

    virtual ~RequestsRepository() = default;

    VANTREL_REQUESTS_OPERATIONS(virtual, = 0);
};

} // namespace Vantrel
