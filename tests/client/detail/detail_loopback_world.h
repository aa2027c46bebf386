#pragma once

// A detail page's screen model (a movie's or a show's) over the real repositories and use
// cases on the loopback server, as the application makes them, with sharing, a manual clock
// and a recording logger.

#include "client/account_test_support.h"
#include "client/detail/detail_remote_support.h"
#include "client/detail/detail_test_support.h"
#include "client/personal/personal_test_support.h"

#include "architecture/core/ManualClock.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/data/remote/RemoteShareLinkRepository.h"

#include <boost/uuid/uuid.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::DetailTesting {

template <class Model>
struct DetailLoopbackWorld : PersonalTesting::LoopbackWorld {
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<Model> model;

    /// The page of the title `id`, for user 1, in `locale`.
    explicit DetailLoopbackWorld(boost::uuids::uuid id, std::optional<std::string> locale = std::string("en-US"))
    {
        auto client = factory->makeAuthenticatedClient();
        model = Architecture::DependencyContext()
                    .overriding([&](Architecture::DependencyValues& values) {
                        setRemoteDetailUseCases(values, client, SessionTestSupport::userID(1), logger);
                        values.set<ShareLinkUseCaseKey>(ShareLinkUseCase(
                            std::make_shared<RemoteShareLinkRepository>(client, AccountTesting::snakeCaseDecoder()), logger));
                        values.set<Architecture::ClockKey>(std::make_shared<Architecture::ManualClock>());
                        values.set<Architecture::LoggerKey>(logger);
                    })
                    .scope([&] { return std::make_shared<Model>(id, false, locale, false); });
    }
    DetailLoopbackWorld(const DetailLoopbackWorld&) = delete;
    DetailLoopbackWorld& operator=(const DetailLoopbackWorld&) = delete;
    ~DetailLoopbackWorld()
    {
        model.reset();
        loop.runUntilIdle();
    }

    void send(typename Model::Action action)
    {
        run(model->submitActionAndWait(std::move(action)));
        loop.runUntilIdle();
    }
    /// The paths asked for, in order, without queries.
    std::vector<std::string> paths() const
    {
        std::vector<std::string> result;
        for (const auto& request : server.requests()) {
            result.push_back(request.method + " " + request.path);
        }
        return result;
    }
    std::vector<std::string> shareLines() const { return linesStartingWith(logger->lines(), "INFO event=share_"); }
};

} // namespace Vantrel::DetailTesting
