#pragma once

#include "architecture/core/Clock.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Error.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"
#include "client/presentation/admin/posters/AdminPosterSource.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Vantrel {

/// Why the loader refused a request.
class AdminPosterLoadError final : public Architecture::Error {
public:
    enum class Code : std::int64_t {
        /// As many distinct requests as the loader keeps are pending already.
        queueFull = 0,
    };
    explicit AdminPosterLoadError(Code code) noexcept : code_(code) {}
    Code errorCode() const noexcept { return code_; }
    std::string domain() const override { return "AdminPosterLoadError"; }
    std::int64_t code() const override { return static_cast<std::int64_t>(code_); }
    std::string description() const override;

private:
    Code code_;
};

/// The loader's limits and clock, fixed when it is made.
struct AdminPosterLoaderConfiguration {
    std::size_t cacheCapacity = 128;
    std::size_t maximumConcurrentRequests = 3;
    std::size_t maximumPendingRequests = 64;
    double successTTL = 300;
    double failureTTL = 15;
    /// A reading of a continuous clock (any origin), callable from any thread; empty: the
    /// steady clock.
    std::function<Architecture::Duration()> now;
};

/// The one service through which every console poster is resolved from a request to a poster
/// path. Callers hand it the fetch that finds the path (the catalog lookup); the loader adds:
///
/// - identical requests in flight share one fetch (the first caller's; later callers' fetches
///   are never called);
/// - at most `maximumConcurrentRequests` fetches run at once, further distinct requests wait in
///   arrival order, and at most `maximumPendingRequests` distinct requests are pending
///   (queued and running); one more is refused with `queueFull`, while joining a pending
///   request is never refused;
/// - answers are cached per request for `successTTL` seconds, "no poster" included; a failed
///   fetch answers "no poster" for `failureTTL` seconds; at most `cacheCapacity` entries, the
///   least recently stored or hit out first;
/// - a cancelled caller leaves alone; when the last caller of a request leaves, its queued
///   flight goes and its running fetch is cancelled, its result dropped.
///
/// An actor: all state is on its own serial executor. Each fetch runs in a detached task that
/// holds the loader weakly and comes back through `finish`, which checks the flight's id (a
/// flight cancelled and replaced by a newer one drops the old result). Expiry reads a
/// continuous clock, so setting the system date back changes no lifetime.
class AdminPosterLoader : public std::enable_shared_from_this<AdminPosterLoader> {
    struct Passkey {};

public:
    using Path = std::optional<std::string>;
    using Fetch = std::function<Architecture::Task<Path>(const AdminPosterRequest&)>;

    using Configuration = AdminPosterLoaderConfiguration;

    /// What the loader holds, for tests and diagnostics.
    struct Counts {
        std::size_t cached = 0;
        std::size_t flights = 0;
        std::size_t queued = 0;
        std::size_t running = 0;
        /// Callers waiting in flights.
        std::size_t waiters = 0;
    };

    static std::shared_ptr<AdminPosterLoader> make(Configuration configuration = Configuration());
    /// The process-wide instance every console poster asks, with the default configuration.
    static const std::shared_ptr<AdminPosterLoader>& shared();

    AdminPosterLoader(Passkey, Configuration configuration);
    AdminPosterLoader(const AdminPosterLoader&) = delete;
    AdminPosterLoader& operator=(const AdminPosterLoader&) = delete;

    /// The request's poster path (trimmed, never empty) or none. A movie-database source with an
    /// id below 1 answers none at once and touches no state. Throws only `CancellationError`
    /// (the calling task was cancelled, or the fetch ended cancelled) and `queueFull`; the
    /// fetch's own errors never reach the caller.
    Architecture::Task<Path> posterPath(AdminPosterRequest request, Fetch fetch);

    /// Returns once a new distinct request would be taken: at once when fewer than
    /// `maximumPendingRequests` are pending, else when the loader next lets go of one (a fetch
    /// finished, or the last caller of a request left). A caller refused with `queueFull` asks
    /// again after it.
    /// Throws `CancellationError` when the calling task is cancelled.
    Architecture::Task<void> nextVacancy();

    Architecture::Task<Counts> counts();
    /// Whether the request has a live cache entry.
    Architecture::Task<bool> isCached(AdminPosterRequest request);

    const Configuration& configuration() const noexcept { return configuration_; }

private:
    using Outcome = std::variant<Path, std::exception_ptr>;
    struct CacheEntry {
        Path path;
        Architecture::Duration expiresAt{};
        std::uint64_t access = 0;
    };
    struct Flight {
        std::uint64_t id = 0;
        Fetch fetch;
        /// By waiter id, that is in arrival order.
        std::map<std::uint64_t, Architecture::Continuation<Path>> waiters;
        bool started = false;
    };

    Architecture::Duration now() const { return configuration_.now(); }
    void enqueue(const AdminPosterRequest& request, std::uint64_t waiterID, Architecture::Continuation<Path> continuation,
                 Fetch fetch);
    void startQueuedRequests();
    void cancel(const AdminPosterRequest& request, std::uint64_t waiterID);
    void finish(const AdminPosterRequest& request, std::uint64_t flightID, const Outcome& outcome);
    void flightRemoved();
    static Architecture::Task<void> runFetch(std::weak_ptr<AdminPosterLoader> loader, AdminPosterRequest request,
                                             std::uint64_t flightID, Fetch fetch);

    const Configuration configuration_;
    Architecture::SerialExecutor executor_;
    std::atomic<std::uint64_t> nextIdentity_{0};

    // Everything below: on `executor_` only.
    std::unordered_map<AdminPosterRequest, CacheEntry> cache_;
    std::unordered_map<AdminPosterRequest, Flight> flights_;
    std::vector<AdminPosterRequest> queue_;
    std::unordered_map<std::uint64_t, Architecture::TaskHandle<void>> running_;
    std::uint64_t access_ = 0;
    std::map<std::uint64_t, Architecture::Continuation<void>> vacancyWaiters_;
};

} // namespace Vantrel
