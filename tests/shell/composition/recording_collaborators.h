#pragma once

// Reporters and a transfer coordinator that record what they are asked, in order, from any
// thread.

#include "client/downloads/DownloadTransferCoordinating.h"
#include "client/reporting/ErrorReporting.h"
#include "client/telemetry/SessionTelemetryReporting.h"

#include <mutex>
#include <string>
#include <vector>

namespace Vantrel::CompositionTesting {

// Each method takes the lock for its own duration only, so two calls in a row are not one atomic
// step: another thread may add an event between `contains` and `clear`.
class EventLog {
public:
    void add(std::string event)
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    // Returns a copy, so the caller can walk through it without the lock while others keep adding.
    std::vector<std::string> events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    bool contains(const std::string& event) const
    {
        std::lock_guard lock(mutex_);
        for (const std::string& e : events_) {
            if (e == event) {
                return true;
            }
        }
        return false;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

// Does no transfer work; each request leaves one "transfers." line and completes.
class RecordingCoordinator final : public DownloadTransferCoordinating {
public:
    explicit RecordingCoordinator(EventLog& log) : log_(log) {}
    // The line is added by the coroutine's body, so it marks the task running, not merely being
    // created.
    Architecture::Task<void> start() override { log_.add("transfers.start"); co_return; }
    Architecture::Task<void> stop() override { log_.add("transfers.stop"); co_return; }
    Architecture::Task<void> resumePendingDownloads() override { log_.add("transfers.resumePending"); co_return; }
    Architecture::Task<void> workDidBecomeAvailable() override { log_.add("transfers.work"); co_return; }

private:
    EventLog& log_;
};

// The prefix tells the three lifecycle paths apart: "telemetry.submit.", "telemetry.record." and
// "telemetry.local.", each followed by the event's raw value.
class RecordingTelemetryReporter final : public SessionTelemetryReporting {
public:
    explicit RecordingTelemetryReporter(EventLog& log) : log_(log) {}
    void submitLifecycle(ClientSessionLifecycleEvent event) override { log_.add("telemetry.submit." + name(event)); }
    // Screens are dropped, so a test cannot observe them through this recorder.
    void submitScreen(std::string) override {}
    /// Actions go to `actions` as "<name> <screen> <target>", not to the log.
    void submitAction(std::string name, std::optional<std::string> screen, std::optional<std::string> target) override
    {
        std::lock_guard lock(actionsMutex_);
        // A missing part becomes "-", so there is always a word in its place: "play" without
        // screen or target is stored as "play - -".
        actions_.push_back(name + " " + screen.value_or("-") + " " + target.value_or("-"));
    }
    std::vector<std::string> actions() const
    {
        std::lock_guard lock(actionsMutex_);
        return actions_;
    }
    std::optional<SessionTelemetryCorrelationContext> activeCorrelationContextSnapshot() const override
    {
        // No session is ever active here, so callers have to cope without a correlation context or
        // session id.
        return std::nullopt;
    }
    std::optional<UUID> activeAppSessionIDSnapshot() const override { return std::nullopt; }
    Architecture::Task<void> recordLifecycle(ClientSessionLifecycleEvent event) override
    {
        log_.add("telemetry.record." + name(event));
        co_return;
    }
    Architecture::Task<void> recordLifecycleLocally(ClientSessionLifecycleEvent event) override
    {
        log_.add("telemetry.local." + name(event));
        co_return;
    }
    Architecture::Task<void> activeIdentityDidChange() override
    {
        log_.add("telemetry.identity");
        co_return;
    }
    Architecture::Task<void> flush() override
    {
        log_.add("telemetry.flush");
        co_return;
    }

private:
    static std::string name(ClientSessionLifecycleEvent event) { return std::string(rawValue(event)); }
    EventLog& log_;
    mutable std::mutex actionsMutex_;
    std::vector<std::string> actions_;
};

class RecordingErrorReporter final : public ErrorReporting {
public:
    explicit RecordingErrorReporter(EventLog& log) : log_(log) {}
    // A report made through this overload is discarded; only submitted ones are kept. The `using`
    // lines below bring back the base overloads, which the overrides in this class would otherwise
    // hide.
    Architecture::Task<void> report(ClientErrorReport) override { co_return; }
    using ErrorReporting::report;
    using ErrorReporting::submit;
    /// Reports submitted for an owner are kept, with the owner, in `submitted`.
    void submit(ClientErrorReport report, std::optional<boost::uuids::uuid> ownerUserID) override
    {
        std::lock_guard lock(submittedMutex_);
        // The owner is stored as given, so a report without one appears as an empty optional and
        // is not filtered out.
        submitted_.emplace_back(std::move(report), ownerUserID);
    }
    std::vector<std::pair<ClientErrorReport, std::optional<boost::uuids::uuid>>> submitted() const
    {
        std::lock_guard lock(submittedMutex_);
        return submitted_;
    }
    Architecture::Task<void> flush() override
    {
        log_.add("errors.flush");
        co_return;
    }

private:
    EventLog& log_;
    // Mutable so that the const reader can lock it as well.
    mutable std::mutex submittedMutex_;
    std::vector<std::pair<ClientErrorReport, std::optional<boost::uuids::uuid>>> submitted_;
};

} // namespace Vantrel::CompositionTesting
