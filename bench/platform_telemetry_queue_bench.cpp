// A burst of session telemetry while offline: 500 actions submitted at once on top of 1,900
// queued events (the queue holds 2,000), in file-backed defaults on this machine's disk. Two
// figures: the time until every submitted event is durable (`waitForSubmissions`), and the time
// a `flush()` right after the burst waits (one offline delivery pass, then durability), as the
// flush of a retired composition does. The reference is one durable write of a full queue, so
// each figure reads as "so many writes".
// Goal: at most 10 writes' time for either. Last, the load of an oversize stored queue.
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/telemetry/ProductionSessionTelemetryReporter.h"
#include "client/telemetry/TelemetryStorageCoding.h"
#include "network/core/NetworkError.h"
#include "platform/FileUserDefaults.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <stdlib.h>

using namespace Vantrel;

namespace {

constexpr int queuedCount = 1900;
constexpr int burstCount = 500;
// The composition's bound: the burst fills the queue and evicts the oldest actions.
constexpr std::size_t maximumQueued = 2000;
const std::string queueKey = "Vantrel2.ClientSessionTelemetry.v1.bench";

class OfflineClient final : public VantrelNetwork::NetworkClient {
public:
    Architecture::Task<VantrelNetwork::NetworkResponse> sendRequest(const VantrelNetwork::URLRequestConvertible&,
                                                                    VantrelNetwork::ResponseBodyReader) override
    {
        throw VantrelNetwork::NetworkError::unknown();
        co_return VantrelNetwork::NetworkResponse{};
    }
};

const boost::uuids::uuid& user()
{
    static const boost::uuids::uuid id = *AccountCoding::parseUUID("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");
    return id;
}

boost::uuids::uuid numbered(std::uint64_t number)
{
    boost::uuids::uuid id{};
    for (int i = 0; i < 8; ++i) {
        id.data[15 - i] = static_cast<std::uint8_t>(number >> (8 * i));
    }
    id.data[6] = 0x40;
    id.data[8] = 0x80;
    return id;
}

/// `count` stored action events of the signed-in user, in an app session of an earlier launch.
VantrelNetwork::Data storedQueue(int count)
{
    const auto openedAt = std::chrono::system_clock::now() - std::chrono::hours(1);
    const ClientSessionTelemetryAppSession session(numbered(1), openedAt, "1.0");
    std::vector<QueuedClientSessionTelemetryEvent> events;
    for (int i = 0; i < count; ++i) {
        events.push_back({user(), "g1", session,
                          ClientSessionTelemetryEvent(numbered(100 + i), i, i * 10, ClientSessionEventKind::action,
                                                      "play_tapped", "movie_detail", "movie:42",
                                                      openedAt + std::chrono::seconds(i), std::nullopt)});
    }
    return telemetryStorageEncoder().encode(events);
}

class Folder {
public:
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-telemetry-bench-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::shared_ptr<ProductionSessionTelemetryReporter> makeReporter(std::shared_ptr<UserDefaults> defaults)
{
    ProductionSessionTelemetryReporter::Configuration configuration;
    configuration.client = std::make_shared<OfflineClient>();
    configuration.ownerUserIDSnapshotProvider = [] { return std::optional(user()); };
    configuration.sessionAuthorizationContextProvider =
        []() -> Architecture::Task<std::optional<SessionTelemetryAuthorizationContext>> {
        co_return SessionTelemetryAuthorizationContext{user(), "c1", "g1"};
    };
    configuration.defaults = std::move(defaults);
    configuration.queueKey = queueKey;
    configuration.appVersionProvider = [] { return std::optional<std::string>("1.0"); };
    // Offline: a retry would wait; it never comes within the run.
    configuration.retrySleeper = [](double) -> Architecture::Task<void> { throw Architecture::CancellationError(); };
    return ProductionSessionTelemetryReporter::make(std::move(configuration));
}

std::vector<boost::uuids::uuid> ids(const std::vector<QueuedClientSessionTelemetryEvent>& events)
{
    std::vector<boost::uuids::uuid> result;
    for (const auto& entry : events) {
        result.push_back(entry.event.id());
    }
    return result;
}

enum class Wait { durable, flush };

void burst(benchmark::State& state, Wait wait)
{
    const VantrelNetwork::Data stored = storedQueue(queuedCount);
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main(loop);
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        auto defaults = std::make_shared<FileUserDefaults>(folder.path(), "bench");
        defaults->setData(queueKey, stored);
        auto reporter = makeReporter(defaults);
        state.ResumeTiming();
        for (int i = 0; i < burstCount; ++i) {
            reporter->submitAction("play_tapped", "movie_detail", "movie:" + std::to_string(i));
        }
        if (wait == Wait::durable) {
            Architecture::runUntilComplete(loop, reporter->waitForSubmissions(), std::chrono::minutes(10));
        } else {
            Architecture::runUntilComplete(loop, reporter->flush(), std::chrono::minutes(10));
        }
        state.PauseTiming();
        const auto queued = Architecture::blockingWait(reporter->queuedEvents());
        reporter.reset();
        // The queue is full (2,000 events: the oldest actions made room) and stored as it stands
        // (the stored dates are whole seconds, so the events are compared by identity).
        const auto reread = makeReporter(defaults);
        if (queued.size() != maximumQueued || ids(Architecture::blockingWait(reread->queuedEvents())) != ids(queued)) {
            state.SkipWithError("the stored queue differs from the reporter's");
            break;
        }
        state.ResumeTiming();
    }
}

void BM_TelemetryBurstUntilDurable(benchmark::State& state) { burst(state, Wait::durable); }
BENCHMARK(BM_TelemetryBurstUntilDurable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_TelemetryBurstFlush(benchmark::State& state) { burst(state, Wait::flush); }
BENCHMARK(BM_TelemetryBurstFlush)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_TelemetryQueueWrite(benchmark::State& state)
{
    const VantrelNetwork::Data stored = storedQueue(static_cast<int>(maximumQueued));
    Folder folder;
    FileUserDefaults defaults(folder.path(), "bench");
    for (auto _ : state) {
        if (!defaults.setData(queueKey, stored)) {
            state.SkipWithError("the write failed");
        }
    }
}
BENCHMARK(BM_TelemetryQueueWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// A stored queue far over its bound (15,000 events, bound 2,000: a version that stored more, or
// a changed bound) loads by decoding it and trimming the excess. The reference decodes the same
// stored list alone. Goal: at most 2x the decode.
constexpr int oversizeCount = 15000;

void BM_TelemetryLoadOversizeQueue(benchmark::State& state)
{
    const VantrelNetwork::Data stored = storedQueue(oversizeCount);
    for (auto _ : state) {
        state.PauseTiming();
        auto defaults = std::make_shared<InMemoryUserDefaults>();
        defaults->setData(queueKey, stored);
        state.ResumeTiming();
        const auto reporter = makeReporter(defaults);
        state.PauseTiming();
        if (Architecture::blockingWait(reporter->queuedEvents()).size() != maximumQueued) {
            state.SkipWithError("the loaded queue is not bounded");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TelemetryLoadOversizeQueue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_TelemetryDecodeOversizeQueue(benchmark::State& state)
{
    const VantrelNetwork::Data stored = storedQueue(oversizeCount);
    for (auto _ : state) {
        benchmark::DoNotOptimize(telemetryStorageDecoder().decode<std::vector<QueuedClientSessionTelemetryEvent>>(stored));
    }
}
BENCHMARK(BM_TelemetryDecodeOversizeQueue)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"BM_TelemetryBurstUntilDurable", "BM_TelemetryQueueWrite", 10},
                                        {"BM_TelemetryBurstFlush", "BM_TelemetryQueueWrite", 10},
                                        {"BM_TelemetryLoadOversizeQueue", "BM_TelemetryDecodeOversizeQueue", 2}});
}
