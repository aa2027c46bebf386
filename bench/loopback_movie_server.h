#pragma once

// The loopback server of the request benchmarks: GET /api/movies/<id> answers a small JSON
// object over kept-alive connections. Made on first use, it lives for the whole program.
// Also the request and the loop that sends it `requestsPerIteration` times per iteration.

#include "architecture/runtime/Task.h"
#include "network/client/NetworkClient.h"
#include "network/request/GetRequest.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace BenchSupport {

class LoopbackMovieServer {
public:
    LoopbackMovieServer()
    {
        server_.set_keep_alive_max_count(1'000'000);
        server_.set_keep_alive_timeout(60);
        server_.set_tcp_nodelay(true);
        server_.Get(R"(/api/movies/\d+)", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"id":"42","title":"A title of some length"})", "application/json; charset=utf-8");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

    static LoopbackMovieServer& shared()
    {
        static auto* instance = new LoopbackMovieServer();
        return *instance;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

constexpr int requestsPerIteration = 100;

struct FetchMovieRequest final : VantrelNetwork::GetRequest {
    std::string path() const override { return "/api/movies/12345"; }
};

/// Sends the request `requestsPerIteration` times per iteration, one after the other.
template <class Client>
Architecture::Task<void> sendSequentially(benchmark::State* state, Client* client)
{
    for (auto _ : *state) {
        for (int i = 0; i < requestsPerIteration; ++i) {
            VantrelNetwork::Data body =
                co_await client->template send<VantrelNetwork::Data>(FetchMovieRequest{}, VantrelNetwork::JSONDecoder());
            benchmark::DoNotOptimize(body.bytes().data());
        }
    }
}

/// The per-request time of a finished run, as a counter.
inline void countPerRequest(benchmark::State& state)
{
    state.counters["per_request"] =
        benchmark::Counter(static_cast<double>(state.iterations() * requestsPerIteration),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace BenchSupport
