// The first page of 10,000 sign-in sessions, from the loopback admin API to records through
// `AdminUseCase` (the remote admin repository over the authenticated libcurl client and the admin
// decoder: snake-case keys, the library's date rule), against the same GET read as bytes through
// the same client plus Boost.JSON parsing them into a monotonic arena. Goal: at most 1.5x. The
// server generates its body once and answers it from memory afterwards, so both sides wait for
// the same bytes.

#include "architecture/logging/NoopLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/account_loopback.h"
#include "client/data/remote/RemoteAdminRepository.h"
#include "client/usecases/AdminUseCase.h"
#include "driven_main_loop.h"
#include "network/coding/JSONCoder.h"
#include "network/core/Data.h"
#include "ratio_reporter.h"
#include "support/AdminAPIServer.h"

#include <benchmark/benchmark.h>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>

#include <memory>
#include <stdexcept>

namespace {

using Architecture::Task;
using Vantrel::AdminUserSessionActivityPage;

constexpr std::size_t sessionRows = 10'000;

/// The loopback admin API with 10,000 session rows, and the repository and use case over it.
struct AdminLoopback {
    Vantrel::AccountTesting::LoopbackAPI api;
    Vantrel::Testing::AdminAPIServer admin{api.server};
    std::shared_ptr<Vantrel::RemoteAdminRepository> repository = std::make_shared<Vantrel::RemoteAdminRepository>(
        api.authenticatedClient(),
        VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                           VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase),
        decoder(), Vantrel::UserPublicDTOMapper(), [] { return true; });
    Vantrel::AdminUseCase useCase{repository, std::make_shared<Architecture::NoopLogger>()};

    AdminLoopback()
    {
        admin.allowAdministratorToken("stored-active");
        admin.setAnalyticsRows(sessionRows);
    }

    static VantrelNetwork::JSONDecoder decoder()
    {
        return VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
    }

    static AdminLoopback& shared();
};

Task<std::size_t> fetchRecords(const Vantrel::AdminUseCase& useCase)
{
    const AdminUserSessionActivityPage page = co_await useCase.fetchAnalyticsUserSessions(1, sessionRows, std::nullopt);
    co_return page.items.size();
}

Task<std::size_t> fetchAndParse(const std::shared_ptr<VantrelNetwork::NetworkClient>& client)
{
    co_await Architecture::hopTo(Architecture::mainExecutor());
    const VantrelNetwork::Data body = co_await client->send<VantrelNetwork::Data>(
        Vantrel::RemoteAdminRequests::GetAdminAnalyticsUserSessionsRequest(1, sessionRows, std::nullopt),
        AdminLoopback::decoder());
    boost::json::monotonic_resource resource;
    const boost::json::value parsed = boost::json::parse(body.view(), &resource);
    co_return parsed.at("items").as_array().size();
}

AdminLoopback& AdminLoopback::shared()
{
    BenchSupport::drivenMainLoop();
    static auto* loopback = [] {
        auto* made = new AdminLoopback();
        // The server makes its body on the first request.
        Architecture::blockingWait(fetchAndParse(made->api.authenticatedClient()));
        return made;
    }();
    return *loopback;
}

void SessionsToRecords(benchmark::State& state)
{
    AdminLoopback& loopback = AdminLoopback::shared();
    for (auto _ : state) {
        if (Architecture::blockingWait(fetchRecords(loopback.useCase)) != sessionRows) {
            throw std::runtime_error("the page did not hold every session");
        }
    }
}
BENCHMARK(SessionsToRecords)->UseRealTime()->Unit(benchmark::kMillisecond);

void SessionsBytesAndParse(benchmark::State& state)
{
    AdminLoopback& loopback = AdminLoopback::shared();
    for (auto _ : state) {
        if (Architecture::blockingWait(fetchAndParse(loopback.api.authenticatedClient())) != sessionRows) {
            throw std::runtime_error("the page did not hold every session");
        }
    }
}
BENCHMARK(SessionsBytesAndParse)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv, {{"SessionsToRecords", "SessionsBytesAndParse", 1.5}});
}
