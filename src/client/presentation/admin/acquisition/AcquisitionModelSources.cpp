/*
 * Fills the gaps in a set of injected sources, so that the models can call each one without first
 * testing whether it is there.
 */
#include "client/presentation/admin/acquisition/AcquisitionModelSources.h"

#include <boost/uuid/random_generator.hpp>

#include <chrono>
#include <random>
#include <utility>

namespace Vantrel {

AcquisitionModelSources AcquisitionModelSources::completed() &&
{
    if (!jitterUnit) {
        jitterUnit = [] {
            // One engine per thread, seeded on that thread's first call, so drawing needs no lock.
            thread_local std::mt19937_64 engine{std::random_device{}()};
            return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
        };
    }
    if (!runID) {
        runID = [] {
            thread_local boost::uuids::random_generator generator;
            return generator();
        };
    }
    if (!now) {
        now = [] { return std::chrono::system_clock::now(); };
    }
    return std::move(*this);
}

} // namespace Vantrel
