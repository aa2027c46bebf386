/*
 * Predicts a request summary after the current user adds or withdraws a request. Both functions
 * work on a copy and take their decisions from the untouched input, so the caller's summary stays
 * as it was. They share one step that drops the logos, videos and requester list.
 */
#include "client/presentation/shared/MediaRequestSimulation.h"

#include "client/support/RandomUUID.h"

#include <algorithm>
#include <limits>

namespace Vantrel::MediaRequestSimulation {

namespace {

/// What both predictions drop: the logos, the videos and the requester list.
void withoutSimulatedMedia(MediaRequestSummary& summary)
{
    summary.logoPath.reset();
    summary.logoPathEn.reset();
    summary.logoPathEs.reset();
    summary.videos.clear();
    summary.videosEn.clear();
    summary.videosEs.clear();
    summary.requesters.clear();
}

} // namespace

MediaRequestSummary simulatingCurrentUserRequest(const MediaRequestSummary& summary, Architecture::Date now)
{
    MediaRequestSummary result = summary;
    if (!result.requestID) {
        result.requestID = randomUUID();
    }
    // A user who had already requested is not counted twice: a count of 3 stays 3, and 0 is raised
    // to 1. For a new requester 3 becomes 4.
    if (summary.requestedByCurrentUser) {
        result.requesterCount = std::max<std::int64_t>(summary.requesterCount, 1);
    } else if (summary.requesterCount < std::numeric_limits<std::int64_t>::max()) {
        result.requesterCount = summary.requesterCount + 1;
    } // else: already the largest count; adding one would overflow
    result.requestedAt = now;
    result.updatedAt = now;
    // An existing creation date is kept, as the request may have been opened earlier by someone
    // else.
    if (!result.createdAt) {
        result.createdAt = now;
    }
    result.status = MediaRequestStatus::pending;
    result.linkedTorrentDownloadID.reset();
    result.linkedTorrentDownloadStatus.reset();
    withoutSimulatedMedia(result);
    result.requestedByCurrentUser = true;
    return result;
}

MediaRequestSummary simulatingCurrentUserRemoval(const MediaRequestSummary& summary, Architecture::Date now)
{
    MediaRequestSummary result = summary;
    // Tests the count before the withdrawal: with 2 the id stays and one requester is left, with 1
    // the id goes and the count becomes 0.
    if (summary.requesterCount < 2) {
        result.requestID.reset();
    }
    // Never below 0, and no subtraction that could overflow.
    result.requesterCount = summary.requesterCount > 0 ? summary.requesterCount - 1 : 0;
    result.requestedAt.reset();
    result.updatedAt = now;
    withoutSimulatedMedia(result);
    result.requestedByCurrentUser = false;
    return result;
}

} // namespace Vantrel::MediaRequestSimulation
