#pragma once

// The detail pages' downloads over the real downloads use case: the catalog in a scratch
// folder and the loopback server for options, jobs and batches, on a run loop with a manual
// clock and a scripted jitter source.

#include "client/detail/detail_test_support.h"
#include "client/downloads/downloads_use_case_support.h"

#include "client/app/DownloadsDependencyKeys.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace Vantrel::DetailDownloadsTesting {

struct DetailDownloadsWorld : DownloadUseCaseTesting::UseCaseWorld {
    /// The jitter units the page draws, in order; 0.5 (no scaling) once they run out.
    std::deque<double> jitters;

    std::function<double()> jitterSource()
    {
        return [this] {
            if (jitters.empty()) {
                return 0.5;
            }
            const double unit = jitters.front();
            jitters.pop_front();
            return unit;
        };
    }
    /// The downloads use case, the world's clock (lent, not owned) and logger, and what `more`
    /// sets.
    Architecture::DependencyContext dependencies(const std::function<void(Architecture::DependencyValues&)>& more)
    {
        const std::shared_ptr<Architecture::Clock> lentClock(std::shared_ptr<void>(), &clock);
        return Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            values.set<DownloadsUseCaseKey>(std::make_shared<DownloadsUseCase>(useCase()));
            values.set<Architecture::ClockKey>(lentClock);
            values.set<Architecture::LoggerKey>(logger);
            more(values);
        });
    }
    /// Runs what is due now, the catalog's answers included.
    void settle()
    {
        for (int round = 0; round < 20; ++round) {
            main.loop.runUntil([] { return false; }, std::chrono::milliseconds(5));
        }
    }
    void advance(Architecture::Duration duration)
    {
        clock.advance(duration);
        settle();
    }
    std::size_t linesStartingWith(const std::string& prefix) const
    {
        return DetailTesting::linesStartingWith(logger->lines(), prefix).size();
    }
};

} // namespace Vantrel::DetailDownloadsTesting
