#pragma once

// The catalog poller of a detail page's downloads: at most one loop on the main executor,
// holding its page weakly (strongly only while a tick runs), the first tick at once, then the
// backing-off pauses of `AdaptivePollingSchedule` with the page's jitter source on its clock.
// Each loop carries a generation: a loop cancelled while its tick was reading ends after the
// read without touching the schedule or the handle, so a loop started meanwhile stays the only
// one. Main thread only.

#include "architecture/core/Clock.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/config/AdaptivePollingSchedule.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Vantrel {

class DetailDownloadPoller {
public:
    /// Draws a jitter unit in 0…1 for each pause.
    using JitterSource = std::function<double()>;
    /// What one tick found: whether the page's rows changed, and whether to go on polling.
    struct Tick {
        bool changed = false;
        bool keepGoing = false;
    };
    /// How a loop reaches its page: the poller, the condition and the tick.
    template <class Page>
    struct Members {
        DetailDownloadPoller Page::*poller;
        bool (Page::*wanted)() const;
        Architecture::Task<Tick> (Page::*tick)();
    };

    /// An empty `jitter` draws uniformly.
    DetailDownloadPoller(std::shared_ptr<Architecture::Clock> clock, JitterSource jitter);
    /// Cancels a loop still asleep.
    ~DetailDownloadPoller() { cancel(); }
    DetailDownloadPoller(const DetailDownloadPoller&) = delete;
    DetailDownloadPoller& operator=(const DetailDownloadPoller&) = delete;

    bool isRunning() const noexcept { return task_.has_value(); }

    /// Starts a loop over `page` unless one runs; the schedule starts again from the fast pause.
    template <class Page>
    void start(const std::shared_ptr<Page>& page, Members<Page> members)
    {
        if (task_) {
            return;
        }
        ++generation_;
        schedule_.reset();
        task_ = Architecture::spawn(run(std::weak_ptr<Page>(page), generation_, members), &Architecture::mainExecutor());
    }
    /// Keeps a loop over `page` running exactly while `members.wanted` holds: ends the running
    /// one when it does not, starts one when it does and none runs. True when it started one.
    /// `page` is owned by a `shared_ptr` (`weak_from_this`); the loop holds it weakly.
    template <class Page>
    bool follow(Page& page, Members<Page> members)
    {
        if (!(page.*members.wanted)()) {
            cancel();
            return false;
        }
        const std::shared_ptr<Page> owned = std::static_pointer_cast<Page>(page.weak_from_this().lock());
        if (task_ || !owned) {
            return false;
        }
        start(owned, members);
        return true;
    }
    /// Ends the loop: a pause ends at once, a tick at its next check.
    void cancel()
    {
        ++generation_;
        if (task_) {
            task_->cancel();
            task_.reset();
        }
    }

    const AdaptivePollingSchedule& schedule() const noexcept { return schedule_; }

private:
    template <class Page>
    static Architecture::Task<void> run(std::weak_ptr<Page> weak, std::uint64_t generation, Members<Page> members)
    {
        while (true) {
            std::shared_ptr<Architecture::Clock> clock;
            Architecture::Duration delay{};
            {
                const std::shared_ptr<Page> page = weak.lock();
                if (!page || Architecture::isCurrentTaskCancelled() ||
                    ((*page).*members.poller).generation_ != generation || !((*page).*members.wanted)()) {
                    break;
                }
                const Tick tick = co_await ((*page).*members.tick)();
                DetailDownloadPoller& poller = (*page).*members.poller;
                if (Architecture::isCurrentTaskCancelled() || poller.generation_ != generation) {
                    break;
                }
                poller.schedule_.recordResult(tick.changed);
                if (!tick.keepGoing) {
                    break;
                }
                delay = poller.schedule_.nextInterval(poller.jitter_());
                clock = poller.clock_;
            }
            try {
                co_await clock->sleep(delay);
            } catch (...) {
                break;
            }
        }
        if (const std::shared_ptr<Page> page = weak.lock()) {
            DetailDownloadPoller& poller = (*page).*members.poller;
            if (poller.generation_ == generation) {
                poller.task_.reset();
            }
        }
    }

    std::shared_ptr<Architecture::Clock> clock_;
    JitterSource jitter_;
    AdaptivePollingSchedule schedule_ = AdaptivePollingSchedule::standard();
    std::optional<Architecture::TaskHandle<void>> task_;
    std::uint64_t generation_ = 0;
};

} // namespace Vantrel
