// The detail pages' language table: its one-time build (every language's name in 29 languages,
// timed once, before the benchmarks, since it happens once per process), then warm lookups of a
// track's language code and of its display name.
#include "client/presentation/detail/PlaybackLanguageFormatter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

namespace {

void warmCanonicalCode(benchmark::State& state)
{
    const std::optional<std::string> input("English (SDH)");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vantrel::PlaybackLanguageFormatter::canonicalLanguageCode(input));
    }
}
BENCHMARK(warmCanonicalCode);

void warmDisplayName(benchmark::State& state)
{
    const std::optional<std::string> input("eng");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vantrel::PlaybackLanguageFormatter::displayName(input, "es"));
    }
}
BENCHMARK(warmDisplayName);

} // namespace

int main(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    const std::size_t keys = Vantrel::PlaybackLanguageFormatter::languageTableSize();
    const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
    std::printf("language table: %zu keys built in %.1f ms\n", keys, elapsed.count());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
