#pragma once

#include "architecture/runtime/Task.h"
#include "network/core/Data.h"
#include "network/core/URLRequest.h"
#include "network/core/URLResponse.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>

namespace VantrelNetwork {

/// The outcome of one transfer: the body and the answer (shared, never changed).
struct TransportResponse {
    Data data;
    std::shared_ptr<const URLResponse> response;
};

/// How a streamed transfer's sink holds the body back while it cannot take more, given to the
/// sink by a transport that can (`ResponseBodySink::attachFlow`).
class ResponseBodyFlow {
public:
    virtual ~ResponseBodyFlow() = default;
    /// Only inside `receiveBody`, on the transport's thread: the bytes of this call are not
    /// taken. The transport keeps them, reads nothing more from the server and hands them again,
    /// first, after `resume()`. The transfer is not idle meanwhile (no idle time-out runs).
    virtual void pause() = 0;
    /// From any thread: the transfer reads on after a pause, also one asked in a `receiveBody`
    /// call that has not returned yet. Nothing happens when it is not paused or has ended.
    virtual void resume() = 0;
};

/// Takes the body of a streamed transfer as it arrives, on whichever thread runs the transfer.
/// A non-null error from either call stops the transfer, which then fails with that error.
class ResponseBodySink {
public:
    virtual ~ResponseBodySink() = default;
    /// Given once, before the head, by a transport that can pause the body; kept by a sink that
    /// bounds what it holds. A sink never given one takes every byte.
    virtual void attachFlow(std::shared_ptr<ResponseBodyFlow> flow) { (void)flow; }
    /// The head of the answer that is the response: never a redirect that is followed, never an
    /// interim answer. Comes once, before any body byte.
    virtual std::exception_ptr receiveHead(const HTTPURLResponse& head) = 0;
    /// The next bytes of the body as sent (no content coding is asked for or undone).
    virtual std::exception_ptr receiveBody(std::string_view bytes) = 0;
};

/// Performs transfers. The platform layer implements it over libcurl; tests over fakes.
/// Clients, the coalescer and the token refresh hold it by `std::shared_ptr`; its object
/// identity tells sessions apart.
class URLSession {
public:
    virtual ~URLSession() = default;

    /// Sends one request and returns its body and answer. Fails with `URLError` (the code
    /// `cancelled` when the calling task is cancelled during the transfer). Callers await the
    /// task at once and keep the request alive until it ends.
    virtual Architecture::Task<TransportResponse> data(const URLRequest& request) = 0;

    /// As `data`, reading at most `maximumBodyBytes` of a successful (2xx) answer's body: an
    /// announced length above it fails before any of the body is read, and a body that grows
    /// past it ends the transfer; both fail with `URLError::Code::dataLengthExceedsMaximum`.
    /// The body of any other answer is not read (the response comes with an empty body).
    /// This default reads the whole body through `data` and checks its size afterwards; a
    /// transport that streams overrides it.
    virtual Architecture::Task<TransportResponse> boundedData(const URLRequest& request, std::int64_t maximumBodyBytes);

    /// As `data`, handing the answer's head and body to `sink` instead of keeping the body: the
    /// response comes with an empty body. This default reads the whole body through `data`
    /// first; a transport that streams overrides it.
    virtual Architecture::Task<TransportResponse> streamData(const URLRequest& request,
                                                             std::shared_ptr<ResponseBodySink> sink);
};

} // namespace VantrelNetwork
