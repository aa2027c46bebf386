/*
 * Sets up the poller with its clock and a jitter source, falling back to a uniform random draw
 * when the caller passes an empty one.
 */
#include "client/presentation/detail/DetailDownloadPoller.h"

#include <random>

namespace Vantrel {

namespace {

double detailPollerJitterUnit()
{
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

} // namespace

DetailDownloadPoller::DetailDownloadPoller(std::shared_ptr<Architecture::Clock> clock, JitterSource jitter)
    : clock_(std::move(clock)), jitter_(jitter ? std::move(jitter) : JitterSource(detailPollerJitterUnit))
{
}

} // namespace Vantrel
