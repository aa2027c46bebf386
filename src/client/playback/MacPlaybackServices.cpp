/*
 * Supplies two of the default playback services: a monotonic clock in fractional seconds and a
 * quality switch that fails.
 */
#include "client/playback/MacPlaybackServices.h"

#include "client/playback/MacPlaybackIssue.h"

#include <time.h>

namespace Vantrel {

double MacPlaybackServices::systemUptime()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

Architecture::Task<MacPlaybackServices::Prepared> MacPlaybackServices::unavailableTrailerQuality(Prepared, std::string)
{
    throw MacPlaybackIssue::providerUnavailable();
    // Never reached, but its presence makes this function a coroutine.
    co_return nullptr;
}

} // namespace Vantrel
