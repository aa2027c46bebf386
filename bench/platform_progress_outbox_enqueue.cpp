// A playback checkpoint queued while a title plays: the progress outbox's `enqueue` (read the
// stored list, replace the title's entry, write the whole list durably) over the file-backed
// defaults with 1, 50 and 500 titles queued, beside a bare durable write of the very same bytes
// under another key of the same suite. The ratios say what the outbox adds to the write it
// cannot avoid.
#include "client/data/local/UserDefaultsPlaybackProgressOutboxStore.h"
#include "platform/FileUserDefaults.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <boost/uuid/uuid.hpp>

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace Vantrel;
namespace fs = std::filesystem;

constexpr const char* outboxKey = "playbackProgressOutbox";
constexpr const char* referenceKey = "sameBytes";

const fs::path& benchFolder()
{
    // Never destroyed, so the removal at exit still finds it.
    static const fs::path* folder = [] {
        std::string pattern = (fs::temp_directory_path() / "vantrel-outbox-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        std::atexit([] { fs::remove_all(*folder); });
        return new fs::path(pattern);
    }();
    return *folder;
}

boost::uuids::uuid numberedID(std::uint32_t number, std::uint8_t kind)
{
    boost::uuids::uuid id{};
    id.data[0] = kind;
    id.data[12] = static_cast<std::uint8_t>(number >> 24);
    id.data[13] = static_cast<std::uint8_t>(number >> 16);
    id.data[14] = static_cast<std::uint8_t>(number >> 8);
    id.data[15] = static_cast<std::uint8_t>(number);
    return id;
}

/// An outbox in its own suite holding `queued` titles; the playing title is the last one.
struct QueuedOutbox {
    std::shared_ptr<FileUserDefaults> defaults;
    std::unique_ptr<UserDefaultsPlaybackProgressOutboxStore> outbox;
    boost::uuids::uuid owner = numberedID(1, 0xAA);
    PendingProgressMedia playing = PendingProgressMedia::movie(numberedID(0, 0x01));

    explicit QueuedOutbox(int queued)
    {
        defaults = std::make_shared<FileUserDefaults>(benchFolder(), "outbox-" + std::to_string(queued));
        outbox = std::make_unique<UserDefaultsPlaybackProgressOutboxStore>(defaults, outboxKey);
        for (int n = 1; n < queued; ++n) {
            const auto media = n % 2 ? PendingProgressMedia::movie(numberedID(n, 0x01))
                                     : PendingProgressMedia::episode(numberedID(n, 0x02), numberedID(n, 0x03));
            outbox->enqueue(media, n % 120, owner);
        }
        outbox->enqueue(playing, 1, owner);
    }
};

void enqueueAmong(benchmark::State& state, int queued)
{
    QueuedOutbox fixture(queued);
    std::int64_t minute = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.outbox->enqueue(fixture.playing, ++minute % 180, fixture.owner));
    }
    state.counters["stored_bytes"] = static_cast<double>(fixture.defaults->data(outboxKey)->bytes().size());
}

void bareWriteOf(benchmark::State& state, int queued)
{
    QueuedOutbox fixture(queued);
    const VantrelNetwork::Data bytes = *fixture.defaults->data(outboxKey);
    for (auto _ : state) {
        if (!fixture.defaults->setData(referenceKey, bytes)) {
            state.SkipWithError("the write failed");
            break;
        }
    }
    state.counters["stored_bytes"] = static_cast<double>(bytes.bytes().size());
}

void BM_Enqueue1(benchmark::State& state) { enqueueAmong(state, 1); }
void BM_BareWrite1(benchmark::State& state) { bareWriteOf(state, 1); }
void BM_Enqueue50(benchmark::State& state) { enqueueAmong(state, 50); }
void BM_BareWrite50(benchmark::State& state) { bareWriteOf(state, 50); }
void BM_Enqueue500(benchmark::State& state) { enqueueAmong(state, 500); }
void BM_BareWrite500(benchmark::State& state) { bareWriteOf(state, 500); }
BENCHMARK(BM_Enqueue1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareWrite1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Enqueue50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareWrite50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Enqueue500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareWrite500)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"BM_Enqueue1", "BM_BareWrite1", std::nullopt},
                                        {"BM_Enqueue50", "BM_BareWrite50", std::nullopt},
                                        {"BM_Enqueue500", "BM_BareWrite500", std::nullopt}});
}
