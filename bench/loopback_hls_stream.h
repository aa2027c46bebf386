/*
 * Builds a complete playback fixture in one constructor and takes it down in the destructor, so
 * the stream is usable exactly as long as the Stream object lives. The constructor writes the
 * media files first, then starts the server thread that reads them, and then sets up the proxy and
 * its authorization, because the URLs need the bound port. If the media cannot be made, the
 * process exits instead of measuring nothing. Both URLs lead to the same files, so they differ
 * only in the token check and the route through the proxy.
 */
#pragma once

// An HLS stream of testsrc pictures (with a sine tone) in two-second segments, made with ffmpeg
// into a temporary folder and served from 127.0.0.1 on an open path and on one that wants a
// token; the application's stream proxy is installed and has the token, so `proxiedURL` is what
// the application would give its player.

#include "client/session/StreamingAuthorizationURLProtocol.h"
#include "platform/playback/StreamOutcomeFanout.h"
#include "platform/streaming/LoopbackStreamProxy.h"

#include "../tests/support/RunProgram.h"

#include <httplib.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace BenchSupport {

using namespace Vantrel;
namespace fs = std::filesystem;

using Vantrel::Testing::runProgram;

struct Stream {
    fs::path folder;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::shared_ptr<LoopbackStreamProxy> proxy;
    std::vector<StreamingAuthorizationContext> contexts;
    std::string proxiedURL;
    std::string directURL;
    std::vector<boost::uuids::uuid> registrations;

    // The process ID keeps two runs at once apart, and `name` does the same for two streams within
    // one process.
    Stream(const std::string& name, int seconds, const std::string& size)
        : folder(fs::temp_directory_path() / ("vantrel-driver-bench-" + name + "-" + std::to_string(::getpid())))
    {
        fs::create_directories(folder);
        const std::string duration = std::to_string(seconds);
        // A keyframe every 50 frames at 25 frames per second falls every two seconds, matching
        // `-hls_time 2`, since a segment can only be cut at a keyframe. Ten seconds thus make 250
        // frames and five segments.
        if (!runProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                         "testsrc=duration=" + duration + ":size=" + size + ":rate=25", "-f", "lavfi", "-i",
                         "sine=frequency=440:duration=" + duration, "-c:v", "libx264", "-preset", "veryfast", "-g", "50",
                         "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "hls", "-hls_time", "2", "-hls_playlist_type",
                         "vod", "-hls_segment_filename", (folder / "seg%d.ts").string(),
                         (folder / "index.m3u8").string()})) {
            std::fprintf(stderr, "ffmpeg could not make the stream\n");
            std::exit(1);
        }
        // The handlers keep `this` and run on the server's threads, so the object has to stay in
        // place until the server has stopped.
        const auto serve = [this](bool needsToken) {
            return [this, needsToken](const httplib::Request& request, httplib::Response& response) {
                if (needsToken && request.get_header_value("Authorization") != "Bearer bench-token") {
                    response.status = 401;
                    return;
                }
                const fs::path file = folder / fs::path(request.matches[1].str()).filename();
                std::ifstream in(file, std::ios::binary);
                std::stringstream body;
                body << in.rdbuf();
                response.set_content(body.str(), file.extension() == ".m3u8" ? "application/vnd.apple.mpegurl"
                                                                             : "video/mp2t");
            };
        };
        server.Get(R"(/secure-stream/([^/]+))", serve(true));
        server.Get(R"(/open-stream/([^/]+))", serve(false));
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits until the server accepts connections, so that the first request, or an early
        // `stop()`, does not come before the listening loop.
        while (!server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }

        LoopbackStreamProxy::Configuration configuration;
        configuration.observer = StreamOutcomeFanout::shared().observer();
        proxy = std::make_shared<LoopbackStreamProxy>(StreamingAuthorizationURLProtocol::store(), configuration);
        StreamingAuthorizationURLProtocol::installProxyService(proxy);
        const std::string base = "http://127.0.0.1:" + std::to_string(port);
        contexts = StreamingAuthorizationURLProtocol::configure("bench-token", VantrelNetwork::URL(base),
                                                                {"/secure-stream"});
        for (const auto& context : contexts) {
            registrations.push_back(context.registrationID);
        }
        proxiedURL = StreamingAuthorizationURLProtocol::playerURL(VantrelNetwork::URL(base + "/secure-stream/index.m3u8"))
                         ->absoluteString();
        directURL = base + "/open-stream/index.m3u8";
    }
    ~Stream()
    {
        // `stop()` makes `listen_after_bind()` return, without which the join would wait forever.
        // The folder goes last, as handlers may read from it until then.
        StreamingAuthorizationURLProtocol::clear(contexts);
        server.stop();
        thread.join();
        fs::remove_all(folder);
    }
};


} // namespace BenchSupport
