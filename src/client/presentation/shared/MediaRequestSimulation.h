#pragma once

// How a title's request summary looks right after the signed-in user requested it or withdrew
// the request, predicted without a server: the UI-test flow of the movie-database detail pages,
// and the stand-in when the summary cannot be read again after a withdrawal.

#include "architecture/core/Clock.h"
#include "client/domain/entities/requests/MediaRequestSummary.h"

namespace Vantrel::MediaRequestSimulation {

/// The summary with the user's request at `now`: a request id (its own or a new random one),
/// status pending, one requester more (the count itself, at least 1, when the user had
/// requested it already; never past the largest count), requested and updated at `now`,
/// created at `now` unless it was already; no logos, videos, requesters or linked download.
MediaRequestSummary simulatingCurrentUserRequest(const MediaRequestSummary& summary, Architecture::Date now);

/// The summary without the user's request at `now`: the request id only while others still
/// hold it (a count of 2 or more), one requester less (at least 0), no request date, updated at
/// `now`; status, linked download and acquisition kept; no logos, videos or requesters.
MediaRequestSummary simulatingCurrentUserRemoval(const MediaRequestSummary& summary, Architecture::Date now);

} // namespace Vantrel::MediaRequestSimulation
