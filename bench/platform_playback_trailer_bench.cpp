// What playing a video-site trailer costs on top of the player itself.
// First frame of a trailer: `MacTrailerProviderPreparation::prepare` for a key whose extractor
// answers at once (streams on a loopback server: a 360p progressive MP4, a 720p video-only MP4
// and its audio-only M4A, as the video site serves them), then the driver's `load` and `play`
// to its first `playing(true)`; every repetition with an empty asset store, so the duration
// measurement (one probe) and the two-stream item's track checks (two probes) all run. The
// reference: a bare libmpv handle opening the same two addresses directly (`loadfile` with the
// audio joined) to its first restart. The preparation alone (extraction, the three probes, the
// item) is measured as well: the probes' share of the whole. Medians of three repetitions of
// ten starts; run with --benchmark_enable_random_interleaving=true on a loaded machine.
#include "architecture/logging/ConsoleLogger.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/playback/MacPreparedPlayback.h"
#include "client/trailers/MacTrailerProviderPreparation.h"
#include "client/trailers/TrailerPlaybackSelectionMemoryCache.h"
#include "client/trailers/TrailerPlayerAssetStore.h"
#include "client/trailers/TrailerStreamFetchLimiter.h"
#include "platform/playback/MacAVPlayerDriver.h"
#include "platform/playback/MediaProbe.h"
#include "ratio_reporter.h"
#include "../tests/support/RunProgram.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <mpv/client.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace Vantrel;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using VantrelNetwork::URL;

using Vantrel::Testing::runProgram;

/// Twenty seconds of testsrc and a tone as the three files, served from 127.0.0.1.
struct TrailerStreams {
    // The process id in the name keeps two runs at the same time from writing into or deleting
    // each other's files.
    fs::path folder = fs::temp_directory_path() / ("vantrel-trailer-bench-" + std::to_string(::getpid()));
    httplib::Server server;
    std::thread thread;
    std::string base;

    // The order matters: the files exist before the server answers, and `base` is built last
    // because it needs the bound port. When the constructor returns, every address from `url` can
    // be fetched.
    TrailerStreams()
    {
        fs::create_directories(folder);
        const std::vector<std::string> picture = {"-f", "lavfi", "-i", "testsrc=duration=20:size=1280x720:rate=25"};
        const std::vector<std::string> tone = {"-f", "lavfi", "-i", "sine=frequency=440:duration=20"};
        const std::vector<std::string> h264 = {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"};
        // Puts an ffmpeg command together in the order ffmpeg reads it: inputs first, then codec
        // options, the output path last. For "360.mp4" that is the test picture, the tone, H.264
        // scaled down from 1280x720 by `-s 640x360`, then AAC. For "audio.m4a" the picture, H.264
        // and `-s` are left out, so its empty size is never used.
        const auto make = [&](const std::string& name, bool video, bool audio, const std::string& size) {
            std::vector<std::string> arguments{"ffmpeg", "-nostdin", "-loglevel", "error", "-y"};
            if (video) {
                arguments.insert(arguments.end(), picture.begin(), picture.end());
            }
            if (audio) {
                arguments.insert(arguments.end(), tone.begin(), tone.end());
            }
            if (video) {
                arguments.insert(arguments.end(), h264.begin(), h264.end());
                arguments.insert(arguments.end(), {"-s", size});
            }
            if (audio) {
                arguments.insert(arguments.end(), {"-c:a", "aac"});
            }
            // `+faststart` moves the index to the front of the file, so a reader can begin without
            // fetching the end first. `-f mp4` fixes the container, whatever the extension of the
            // name.
            arguments.insert(arguments.end(), {"-movflags", "+faststart", "-f", "mp4", (folder / name).string()});
            if (!runProgram(arguments)) {
                std::fprintf(stderr, "ffmpeg could not make %s\n", name.c_str());
                std::exit(1);
            }
        };
        make("360.mp4", true, true, "640x360");
        make("720.mp4", true, false, "1280x720");
        make("audio.m4a", false, true, "");
        // The pattern takes a single path segment as the file name. The query that `url` appends
        // is not part of the matched path, so it does not affect which file is sent. Every file
        // goes out as video/mp4, the audio one too.
        server.Get(R"(/videoplayback/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
            std::ifstream in(folder / fs::path(request.matches[1].str()).filename(), std::ios::binary);
            std::stringstream body;
            body << in.rdbuf();
            response.set_content(body.str(), "video/mp4");
        });
        // Binding happens here, before the thread starts, because the system picks a free port and
        // `base` needs its number. The thread then only runs the accept loop.
        const int port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // The thread may not have reached its accept loop yet, so the constructor waits until the
        // server reports that it is running.
        while (!server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        base = "http://127.0.0.1:" + std::to_string(port) + "/videoplayback/";
    }
    ~TrailerStreams()
    {
        // Stopping makes `listen_after_bind` return, which lets the join finish. The folder is
        // removed after that, when no handler can still be reading from it.
        server.stop();
        thread.join();
        fs::remove_all(folder);
    }
    std::string url(const std::string& name) const { return base + name + "?sparams=ip,id,itag"; }
};

TrailerStreams& streams()
{
    // Built on the first call, which encodes the three files and starts the server. Later calls
    // share that object, and its destructor cleans up at exit.
    static TrailerStreams shared;
    return shared;
}

/// The video site's answer, given at once.
class ImmediateExtractor final : public VideoSiteStreamExtractor {
public:
    // Both parameters are ignored, so every key gets the same three streams, and nothing is
    // awaited on the way to the answer.
    Architecture::Task<std::vector<VideoSiteStream>> streams(std::string, std::vector<TrailerExtractionMethod>) override
    {
        // The remaining flags follow from `video` and `audio`. The audio-only stream (no height,
        // false, true) gets `audioCodecIsMp4a` and `fileExtensionIsM4a` both true; the 360p one
        // has the codec flag but not the extension flag.
        const auto stream = [](const std::string& url, std::optional<int> height, bool video, bool audio) {
            VideoSiteStream made{URL(url)};
            made.videoResolution = height;
            made.hasVideo = video;
            made.hasAudio = audio;
            made.audioCodecIsMp4a = audio;
            made.fileExtensionIsM4a = !video;
            made.isNativelyPlayable = true;
            return made;
        };
        // The leading `::` is needed: inside this class plain `streams` names the method itself
        // and hides the function that returns the shared server.
        co_return std::vector<VideoSiteStream>{stream(::streams().url("360.mp4"), 360, true, true),
                                               stream(::streams().url("720.mp4"), 720, true, false),
                                               stream(::streams().url("audio.m4a"), std::nullopt, false, true)};
    }
};

/// A fresh cache, limiter and asset store: nothing measured is reused between starts.
struct Preparation {
    // `dependencies` keeps the addresses of these three members, so a `Preparation` must stay
    // where it was built and outlive the work started with it. A copy would still point into the
    // original.
    TrailerStreamFetchLimiter limiter{2};
    TrailerPlaybackSelectionMemoryCache cache{64};
    TrailerPlayerAssetStore store{24};
    MacTrailerProviderPreparation::Dependencies dependencies;

    Preparation()
    {
        dependencies.selection.fetch.extractor = std::make_shared<ImmediateExtractor>();
        // The sink drops its text, so no console output is mixed into the measured time.
        dependencies.selection.fetch.logger = std::make_shared<Architecture::ConsoleLogger>([](std::string_view) {});
        dependencies.selection.fetch.limiter = &limiter;
        dependencies.selection.cache = &cache;
        dependencies.selection.probeMedia = [](URL url) { return MediaProbe::describe(std::move(url)); };
        // Must come after `probeMedia` is set, since the items use the same probe as the
        // selection.
        dependencies.items = {dependencies.selection.probeMedia, &store};
    }
};

/// Seconds to the first frame through preparation and driver, and of those the preparation's.
std::pair<double, double> trailerFirstFrame()
{
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main(loop);
    Preparation preparation;
    MacAVPlayerDriver::Options options;
    options.withoutOutputs = true;
    MacAVPlayerDriver driver(options);
    bool playing = false;
    driver.setEventHandler([&](const MacPlaybackDriverEvent& event) {
        // Only a true value is taken, so a later `Playing` event with false cannot undo a start
        // already seen.
        if (const auto* value = std::get_if<MacPlaybackDriverEvent::Playing>(&event.value); value && value->value) {
            playing = true;
        }
    });
    // The loop, the driver and the empty stores already exist here; the time covers preparation,
    // `load` and `play`.
    const auto start = Clock::now();
    auto prepared = Architecture::spawn(MacTrailerProviderPreparation::prepare("benchTrailr", preparation.dependencies),
                                        &loop);
    loop.runUntil([&] { return prepared.isFinished(); }, std::chrono::seconds(30));
    const double prepareSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::shared_ptr<MacPreparedPlayback> playback;
    // This function is not a coroutine, so a small one awaits the handle for it. It captures
    // nothing: the handle is passed by value into its frame, and `out` refers to the caller's
    // variable. An exception from the preparation is swallowed and leaves `out` null, which the
    // caller reports as -1.
    auto read = [](Architecture::TaskHandle<std::shared_ptr<MacPreparedPlayback>> handle,
                   std::shared_ptr<MacPreparedPlayback>& out) -> Architecture::Task<void> {
        try {
            out = co_await handle.value();
        } catch (...) {
        }
    };
    Architecture::spawn(read(prepared, playback), &loop);
    loop.runUntilIdle();
    if (!playback) {
        return {-1, -1};
    }
    driver.load(*playback, false);
    driver.play(1);
    loop.runUntil([&] { return playing; }, std::chrono::seconds(20));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    driver.stop();
    playback->retire();
    // The condition is never true, so the loop turns for the full millisecond, giving work queued
    // by `stop` and `retire` a chance to run before the locals go away. The time was read earlier
    // and does not include it.
    loop.runUntil([] { return false; }, std::chrono::milliseconds(1));
    return playing ? std::pair(seconds, prepareSeconds) : std::pair(-1.0, -1.0);
}

/// A bare handle opening the video with its audio joined, to its first restart.
double bareFirstFrame()
{
    mpv_handle* handle = mpv_create();
    // Options are set before `mpv_initialize`: no user configuration is read, and the null outputs
    // match the driver's `withoutOutputs`.
    mpv_set_option_string(handle, "config", "no");
    mpv_set_option_string(handle, "vo", "null");
    mpv_set_option_string(handle, "ao", "null");
    mpv_initialize(handle);
    const auto start = Clock::now();
    std::string name = "loadfile", url = streams().url("720.mp4"), flags = "replace", audio = streams().url("audio.m4a");
    // The plain `audio-files` option is a path list, split at colons on Unix, and would break the
    // address apart. The `-append` form takes the whole string as one entry.
    char optionKey[] = "audio-files-append";
    mpv_node optionValue{};
    optionValue.format = MPV_FORMAT_STRING;
    optionValue.u.string = audio.data();
    char* optionKeys[] = {optionKey};
    mpv_node_list optionList{1, &optionValue, optionKeys};
    char keyName[] = "name", keyURL[] = "url", keyFlags[] = "flags", keyOptions[] = "options";
    // The command is passed as a map, so each argument is found by name: `values[i]` belongs to
    // `keys[i]`. The nodes only point at the local strings and lists, which must therefore live
    // until the command call below.
    mpv_node values[4]{};
    for (auto [index, text] : {std::pair{0, &name}, std::pair{1, &url}, std::pair{2, &flags}}) {
        values[index].format = MPV_FORMAT_STRING;
        values[index].u.string = text->data();
    }
    values[3].format = MPV_FORMAT_NODE_MAP;
    values[3].u.list = &optionList;
    char* keys[] = {keyName, keyURL, keyFlags, keyOptions};
    mpv_node_list arguments{4, values, keys};
    mpv_node command{};
    command.format = MPV_FORMAT_NODE_MAP;
    command.u.list = &arguments;
    // Returns without waiting for the file to load; the outcome is read from the events below.
    mpv_command_node_async(handle, 0, &command);
    bool restarted = false;
    while (!restarted) {
        const mpv_event* event = mpv_wait_event(handle, 20);
        // No event within 20 seconds, or the file ending before a restart, counts as a failed
        // start. The 20 seconds apply to each wait, not to the whole loop; other events are passed
        // over.
        if (event->event_id == MPV_EVENT_NONE || event->event_id == MPV_EVENT_END_FILE) {
            break;
        }
        restarted = event->event_id == MPV_EVENT_PLAYBACK_RESTART;
    }
    // Read before the handle is destroyed, because that call waits for the player to shut down.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    mpv_terminate_destroy(handle);
    return restarted ? seconds : -1;
}

void BM_TrailerFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        const auto [seconds, prepare] = trailerFirstFrame();
        if (seconds < 0) {
            state.SkipWithError("the trailer never started");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// Runs the whole start, playback included, but reports only the preparation's part. A start that
// prepares well and then never plays is therefore still an error here.
void BM_TrailerPreparation(benchmark::State& state)
{
    for (auto _ : state) {
        const auto [seconds, prepare] = trailerFirstFrame();
        if (seconds < 0) {
            state.SkipWithError("the trailer never started");
            return;
        }
        state.SetIterationTime(prepare);
    }
}

void BM_BareFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = bareFirstFrame();
        if (seconds < 0) {
            state.SkipWithError("the player never started");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// With `UseManualTime` the library uses the seconds handed to `SetIterationTime`, so setting up
// and tearing down the players stays out of the figures.
BENCHMARK(BM_TrailerFirstFrame)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_TrailerPreparation)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareFirstFrame)->UseManualTime()->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // The benchmarks are named by plain strings here, so renaming one of the functions above means
    // changing its string as well.
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"BM_TrailerFirstFrame", "BM_BareFirstFrame", 2.0},
                                        {"BM_TrailerPreparation", "BM_TrailerFirstFrame", std::nullopt}});
}
