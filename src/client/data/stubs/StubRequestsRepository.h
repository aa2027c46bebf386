#pragma once

#include "client/data/stubs/CannedRepository.h"
#include "client/domain/repositories/RequestsRepository.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// A requests repository that serves stored answers and records what it was asked, for code
/// that runs without a server: the default of `RequestsRepositoryKey` (one instance shared by
/// every reader of the key, so its records add up over all of them). Every operation hops to
/// the main executor, records its arguments, then answers; nothing fails. Discovery ignores
/// the query, page and types; creation and withdrawal leave `mine` as it is. The stored answers
/// may be changed between calls, and the records read, on the main executor.
class StubRequestsRepository final : public RequestsRepository, public CannedRepository {
public:
    /// An absent lookup or created answer is a placeholder summary ("Placeholder Request", a
    /// pending movie request with movie-database id 1, asked by the member alone); the two
    /// placeholders get ids of their own.
    explicit StubRequestsRepository(MediaRequestDiscoveryResponse discoveryResponse = {},
                                    std::optional<MediaRequestSummary> lookupResponse = std::nullopt,
                                    std::vector<MediaRequestSummary> mine = {},
                                    std::optional<MediaRequestSummary> created = std::nullopt);

    VANTREL_REQUESTS_OPERATIONS(, override);

    MediaRequestDiscoveryResponse discoveryResponse;
    MediaRequestSummary lookupResponse;
    std::vector<MediaRequestSummary> mine;
    MediaRequestSummary created;

    // What the stub was asked. Each "last" value is overwritten by every call of its operation,
    // so a call without a locale sets it back to absent; the withdrawn ids keep call order and
    // duplicates.
    const std::vector<boost::uuids::uuid>& deletedRequestIDs() const noexcept { return deletedRequestIDs_; }
    const Locale& lastDiscoveryLocale() const noexcept { return lastDiscoveryLocale_; }
    const std::optional<std::int64_t>& lastDiscoveryLimit() const noexcept { return lastDiscoveryLimit_; }
    const Locale& lastLookupLocale() const noexcept { return lastLookupLocale_; }
    const Locale& lastCreateLocale() const noexcept { return lastCreateLocale_; }
    const Locale& lastFetchMineLocale() const noexcept { return lastFetchMineLocale_; }

    /// A new placeholder summary, with a new request id each time.
    static MediaRequestSummary makePlaceholderSummary();

private:
    std::vector<boost::uuids::uuid> deletedRequestIDs_;
    Locale lastDiscoveryLocale_;
    std::optional<std::int64_t> lastDiscoveryLimit_;
    Locale lastLookupLocale_;
    Locale lastCreateLocale_;
    Locale lastFetchMineLocale_;
};

} // namespace Vantrel
