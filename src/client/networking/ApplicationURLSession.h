#pragma once

#include "architecture/logging/Logger.h"
#include "client/networking/ApplicationURLSessionDelegate.h"
#include "network/client/URLSession.h"
#include "network/core/URLRequest.h"
#include "network/session/URLSessionTask.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Vantrel {

/// The in-memory response cache a session configuration names (never a disk cache: responses
/// are personal). Its object identity tells configurations apart.
struct URLCacheConfiguration {
    std::int64_t memoryCapacity = 0;
};

/// The settings of one URL session. Settings without a form on this system (connectivity
/// waiting, network-access classes, service type, discretionary transfers) are kept so the
/// configurations read as described, but transports ignore them.
struct URLSessionConfiguration {
    /// Set for a background configuration only.
    std::optional<std::string> identifier;
    VantrelNetwork::URLRequestCachePolicy requestCachePolicy = VantrelNetwork::URLRequestCachePolicy::useProtocolCachePolicy;
    /// Seconds.
    double timeoutIntervalForRequest = 60;
    /// Seconds.
    double timeoutIntervalForResource = 604'800;
    std::shared_ptr<const URLCacheConfiguration> urlCache;
    bool waitsForConnectivity = false;
    bool allowsConstrainedNetworkAccess = true;
    bool allowsExpensiveNetworkAccess = true;
    std::optional<bool> allowsCellularAccess;
    bool hasCookieStorage = false;
    bool httpShouldSetCookies = false;
    /// "background" for the offline downloads; absent: the default service.
    std::optional<std::string> networkServiceType;
    std::optional<bool> isDiscretionary;
};

/// A URL session that can be invalidated: `invalidateAndCancel` cancels every running transfer
/// (its caller fails with `URLError::Code::cancelled`), refuses new ones the same way, and
/// tells the task observer once. Later calls change nothing.
class InvalidatableURLSession : public VantrelNetwork::URLSession {
public:
    virtual void invalidateAndCancel() = 0;
};

/// Makes the platform's URL sessions: a session with the configuration, reporting its tasks to
/// the observer. The composition root installs it (`ApplicationURLSession::installSessionMaker`).
using URLSessionMaker = std::function<std::shared_ptr<InvalidatableURLSession>(
    const URLSessionConfiguration& configuration, std::shared_ptr<VantrelNetwork::URLSessionTaskObserver> observer)>;

/// The URL sessions of the application's API traffic, of its event streams and of its artwork.
class ApplicationURLSession {
public:
    ApplicationURLSession() = delete;

    /// Sets the process-wide session maker; later calls replace it (sessions made earlier stay).
    static void installSessionMaker(URLSessionMaker maker);

    /// A new session with a new metrics delegate over the logger, observer, provider and
    /// generation. Without a configuration: `configuration()`. Throws `std::logic_error` when
    /// no session maker is installed.
    static std::shared_ptr<InvalidatableURLSession>
    make(std::shared_ptr<Architecture::Logger> logger, std::optional<URLSessionConfiguration> configuration = {},
         ApplicationURLSessionDelegate::MetricObserver metricObserver = {},
         ApplicationURLSessionDelegate::CorrelationContextProvider correlationContextProvider = {},
         std::uint64_t transportGeneration = 0);

    /// Ordinary API requests: 20 s request and 120 s resource time-outs, the protocol's cache
    /// policy, a new 64 MiB in-memory cache for each call, no cookies.
    static URLSessionConfiguration configuration();
    /// Long-lived event streams: the application configuration with 45 s and one day, local
    /// cache data ignored and no cache.
    static URLSessionConfiguration eventStreamConfiguration();

    /// The process-wide session of the artwork pipeline, made on first use: the application
    /// configuration, a logger that discards every line, no observer, generation 0. Never
    /// invalidated.
    static std::shared_ptr<InvalidatableURLSession> shared();
};

/// The two sessions of one API configuration, made together and invalidated together. Any
/// thread may call it; the lock guards only its fields.
class ApplicationURLSessionTransport {
public:
    using SessionFactory = std::function<std::shared_ptr<InvalidatableURLSession>()>;

    struct Snapshot {
        std::shared_ptr<InvalidatableURLSession> session;
        std::uint64_t generation = 0;
    };

    /// The application session is `initialSession` when given (`sessionFactory` is then never
    /// called), else `sessionFactory()`; the event-stream session is `eventStreamSessionFactory()`.
    /// Both factories run now, on this thread, once at most.
    ApplicationURLSessionTransport(std::shared_ptr<InvalidatableURLSession> initialSession,
                                   const SessionFactory& eventStreamSessionFactory, const SessionFactory& sessionFactory);
    /// Invalidates both sessions when that has not happened yet.
    ~ApplicationURLSessionTransport();
    ApplicationURLSessionTransport(const ApplicationURLSessionTransport&) = delete;
    ApplicationURLSessionTransport& operator=(const ApplicationURLSessionTransport&) = delete;

    std::shared_ptr<InvalidatableURLSession> session() const;
    std::shared_ptr<InvalidatableURLSession> eventStreamSession() const;
    /// The application session and the generation (always 0), read together.
    Snapshot snapshot() const;

    /// Invalidates and cancels the application session, then the event-stream session. True
    /// when this call did it, false when it had been done before. The sessions stay readable.
    bool invalidateAndCancel();

private:
    mutable std::mutex lock_;
    std::shared_ptr<InvalidatableURLSession> activeSession_;
    std::shared_ptr<InvalidatableURLSession> activeEventStreamSession_;
    std::uint64_t generation_ = 0;
    bool isInvalidated_ = false;
};

/// Names and configures the session of offline downloads (in-process resumable transfers).
class OfflineDownloadURLSession {
public:
    OfflineDownloadURLSession() = delete;

    /// The bundle identifier trimmed of whitespace and newlines (or "hvx.Vantrel2" when it is
    /// absent or blank), then ".offline-downloads".
    static std::string identifier(const std::optional<std::string>& bundleIdentifier);
    /// 300 s request and seven days resource time-outs, local cache data ignored, no cache, no
    /// cookies.
    static URLSessionConfiguration configuration(const std::optional<std::string>& bundleIdentifier);
};

} // namespace Vantrel
