/*
 * Serves stored request answers and keeps the latest locale of each operation that takes one, plus
 * the discovery limit and the withdrawn ids. The records have no lock: they are written after the
 * hop, so the main executor alone orders them. A call therefore leaves no trace until its task has
 * reached that executor.
 */
#include "client/data/stubs/StubRequestsRepository.h"

#include "architecture/runtime/Executor.h"
#include "client/data/stubs/StubFixtures.h"

namespace Vantrel {

using Architecture::Task;

// Inside the initializers the names mean the parameters, not the fields they fill. The placeholder
// maker is static, so it can run before the object is complete.
StubRequestsRepository::StubRequestsRepository(MediaRequestDiscoveryResponse discoveryResponse,
                                               std::optional<MediaRequestSummary> lookupResponse,
                                               std::vector<MediaRequestSummary> mine,
                                               std::optional<MediaRequestSummary> created)
    : discoveryResponse(std::move(discoveryResponse)),
      lookupResponse(lookupResponse ? std::move(*lookupResponse) : makePlaceholderSummary()), mine(std::move(mine)),
      created(created ? std::move(*created) : makePlaceholderSummary())
{
}

// The count of 1 and the current-user flag belong together: the member is the sole requester.
MediaRequestSummary StubRequestsRepository::makePlaceholderSummary()
{
    MediaRequestSummary summary;
    summary.requestID = StubFixtures::newID();
    summary.mediaType = MediaRequestMediaType::movie;
    summary.tmdbID = 1;
    summary.title = "Placeholder Request";
    summary.status = MediaRequestStatus::pending;
    summary.inLibrary = false;
    summary.requesterCount = 1;
    summary.requestedByCurrentUser = true;
    return summary;
}

Task<MediaRequestDiscoveryResponse> StubRequestsRepository::discover(std::string, std::int64_t, std::int64_t limit,
                                                                     Locale locale, std::vector<MediaRequestMediaType>)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    lastDiscoveryLocale_ = std::move(locale);
    // Absent until the first discovery; after a call with limit 20 it holds 20, and the answer is
    // not cut to that size.
    lastDiscoveryLimit_ = limit;
    co_return discoveryResponse;
}

Task<MediaRequestSummary> StubRequestsRepository::lookup(MediaRequestMediaType, std::int64_t, Locale locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    lastLookupLocale_ = std::move(locale);
    co_return lookupResponse;
}

Task<MediaRequestSummary> StubRequestsRepository::create(CreateMediaRequest, Locale locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    lastCreateLocale_ = std::move(locale);
    co_return created;
}

Task<std::vector<MediaRequestSummary>> StubRequestsRepository::fetchMine(Locale locale)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    lastFetchMineLocale_ = std::move(locale);
    co_return mine;
}

// The id is not looked up, so one that matches nothing in the stored list is recorded too.
Task<void> StubRequestsRepository::deleteRequest(boost::uuids::uuid requestID)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    deletedRequestIDs_.push_back(requestID);
}

} // namespace Vantrel
