/*
 * Builds checkpoints of playback progress and supplies the store that keeps none of them. The
 * store's `enqueue` reads its clock and passes the time to `makePendingProgressUpdate`, so the
 * caller who supplies the clock decides the date.
 */
#include "client/domain/repositories/PlaybackProgressOutboxStoring.h"

#include "client/domain/entities/progress/ProgressStorageCoding.h"
#include "client/support/RandomUUID.h"

namespace Vantrel {

PendingPlaybackProgressUpdate makePendingProgressUpdate(PendingProgressMedia media, std::int64_t runtimeMinute,
                                                        boost::uuids::uuid ownerUserID, VantrelNetwork::Date now)
{
    return PendingPlaybackProgressUpdate(randomUUID(), ownerUserID, media, runtimeMinute, wholeMicroseconds(now));
}

// An empty `now` is replaced by the system clock, so `enqueue` can call `now_` unchecked; calling
// an empty `std::function` would throw `std::bad_function_call`.
NoopPlaybackProgressOutboxStore::NoopPlaybackProgressOutboxStore(DateProvider now)
    : now_(now ? std::move(now) : DateProvider([] { return std::chrono::system_clock::now(); }))
{
}

PendingPlaybackProgressUpdate NoopPlaybackProgressOutboxStore::enqueue(Media media, std::int64_t runtimeMinute,
                                                                       boost::uuids::uuid ownerUserID)
{
    return makePendingProgressUpdate(media, runtimeMinute, ownerUserID, now_());
}

} // namespace Vantrel
