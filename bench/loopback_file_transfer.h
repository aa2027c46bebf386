#pragma once

// What the file transfer benchmarks share: a generated file served whole by one loopback server
// (an entity tag, no ranges), the folder the fetched copies go to, and the reference, `curl -s -o`
// of the same file into that folder (optionally followed by an fsync of the copy, for code that
// promises the file is on disk when it says the transfer is complete).

#include "client/support/SHA256.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace BenchSupport {

class LoopbackFileServer {
public:
    /// Serves `size` bytes at "/file", 1 MiB pieces of one repeated letter.
    explicit LoopbackFileServer(std::size_t size) : size_(size), piece_(std::size_t(1) << 20, 'v')
    {
        server_.Get("/file", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("ETag", "\"bench\"");
            res.set_content_provider(size_, "video/mp4", [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                const std::size_t next = std::min({length, piece_.size(), size_ - offset});
                return sink.write(piece_.data(), next);
            });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/file"; }
    std::size_t size() const { return size_; }
    /// The file's SHA-256 (hashed on each call).
    std::string sha256() const
    {
        Vantrel::SHA256Hasher hasher;
        for (std::size_t hashed = 0; hashed < size_; hashed += piece_.size()) {
            hasher.update(std::string_view(piece_).substr(0, std::min(piece_.size(), size_ - hashed)));
        }
        return hasher.finishHex();
    }

private:
    std::size_t size_;
    std::string piece_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

/// The program's one file server (of the size the first call names), never destroyed, and the
/// file's SHA-256, hashed once.
inline LoopbackFileServer& programFileServer(std::size_t size)
{
    static auto* server = new LoopbackFileServer(size);
    return *server;
}
inline const std::string& programFileDigest(std::size_t size)
{
    static const std::string digest = programFileServer(size).sha256();
    return digest;
}

/// $VANTREL_BENCH_FOLDER, else `name` in the temporary folder; made on first use.
inline std::filesystem::path benchFolder(const char* name)
{
    const char* chosen = std::getenv("VANTREL_BENCH_FOLDER");
    std::filesystem::path path = chosen ? chosen : std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path);
    return path;
}

/// The reference: each iteration runs `curl -s -o` of the server's file into `folder`; with
/// `flushed`, the copy is then fsynced inside the timed iteration. The copy is removed after
/// each iteration outside the clock, as the transfers timed beside it remove theirs, so curl
/// never truncates the previous copy inside it.
inline void curlFetch(benchmark::State& state, const LoopbackFileServer& server, const std::filesystem::path& folder,
                      bool flushed = false)
{
    const std::string target = (folder / "curl.download").string();
    const std::string url = server.url();
    for (auto _ : state) {
        const char* arguments[] = {"curl", "-s", "-o", target.c_str(), url.c_str(), nullptr};
        pid_t child = 0;
        if (posix_spawnp(&child, "curl", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0) {
            state.SkipWithError("curl could not be started");
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
        if (flushed) {
            const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
            const bool synced = fd >= 0 && ::fsync(fd) == 0;
            if (fd >= 0) {
                ::close(fd);
            }
            if (!synced) {
                state.SkipWithError("the copy could not be flushed");
                break;
            }
        }
        state.PauseTiming();
        std::filesystem::remove(target);
        state.ResumeTiming();
    }
    // A failed iteration's copy.
    std::filesystem::remove(target);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * server.size()));
}

} // namespace BenchSupport
