// Decoding the three largest admin analytics answers through the admin decoder (the library's
// date rule, snake-case keys) into their values, each beside Boost.JSON parsing the same bytes
// into a monotonic arena: an activity feed of 10,000 items in the generator's mixed shapes, half
// of them with diagnostics; a sessions page of 10,000 rows; a playback history of 10,000 items
// with two events each, half of the events with diagnostics. Goal: at most 1.5x the bare parse
// each. The peak heap use of one decode is reported as a counter, and the heap blocks it takes
// per row.
#include "client/domain/entities/analytics/AdminActivity.h"
#include "client/domain/entities/analytics/AdminPlaybackHistory.h"
#include "client/domain/entities/analytics/AdminUserSessionDetail.h"
#include "counting_heap.h"
#include "network/coding/JSONCoder.h"
#include "ratio_reporter.h"
#include "support/AdminAnalyticsBodies.h"

#include <benchmark/benchmark.h>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>

#include <chrono>
#include <optional>
#include <string>

namespace {

namespace Bodies = TestSupport::AdminAnalyticsBodies;

const std::string& activityBody()
{
    static const std::string body = Bodies::activityFeed(10'000, {1, 0.5});
    return body;
}

const std::string& sessionsBody()
{
    static const std::string body = Bodies::sessionsPage(10'000, {1, 0.5});
    return body;
}

const std::string& playbackBody()
{
    static const std::string body = Bodies::playbackHistoryPage(10'000, {1, 0.5});
    return body;
}

const VantrelNetwork::JSONDecoder& adminDecoder()
{
    static const VantrelNetwork::JSONDecoder decoder =
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
    return decoder;
}

// Each side's timed span is the decode or the parse alone: the value it made is released with
// the timer stopped (on both sides, so neither pays for its teardown), and the release's own time
// is reported as a counter.
template <class Made>
double releaseUntimed(benchmark::State& state, std::optional<Made>& made)
{
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    made.reset();
    const auto end = std::chrono::steady_clock::now();
    state.ResumeTiming();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

template <class Value>
void decode(benchmark::State& state, const std::string& body)
{
    double releaseMs = 0;
    for (auto _ : state) {
        std::optional<Value> decoded(adminDecoder().decode<Value>(body));
        benchmark::DoNotOptimize(decoded);
        releaseMs += releaseUntimed(state, decoded);
    }
    state.counters["releaseMs"] = releaseMs / static_cast<double>(state.iterations());
    // One more decode outside the timing, for the heap it needs at its peak and what it keeps.
    const std::size_t before = BenchSupport::heapInUse.load();
    BenchSupport::heapPeak.store(before);
    const std::size_t blocksBefore = BenchSupport::heapBlocks.load();
    const Value value = adminDecoder().decode<Value>(body);
    state.counters["peakHeapMB"] = static_cast<double>(BenchSupport::heapPeak.load() - before) / 1e6;
    state.counters["keptHeapMB"] = static_cast<double>(BenchSupport::heapInUse.load() - before) / 1e6;
    state.counters["documentMB"] = static_cast<double>(body.size()) / 1e6;
    state.counters["rows"] = static_cast<double>(value.items.size());
    state.counters["blocksPerRow"] =
        static_cast<double>(BenchSupport::heapBlocks.load() - blocksBefore) / static_cast<double>(value.items.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

// Reference: the same bytes parsed into a DOM held in a monotonic arena, and nothing more.
void parse(benchmark::State& state, const std::string& body)
{
    double releaseMs = 0;
    for (auto _ : state) {
        std::optional<boost::json::monotonic_resource> resource(std::in_place);
        {
            boost::json::value parsed = boost::json::parse(body, &*resource);
            benchmark::DoNotOptimize(parsed);
        } // a value in a monotonic arena frees nothing; the arena's release below frees it all
        releaseMs += releaseUntimed(state, resource);
    }
    state.counters["releaseMs"] = releaseMs / static_cast<double>(state.iterations());
    const std::size_t before = BenchSupport::heapInUse.load();
    BenchSupport::heapPeak.store(before);
    {
        boost::json::monotonic_resource resource;
        benchmark::DoNotOptimize(boost::json::parse(body, &resource));
    }
    state.counters["peakHeapMB"] = static_cast<double>(BenchSupport::heapPeak.load() - before) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

void decodeActivityFeed(benchmark::State& state) { decode<Vantrel::AdminActivityFeed>(state, activityBody()); }
void parseActivityFeed(benchmark::State& state) { parse(state, activityBody()); }
void decodeSessionsPage(benchmark::State& state) { decode<Vantrel::AdminUserSessionActivityPage>(state, sessionsBody()); }
void parseSessionsPage(benchmark::State& state) { parse(state, sessionsBody()); }
void decodePlaybackHistory(benchmark::State& state) { decode<Vantrel::AdminPlaybackHistoryPage>(state, playbackBody()); }
void parsePlaybackHistory(benchmark::State& state) { parse(state, playbackBody()); }

BENCHMARK(decodeActivityFeed)->Unit(benchmark::kMillisecond);
BENCHMARK(parseActivityFeed)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeSessionsPage)->Unit(benchmark::kMillisecond);
BENCHMARK(parseSessionsPage)->Unit(benchmark::kMillisecond);
BENCHMARK(decodePlaybackHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(parsePlaybackHistory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"decodeActivityFeed", "parseActivityFeed", 1.5},
                                        {"decodeSessionsPage", "parseSessionsPage", 1.5},
                                        {"decodePlaybackHistory", "parsePlaybackHistory", 1.5}});
}
