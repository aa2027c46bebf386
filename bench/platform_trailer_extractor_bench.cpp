// A video's streams through the local extractor: the program is started with its fixed argument
// vector, its 1.5 MB description read and mapped to streams. The reference starts the same
// program with the same arguments and reads its output, nothing more, so the ratio is what the
// extractor adds (its waiting thread, the bounds, the JSON mapping).
// Goal: at most 1.1x. Two parts tell where the difference goes: the bounded child process alone
// against the same reference, and the mapping of the same text alone as a share of it.
// The program is this executable itself: given the video's address as its
// last argument, it prints the description and exits.
#include "architecture/runtime/BlockingWait.h"
#include "platform/trailers/BoundedChildProcess.h"
#include "platform/trailers/YtDlpStreamExtractor.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace Vantrel;

namespace {

constexpr std::string_view benchVideoKey = "dQw4w9WgXcQ";

/// About 1.5 MB of the program's JSON: formats with long signed addresses, as the site gives.
std::string benchStreamsDescription()
{
    std::string text = R"({"id":"dQw4w9WgXcQ","title":"Trailer","formats":[)";
    for (int index = 0; text.size() < 1'500'000; ++index) {
        if (index > 0) {
            text += ',';
        }
        const bool audio = index % 4 == 0;
        text += R"({"format_id":")" + std::to_string(index) +
                R"(","url":"https://rr1---sn-bench.media.test/videoplayback?expire=1700000000&itag=)" +
                std::to_string(index) + "&sig=" + std::string(900, 'S') + R"(","ext":")" + (audio ? "m4a" : "mp4") +
                R"(","protocol":"https","vcodec":")" + (audio ? "none" : "avc1.640028") + R"(","acodec":")" +
                (audio ? "mp4a.40.2" : "none") + R"(","height":)" + (audio ? "null" : std::to_string(144 + index % 8 * 120)) +
                R"(,"tbr":)" + std::to_string(100 + index) + ".5}";
    }
    return text + "]}";
}

std::string benchProgramPath()
{
    char path[4096] = {};
    const auto length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

void BM_ExtractorStreams(benchmark::State& state)
{
    YtDlpStreamExtractor extractor(YtDlpStreamExtractorConfiguration{benchProgramPath(), {}, nullptr, {}});
    std::size_t count = 0;
    for (auto _ : state) {
        const auto streams = Architecture::blockingWait(
            extractor.streams(std::string(benchVideoKey), {TrailerExtractionMethod::local()}));
        count = streams.size();
        benchmark::DoNotOptimize(streams.data());
    }
    state.counters["streams"] = static_cast<double>(count);
}
BENCHMARK(BM_ExtractorStreams)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpawnAndReadOnly(benchmark::State& state)
{
    const auto arguments = ytDlpArguments(benchProgramPath(), std::string(benchVideoKey));
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::string output;
    for (auto _ : state) {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        pid_t child = -1;
        const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        if (spawned != 0) {
            ::close(pipe[0]);
            state.SkipWithError("spawn");
            return;
        }
        output.clear();
        char buffer[65536];
        for (ssize_t count; (count = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
            output.append(buffer, static_cast<std::size_t>(count));
        }
        ::close(pipe[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        benchmark::DoNotOptimize(output.data());
    }
    state.counters["bytes"] = static_cast<double>(output.size());
}
BENCHMARK(BM_SpawnAndReadOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MappingOnly(benchmark::State& state)
{
    const std::string description = benchStreamsDescription();
    std::size_t count = 0;
    for (auto _ : state) {
        const auto streams = videoSiteStreamsFromYtDlpJSON(description);
        count = streams.size();
        benchmark::DoNotOptimize(streams.data());
    }
    state.counters["streams"] = static_cast<double>(count);
}
BENCHMARK(BM_MappingOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BoundedChildOnly(benchmark::State& state)
{
    const auto arguments = ytDlpArguments(benchProgramPath(), std::string(benchVideoKey));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto outcome = Architecture::blockingWait(runBoundedChildProcess(arguments, {}));
        bytes = outcome.output.size();
        benchmark::DoNotOptimize(outcome.output.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BoundedChildOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string_view(argv[argc - 1]).starts_with("https://www.youtube.com/watch?v=")) {
        const std::string description = benchStreamsDescription();
        std::fwrite(description.data(), 1, description.size(), stdout);
        return 0;
    }
    return BenchSupport::runWithRatios(argc, argv, {{"BM_ExtractorStreams", "BM_SpawnAndReadOnly", 1.1},
                                                {"BM_BoundedChildOnly", "BM_SpawnAndReadOnly", std::nullopt},
                                                {"BM_MappingOnly", "BM_SpawnAndReadOnly", std::nullopt}});
}
