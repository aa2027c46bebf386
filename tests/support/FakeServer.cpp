/*
 * Serves HTTP on a background thread and answers each request from a table of handlers keyed by
 * method and path. The library's callback turns a request into a RecordedRequest, Impl::answer()
 * records it and picks the handler, and the callback then translates the ScriptedReply into a
 * plain, streamed or broken-off response. on() and onSequence() are both built on onHandler().
 * Impl's mutex guards the recorded requests and the handlers, because server threads and the test
 * use them at the same time. The constructor returns once the server is running, and stop() joins
 * its thread.
 */
#include "FakeServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <iterator>
#include <strings.h>
#include <stdexcept>
#include <thread>

namespace Vantrel::Testing {

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// An absent header and one with an empty value both give an empty string; hasHeader() tells them
// apart.
std::string RecordedRequest::header(const std::string& name) const
{
    auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

ScriptedReply ScriptedReply::json(std::string body, int status)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

ScriptedReply ScriptedReply::withStatus(int code, std::string body)
{
    return json(std::move(body), code);
}

struct FakeServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::vector<RecordedRequest> received;
    std::map<std::pair<std::string, std::string>, Handler> handlers;
    Handler unmatched;

    // Called on the server's threads, possibly several at once. The request is recorded whether or
    // not a handler matches.
    ScriptedReply answer(const RecordedRequest& request)
    {
        Handler handler;
        {
            std::lock_guard lock(mutex);
            received.push_back(request);
            // The method must match exactly: a HEAD request is looked up as HEAD, so a reply
            // scripted for GET does not answer it.
            auto found = handlers.find({request.method, request.path});
            if (found != handlers.end()) {
                handler = found->second;
            } else {
                handler = unmatched;
            }
        }
        // Waiters wake before the handler runs, so a test that saw the request arrive cannot
        // assume its reply has gone out. The handler itself runs on a copy and without the lock,
        // so it may block or call back into the server's own methods.
        arrived.notify_all();
        if (!handler) {
            return ScriptedReply::withStatus(404, R"({"error":true,"reason":"No scripted reply"})");
        }
        return handler(request);
    }
};

namespace {
std::string rawQueryOf(const std::string& target)
{
    const auto mark = target.find('?');
    return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

// Items keep their order and duplicates. "a=1&b" gives (a, 1) and (b, empty), and a trailing '&'
// adds an item with empty key and value. An empty query gives no items.
std::vector<std::pair<std::string, std::string>> decodeQuery(const std::string& raw)
{
    std::vector<std::pair<std::string, std::string>> items;
    std::size_t start = 0;
    while (start <= raw.size() && !raw.empty()) {
        std::size_t end = raw.find('&', start);
        if (end == std::string::npos) {
            end = raw.size();
        }
        const std::string item = raw.substr(start, end - start);
        const std::size_t eq = item.find('=');
        // Only the first '=' splits, so "a=b=c" has the value "b=c". Without one, the whole item
        // is the key.
        const std::string key = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
        // Decoding comes after splitting, so an encoded '&' or '=' stays part of its item. The
        // false leaves '+' as it is instead of making it a space.
        items.emplace_back(httplib::detail::decode_url(key, false), httplib::detail::decode_url(value, false));
        start = end + 1;
        if (end == raw.size()) {
            break;
        }
    }
    return items;
}
} // namespace

FakeServer::FakeServer() : FakeServer(0) {}

// The callback and the thread hold a plain pointer to Impl, which stays valid because the
// destructor joins the thread before Impl is freed.
FakeServer::FakeServer(int port) : impl_(std::make_unique<Impl>())
{
    Impl* impl = impl_.get();
    impl->server.set_keep_alive_max_count(1000);
    // Head and body go out in separate writes: without this, Nagle and delayed ACKs hold each
    // answer back by tens of milliseconds.
    impl->server.set_tcp_nodelay(true);
    // Ordinary handlers, not a pre-routing one: the server reads the request body only before
    // ordinary handlers, and a body left unread would corrupt the next request on the connection.
    const auto handle = [impl](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest request;
        request.method = req.method;
        request.path = req.path;
        request.rawQuery = rawQueryOf(req.target);
        request.query = decodeQuery(request.rawQuery);
        for (const auto& [name, value] : req.headers) {
            // Headers the server library adds for its own bookkeeping are not from the client.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") {
                continue;
            }
            // When a header is repeated, the last one in the library's order is kept.
            request.headers[name] = value;
        }
        request.body = req.body;
        request.receivedAt = std::chrono::steady_clock::now();

        ScriptedReply reply = impl->answer(request);
        // The request is already recorded here, so tests can see it while its reply is still held
        // back.
        if (reply.delay.count() > 0) {
            std::this_thread::sleep_for(reply.delay);
        }
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers) {
            res.set_header(name, value);
        }
        if (!reply.libraryCutsRanges) {
            // The library reads the ranges it cuts from the request after this handler.
            const_cast<httplib::Request&>(req).ranges.clear();
        }
        // A stream takes precedence over dropConnection, and that over the plain body.
        if (reply.stream) {
            auto stream = reply.stream;
            // The library may ask for content again while the announced length is not reached, but
            // the script must run only once. The flag is shared so that copies of the callback see
            // the same value.
            auto called = std::make_shared<bool>(false);
            const auto provide = [stream, called](httplib::DataSink& sink) {
                if (*called) {
                    return false; // the body was shorter than announced
                }
                *called = true;
                stream([&sink](std::string_view piece) { return sink.write(piece.data(), piece.size()); });
                return true;
            };
            if (reply.streamLength) {
                res.set_content_provider(*reply.streamLength, reply.contentType,
                                         [provide](std::size_t, std::size_t, httplib::DataSink& sink) { return provide(sink); });
            } else {
                // With no announced length, done() is what marks the end of the body after the
                // script returns.
                res.set_chunked_content_provider(reply.contentType, [provide](std::size_t, httplib::DataSink& sink) {
                    const bool ok = provide(sink);
                    if (ok) {
                        sink.done();
                    }
                    return ok;
                });
            }
        } else if (reply.dropConnection) {
            // Promise a body, then fail to provide it: the connection closes mid-response.
            res.set_content_provider(
                std::max<std::size_t>(reply.body.size(), 16), reply.contentType,
                [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        } else {
            res.set_content(reply.body, reply.contentType);
        }
    };
    // HEAD requests reach the GET handler (and are recorded as HEAD).
    impl->server.Get(".*", handle);
    impl->server.Post(".*", handle);
    impl->server.Put(".*", handle);
    impl->server.Patch(".*", handle);
    impl->server.Delete(".*", handle);
    impl->server.Options(".*", handle);
    if (port == 0) {
        impl->port = impl->server.bind_to_any_port("127.0.0.1");
    } else if (impl->server.bind_to_port("127.0.0.1", port)) {
        impl->port = port;
    } else {
        throw std::runtime_error("the port " + std::to_string(port) + " is taken");
    }
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    // bind_to_any_port already listens, so clients may connect before the loop starts.
    while (!impl->server.is_running()) {
        // Waiting for the loop also means that a stop() right after construction meets a running
        // server.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FakeServer::~FakeServer() { stop(); }

// May be called repeatedly, as the thread is joined only once. The join waits for replies in
// progress, so a stream that never returns would hold it up.
void FakeServer::stop()
{
    impl_->server.stop();
    if (impl_->thread.joinable()) {
        impl_->thread.join();
    }
}

int FakeServer::port() const { return impl_->port; }

std::string FakeServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

void FakeServer::on(const std::string& method, const std::string& path, ScriptedReply reply)
{
    onHandler(method, path, [reply](const RecordedRequest&) { return reply; });
}

void FakeServer::onSequence(const std::string& method, const std::string& path, std::vector<ScriptedReply> replies)
{
    // Built in place because a mutex cannot be moved. It is needed since requests on several
    // connections may draw replies at once.
    auto state = std::make_shared<std::pair<std::mutex, std::vector<ScriptedReply>>>();
    state->second = std::move(replies);
    // Shared, since answer() copies the handler for each request and a counter held by value would
    // start from 0 in every copy.
    auto next = std::make_shared<std::size_t>(0);
    onHandler(method, path, [state, next](const RecordedRequest&) {
        std::lock_guard lock(state->first);
        const auto& list = state->second;
        // With two replies the indexes run 0, 1, 1, 1.
        const std::size_t index = std::min(*next, list.size() - 1);
        ++*next;
        return list[index];
    });
}

void FakeServer::onHandler(const std::string& method, const std::string& path, Handler handler)
{
    std::lock_guard lock(impl_->mutex);
    // Replaces an earlier script for the same method and path, even while the server runs; a
    // request already being answered keeps its old handler.
    impl_->handlers[{method, path}] = std::move(handler);
}

void FakeServer::onUnmatched(Handler handler)
{
    std::lock_guard lock(impl_->mutex);
    impl_->unmatched = std::move(handler);
}

// Returns a copy, so the caller can read it while new requests are being added.
std::vector<RecordedRequest> FakeServer::requests() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->received;
}

std::vector<RecordedRequest> FakeServer::requests(const std::string& method, const std::string& path) const
{
    std::lock_guard lock(impl_->mutex);
    std::vector<RecordedRequest> matching;
    std::copy_if(impl_->received.begin(), impl_->received.end(), std::back_inserter(matching),
                 [&](const RecordedRequest& r) { return r.method == method && r.path == path; });
    return matching;
}

std::size_t FakeServer::count(const std::string& method, const std::string& path) const
{
    std::lock_guard lock(impl_->mutex);
    return static_cast<std::size_t>(std::count_if(impl_->received.begin(), impl_->received.end(),
                                                  [&](const RecordedRequest& r) { return r.method == method && r.path == path; }));
}

// Counts every request since construction, unmatched ones included, so it returns at once when `n`
// was reached earlier.
bool FakeServer::waitForRequests(std::size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(impl_->mutex);
    return impl_->arrived.wait_for(lock, timeout, [&] { return impl_->received.size() >= n; });
}

} // namespace Vantrel::Testing
