// The check of a finished 1 GiB file as the file downloader runs it (SHA-256 in 1 MiB blocks on
// the pool, the caller awaiting) beside `sha256sum` and `openssl dgst -sha256` on the same file.
// Goal: at most 1.0x sha256sum's time; openssl's figure is reported beside it.
#include "architecture/runtime/BlockingWait.h"
#include "client/downloads/URLSessionDownloadFileDownloader.h"
#include "client/support/SHA256.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

// Writes one large file with a known digest, then times three ways of hashing it: the downloader's
// own check and two command-line tools started as child processes. All three read the same path,
// and the file is prepared before each timed loop begins. The environment declared here is passed
// on to the children.
extern char** environ;

namespace {

constexpr std::size_t fileBytes = std::size_t(1) << 30;

/// The file, written once per run (its content differs block by block) with its digest.
struct CheckedFile {
    std::filesystem::path path;
    std::string digest;
};

// The first call writes the file and later calls return the same path and digest. An existing
// film.mp4 in the chosen folder is overwritten.
const CheckedFile& checkedFile()
{
    static const CheckedFile file = [] {
        const char* chosen = std::getenv("VANTREL_BENCH_FOLDER");
        const std::filesystem::path folder = chosen ? chosen : std::filesystem::temp_directory_path() / "vantrel-file-check-bench";
        std::filesystem::create_directories(folder);
        CheckedFile made{folder / "film.mp4", {}};
        Vantrel::SHA256Hasher hash;
        std::string block(1 << 20, 'v');
        std::ofstream output(made.path, std::ios::binary | std::ios::trunc);
        for (std::size_t i = 0; i < fileBytes / block.size(); ++i) {
            // The first byte follows the block number and wraps after 256 blocks. Each of the
            // 1,024 blocks is hashed as it is written, so the digest is known without reading the
            // file back.
            block[0] = static_cast<char>(i);
            output.write(block.data(), static_cast<std::streamsize>(block.size()));
            hash.update(block);
        }
        made.digest = hash.finishHex();
        return made;
    }();
    return file;
}

void DownloaderCheck(benchmark::State& state)
{
    const CheckedFile& file = checkedFile();
    const Vantrel::DownloadFileValidation validation{static_cast<std::int64_t>(fileBytes),
                                                     Vantrel::DownloadChecksum{"sha256", file.digest}};
    for (auto _ : state) {
        Architecture::blockingWait(Vantrel::URLSessionDownloadFileDownloader::validateOffCallerExecutor(file.path, validation));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
}
// Real time is used because the hashing runs on pool threads, which the calling thread's CPU time
// would leave out.
BENCHMARK(DownloaderCheck)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void runCommand(benchmark::State& state, std::vector<std::string> command)
{
    command.push_back(checkedFile().path.string());
    // These pointers lead into the strings of the command, so it must not change from here on. The
    // closing null marks the end of the list for the spawn call.
    std::vector<char*> arguments;
    for (std::string& argument : command) {
        arguments.push_back(argument.data());
    }
    arguments.push_back(nullptr);
    // Output goes nowhere: only the time counts.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t child = 0;
        // Looks the program up on the PATH. Process start and exit count towards the measured
        // time.
        if (posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ) != 0) {
            state.SkipWithError("the command could not be started");
            break;
        }
        int status = 0;
        // Waiting makes the iteration last until the hash is finished and also reaps the child.
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the command failed");
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
}

void Sha256sumCommand(benchmark::State& state) { runCommand(state, {"sha256sum"}); }
BENCHMARK(Sha256sumCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void OpensslDigestCommand(benchmark::State& state) { runCommand(state, {"openssl", "dgst", "-sha256"}); }
BENCHMARK(OpensslDigestCommand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Only the first pair has a limit; the second passes none and is there for its figure.
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"DownloaderCheck", "Sha256sumCommand", 1.0}, {"DownloaderCheck", "OpensslDigestCommand", std::nullopt}});
}
