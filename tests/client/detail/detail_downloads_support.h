#pragma once

// The detail pages' downloads over the real downloads use case: the catalog in a scratch
// folder and the loopback server for options, jobs and batches, on a run loop with a manual
// clock and a scripted jitter source.

#include "client/detail/detail_remote_support.h"
#include "client/detail/detail_test_support.h"
#include "client/downloads/downloads_use_case_support.h"

#include "client/app/DownloadsDependencyKeys.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>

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

/// A detail page's model (a movie's or a show's) in that world: over the remote detail use
/// cases of the world's server for account A, made in English with the world's jitter source.
/// The page is told it disappears before the model goes.
template <class Model>
struct DetailPageDownloadsWorld : DetailDownloadsWorld {
    std::shared_ptr<Model> model;

    DetailPageDownloadsWorld() = default;
    DetailPageDownloadsWorld(const DetailPageDownloadsWorld&) = delete;
    DetailPageDownloadsWorld& operator=(const DetailPageDownloadsWorld&) = delete;
    ~DetailPageDownloadsWorld()
    {
        if (model) {
            send(Model::Action::disappear());
        }
        model.reset();
        settle();
    }

    /// Makes the page's model for the title `id` once the server's routes are set.
    void makeModel(const boost::uuids::uuid& id)
    {
        model = dependencies([&](Architecture::DependencyValues& values) {
                    DetailTesting::setRemoteDetailUseCases(values, api.authenticatedClient(), DownloadUseCaseTesting::accountA,
                                                           logger);
                }).scope([&] { return std::make_shared<Model>(id, false, std::string("en-US"), false, jitterSource()); });
    }
    void send(typename Model::Action action)
    {
        run(model->submitActionAndWait(std::move(action)));
        settle();
    }
};

} // namespace Vantrel::DetailDownloadsTesting
