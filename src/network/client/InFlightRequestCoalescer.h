#pragma once

#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"
#include "network/client/URLSession.h"
#include "network/core/URLRequest.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace VantrelNetwork {

/// Lets identical reads that are in flight at the same moment share one transfer: the first
/// caller starts it, callers that arrive with an equal key while it runs wait for the same
/// outcome, and each receives the same answer object and the same body (shared bytes, never
/// copied) or the same error. Only GET and HEAD requests without a body are shared; there is no caching.
///
/// Its table is guarded by a short lock: every step on it (joining, completing, leaving) is
/// synchronous, so none of them costs a hop. Each waiter is a one-shot continuation that is
/// removed from the table before it is resumed, so it is resumed exactly once; a completion is
/// accepted only by the entry whose identity it carries. A cancelled waiter is answered at once;
/// the transfer is cancelled only when no waiter is left. The shared transfer is a task of its
/// own, started at once on the first caller's thread when its executor allows (a quick
/// transfer then answers that caller without any hand-off). Create it with `make`: running
/// transfers keep it alive until they end.
class InFlightRequestCoalescer : public std::enable_shared_from_this<InFlightRequestCoalescer> {
    struct Passkey {};

public:
    using Operation = std::function<Architecture::Task<TransportResponse>()>;

    /// A header as it enters the key: the name in lower case and a fingerprint of the value.
    struct Header {
        std::string name;
        std::uint64_t valueFingerprint = 0;
        friend bool operator==(const Header&, const Header&) = default;
    };

    /// What makes two requests the same transfer. URLs and header values enter it only as
    /// fingerprints (stable within one run of the process).
    struct RequestKey {
        std::string method;
        /// The fingerprint of the normalized URL.
        std::uint64_t normalizedURL = 0;
        std::vector<Header> headers;
        std::string contractVersion;
        bool handlesNotModifiedResponse = false;
        /// The session object's identity, or null when none was given.
        const void* sessionID = nullptr;
        URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::useProtocolCachePolicy;
        double timeoutInterval = 0;
        friend bool operator==(const RequestKey&, const RequestKey&) = default;
    };
    struct RequestKeyHash {
        std::size_t operator()(const RequestKey& key) const noexcept;
    };

    /// `executor` runs the shared transfers: the global pool by default; tests pass a run loop
    /// they drive.
    static std::shared_ptr<InFlightRequestCoalescer> make(Architecture::Executor* executor = nullptr);
    InFlightRequestCoalescer(Passkey, Architecture::Executor* executor);
    InFlightRequestCoalescer(const InFlightRequestCoalescer&) = delete;
    InFlightRequestCoalescer& operator=(const InFlightRequestCoalescer&) = delete;

    /// Runs `operation` for the request, or joins an identical transfer in flight. An
    /// ineligible request runs its operation directly in the caller's task. Fails with the
    /// transfer's error, or `CancellationError` when the caller is cancelled. The request is
    /// read at once, for its sharing key, and not kept.
    Architecture::Task<TransportResponse> response(const URLRequest& request, std::string_view contractVersion,
                                                   const std::shared_ptr<URLSession>& session, Operation operation);
    /// The same without a session: requests of different sessions may then share a transfer.
    Architecture::Task<TransportResponse> response(const URLRequest& request, std::string_view contractVersion,
                                                   Operation operation);

    /// How many callers wait on shared transfers at this moment, over every key. For tests and
    /// diagnostics that must know the callers have joined before a transfer may end.
    std::size_t waitingCallers();

    /// The sharing key, or absent when the request may not be shared (not GET or HEAD, a body
    /// of any size, a negative or non-finite time-out, no URL).
    static std::optional<RequestKey> requestKey(const URLRequest& request, std::string_view contractVersion,
                                                const URLSession* session);
    /// Lower-cased scheme and host, no default port (443 for https, 80 for http), no fragment;
    /// user, path and query unchanged.
    static std::optional<std::string> normalizedURL(const std::optional<URL>& url);
    /// A keyed 64-bit hash of the text in lower-case hexadecimal; the key is chosen once per process.
    static std::string fingerprint(std::string_view text);
    /// The same hash as a number: what the sharing key holds.
    static std::uint64_t fingerprintValue(std::string_view text);

private:
    using Outcome = std::variant<TransportResponse, std::exception_ptr>;

    struct Entry {
        std::uint64_t id = 0;
        /// The transfer: it runs the operation, then completes the entry.
        Architecture::TaskHandle<void> task;
        /// By waiter id, in arrival order (usually a few, so a list beats a tree).
        std::vector<std::pair<std::uint64_t, Architecture::Continuation<TransportResponse>>> waiters;
    };

    Architecture::Task<TransportResponse> coalesced(std::optional<RequestKey> key, Operation operation);
    /// A sharing key with its hash worked out once; the table holds it by pointer.
    struct HashedKey {
        RequestKey key;
        std::size_t hash;
    };
    using SharedKey = std::shared_ptr<const HashedKey>;
    struct SharedKeyHash {
        std::size_t operator()(const SharedKey& key) const noexcept { return key->hash; }
    };
    struct SharedKeyEqual {
        bool operator()(const SharedKey& a, const SharedKey& b) const
        {
            return a == b || (a->hash == b->hash && a->key == b->key);
        }
    };

    Architecture::Task<TransportResponse> awaitOutcome(std::uint64_t waiterID, SharedKey key,
                                                       Operation operation);
    void registerWaiter(std::uint64_t waiterID, Architecture::Continuation<TransportResponse> continuation,
                        const SharedKey& key, Operation operation);
    void cancelWaiter(std::uint64_t waiterID, const SharedKey& key);
    void complete(const SharedKey& key, std::uint64_t entryID, Outcome outcome);
    static Architecture::Task<void> runTransfer(std::shared_ptr<InFlightRequestCoalescer> self, Operation operation,
                                                SharedKey key, std::uint64_t entryID);

    Architecture::Executor* transferExecutor_;
    std::mutex mutex_;
    // Under `mutex_`; never held while a continuation is resumed or a task is started or cancelled.
    std::unordered_map<SharedKey, Entry, SharedKeyHash, SharedKeyEqual> entries_;
    std::uint64_t nextEntryID_ = 0;
    std::atomic<std::uint64_t> nextWaiterID_{0};
};

} // namespace VantrelNetwork
