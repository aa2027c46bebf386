#include "client/trailers/TrailerStreamFetchLimiter.h"

namespace Vantrel::TrailerPlaybackSelectionService {

TrailerStreamFetchLimiter& streamFetchLimiter()
{
    // Never destroyed: exit cannot race an extraction that still holds a slot.
    static auto* const limiter = new TrailerStreamFetchLimiter(2);
    return *limiter;
}

} // namespace Vantrel::TrailerPlaybackSelectionService
