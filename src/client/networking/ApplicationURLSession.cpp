/*
 * Chooses the settings of the application's URL sessions and builds the sessions through one
 * process-wide maker. A maker has to be installed before the first `make` or `shared` call; `make`
 * then wraps the logger and callbacks in a fresh metrics delegate and hands it, with the settings,
 * to the maker. A transport holds an API session and an event-stream session behind its own lock
 * and cancels both once, at the latest in its destructor. Offline downloads get only an identifier
 * and settings here, not a session.
 */
#include "client/networking/ApplicationURLSession.h"

#include "architecture/logging/ConsoleLogger.h"

#include <stdexcept>

namespace Vantrel {

namespace {

std::mutex& makerMutex()
{
    static auto* mutex = new std::mutex; // never destroyed: sessions may be made during exit
    return *mutex;
}

// Holds an empty function until a maker is installed. Callers hold `makerMutex()` while they read
// or assign through the returned reference.
URLSessionMaker& installedMaker()
{
    static auto* maker = new URLSessionMaker;
    return *maker;
}

} // namespace

void ApplicationURLSession::installSessionMaker(URLSessionMaker maker)
{
    std::lock_guard lock(makerMutex());
    installedMaker() = std::move(maker);
}

std::shared_ptr<InvalidatableURLSession>
ApplicationURLSession::make(std::shared_ptr<Architecture::Logger> logger,
                            std::optional<URLSessionConfiguration> configuration,
                            ApplicationURLSessionDelegate::MetricObserver metricObserver,
                            ApplicationURLSessionDelegate::CorrelationContextProvider correlationContextProvider,
                            std::uint64_t transportGeneration)
{
    URLSessionMaker maker;
    {
        // Only the copy is taken under the lock. The maker itself runs after the lock is released,
        // so a slow maker does not block other threads, and one that calls back into
        // `installSessionMaker` or `make` does not deadlock.
        std::lock_guard lock(makerMutex());
        maker = installedMaker();
    }
    if (!maker) {
        throw std::logic_error("ApplicationURLSession: no session maker installed");
    }
    auto delegate = ApplicationURLSessionDelegate::make(std::move(logger), std::move(metricObserver),
                                                        std::move(correlationContextProvider), transportGeneration);
    return maker(configuration ? *configuration : ApplicationURLSession::configuration(), std::move(delegate));
}

URLSessionConfiguration ApplicationURLSession::configuration()
{
    URLSessionConfiguration configuration;
    configuration.requestCachePolicy = VantrelNetwork::URLRequestCachePolicy::useProtocolCachePolicy;
    configuration.timeoutIntervalForRequest = 20;
    configuration.timeoutIntervalForResource = 120;
    // In memory only: a disk cache would keep personal responses on disk.
    configuration.urlCache = std::make_shared<const URLCacheConfiguration>(URLCacheConfiguration{67'108'864});
    configuration.waitsForConnectivity = false;
    configuration.allowsConstrainedNetworkAccess = true;
    configuration.allowsExpensiveNetworkAccess = true;
    configuration.hasCookieStorage = false;
    configuration.httpShouldSetCookies = false;
    return configuration;
}

URLSessionConfiguration ApplicationURLSession::eventStreamConfiguration()
{
    // Starts from the ordinary settings, so the cookie and network-access choices carry over; the
    // cache made by that call is dropped again below.
    URLSessionConfiguration configuration = ApplicationURLSession::configuration();
    configuration.requestCachePolicy = VantrelNetwork::URLRequestCachePolicy::reloadIgnoringLocalCacheData;
    configuration.timeoutIntervalForRequest = 45;
    configuration.timeoutIntervalForResource = 86'400;
    configuration.urlCache = nullptr;
    configuration.waitsForConnectivity = false;
    return configuration;
}

// The first caller fixes the session for the whole process: a maker installed later does not
// change it. If `make` throws because there is no maker yet, the static stays uninitialised and
// the next call tries again.
std::shared_ptr<InvalidatableURLSession> ApplicationURLSession::shared()
{
    // Made once, never destroyed (process-wide objects outlive every worker thread).
    static auto* session = new std::shared_ptr<InvalidatableURLSession>(
        make(std::make_shared<Architecture::ConsoleLogger>([](const std::string&) {}), configuration()));
    return *session;
}

// The application session is made before the event-stream session, because members are initialised
// in the order of their declaration.
ApplicationURLSessionTransport::ApplicationURLSessionTransport(std::shared_ptr<InvalidatableURLSession> initialSession,
                                                               const SessionFactory& eventStreamSessionFactory,
                                                               const SessionFactory& sessionFactory)
    : activeSession_(initialSession ? std::move(initialSession) : sessionFactory()),
      activeEventStreamSession_(eventStreamSessionFactory())
{
}

ApplicationURLSessionTransport::~ApplicationURLSessionTransport() { invalidateAndCancel(); }

std::shared_ptr<InvalidatableURLSession> ApplicationURLSessionTransport::session() const
{
    std::lock_guard lock(lock_);
    return activeSession_;
}

std::shared_ptr<InvalidatableURLSession> ApplicationURLSessionTransport::eventStreamSession() const
{
    std::lock_guard lock(lock_);
    return activeEventStreamSession_;
}

ApplicationURLSessionTransport::Snapshot ApplicationURLSessionTransport::snapshot() const
{
    std::lock_guard lock(lock_);
    return Snapshot{activeSession_, generation_};
}

bool ApplicationURLSessionTransport::invalidateAndCancel()
{
    std::shared_ptr<InvalidatableURLSession> application;
    std::shared_ptr<InvalidatableURLSession> eventStream;
    {
        // The flag is set in the same locked step that tests it, so of several simultaneous
        // callers exactly one gets true. The sessions are copied out and cancelled after the lock
        // is released, so that code run by the cancellation can still call `session()` or
        // `snapshot()` on this transport.
        std::lock_guard lock(lock_);
        if (isInvalidated_) {
            return false;
        }
        isInvalidated_ = true;
        application = activeSession_;
        eventStream = activeEventStreamSession_;
    }
    for (const auto& session : {application, eventStream}) {
        // A factory may have returned null; such a session is skipped.
        if (session) {
            session->invalidateAndCancel();
        }
    }
    return true;
}

std::string OfflineDownloadURLSession::identifier(const std::optional<std::string>& bundleIdentifier)
{
    std::string base;
    if (bundleIdentifier) {
        constexpr const char* blanks = " \t\n\r\v\f";
        // For "  a.b\n" the first non-blank is at index 2 and the last at 4, which gives a length
        // of 3 and the result "a.b.offline-downloads". A string of blanks only finds no first
        // index and leaves `base` empty, as an absent identifier does.
        const std::size_t first = bundleIdentifier->find_first_not_of(blanks);
        if (first != std::string::npos) {
            base = bundleIdentifier->substr(first, bundleIdentifier->find_last_not_of(blanks) - first + 1);
        }
    }
    return (base.empty() ? std::string("hvx.Vantrel2") : base) + ".offline-downloads";
}

URLSessionConfiguration OfflineDownloadURLSession::configuration(const std::optional<std::string>& bundleIdentifier)
{
    URLSessionConfiguration configuration;
    configuration.identifier = identifier(bundleIdentifier);
    configuration.requestCachePolicy = VantrelNetwork::URLRequestCachePolicy::reloadIgnoringLocalCacheData;
    configuration.timeoutIntervalForRequest = 300;
    configuration.timeoutIntervalForResource = 604'800;
    configuration.urlCache = nullptr;
    configuration.waitsForConnectivity = true;
    configuration.allowsConstrainedNetworkAccess = true;
    configuration.allowsExpensiveNetworkAccess = true;
    configuration.allowsCellularAccess = true;
    configuration.hasCookieStorage = false;
    configuration.httpShouldSetCookies = false;
    configuration.networkServiceType = "background";
    configuration.isDiscretionary = false;
    return configuration;
}

} // namespace Vantrel
