#pragma once

// A scripted HTTP server on the loopback interface for tests. Replies are scripted per
// method and path; every request is recorded. The server's own headers stay out of the
// public interface so test files need not include the HTTP server library.

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Testing {

/// Header names compare without regard to case.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using HeaderMap = std::map<std::string, std::string, CaseInsensitiveLess>;

struct RecordedRequest {
    std::string method;
    std::string path;
    /// The raw query as sent (percent-encoded, without '?'), and its decoded items in order.
    std::string rawQuery;
    std::vector<std::pair<std::string, std::string>> query;
    HeaderMap headers;
    std::string body;
    /// When the request arrived (its body read), on the steady clock.
    std::chrono::steady_clock::time_point receivedAt;

    bool hasHeader(const std::string& name) const { return headers.contains(name); }
    std::string header(const std::string& name) const;
};

struct ScriptedReply {
    int status = 200;
    std::string body{};
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers{};
    /// Waits this long before answering.
    std::chrono::milliseconds delay{0};
    /// Sends the status line and headers, then closes the connection without the body.
    bool dropConnection = false;
    /// Sends the body through this function instead of `body`: it gets a writer that sends the
    /// next piece at once (false when the client is gone). With `streamLength` the length is
    /// announced; without it the body goes out chunked.
    std::function<void(const std::function<bool(std::string_view)>& write)> stream{};
    std::optional<std::size_t> streamLength{};
    /// The server library answers a request with a Range header by cutting the body itself
    /// (and adding Content-Range). Off: the reply goes out as scripted, for handlers that
    /// answer ranges on their own.
    bool libraryCutsRanges = true;

    static ScriptedReply json(std::string body, int status = 200);
    static ScriptedReply withStatus(int code, std::string body = {});
};

class FakeServer {
public:
    using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

    /// Binds 127.0.0.1 on a free port and starts serving.
    FakeServer();
    /// Binds 127.0.0.1 on this port (fails with `std::runtime_error` when it is taken). For
    /// programs whose server address is fixed, on a loopback of the test program's own, after a
    /// claim of the port (`enterOwnLoopbackNetwork`, `FixedLoopbackPort`: OwnLoopbackNetwork.h).
    explicit FakeServer(int port);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    /// Stops serving and frees the port, as a server that went away; what it received stays
    /// readable. The destructor stops a server still serving.
    void stop();

    int port() const;
    /// "http://127.0.0.1:<port>"
    std::string baseURL() const;

    /// The same reply to every matching request.
    void on(const std::string& method, const std::string& path, ScriptedReply reply);
    /// Successive replies; the last one repeats.
    void onSequence(const std::string& method, const std::string& path, std::vector<ScriptedReply> replies);
    /// A computed reply.
    void onHandler(const std::string& method, const std::string& path, Handler handler);
    /// The reply to every request that no method and path above matches (else a 404).
    void onUnmatched(Handler handler);

    /// Everything received so far, in arrival order.
    std::vector<RecordedRequest> requests() const;
    /// The requests of one method and path, in arrival order: what a test checks of a request it
    /// names, since other requests of the same client (telemetry, flushes) may come in between.
    std::vector<RecordedRequest> requests(const std::string& method, const std::string& path) const;
    std::size_t count(const std::string& method, const std::string& path) const;
    /// Blocks until `n` requests arrived (or the timeout passes); returns whether they did.
    bool waitForRequests(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Vantrel::Testing
