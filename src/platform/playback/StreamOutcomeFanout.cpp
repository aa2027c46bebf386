/*
 * Proxy outcomes are matched to their registration under a mutex, then carried to the main
 * executor, where handlers run with the mutex free and so may subscribe or unsubscribe themselves.
 * Each subscription is one shared record, entered in the multimap once per listed registration and
 * held by queued deliveries as well. Its active flag, not the map, decides at delivery whether the
 * handler still hears.
 */
#include "platform/playback/StreamOutcomeFanout.h"

#include "architecture/runtime/Executor.h"

namespace Vantrel {

struct StreamOutcomeFanout::Subscriber {
    Handler handler;
    /// Read and written on the main executor only.
    bool active = true;
};

StreamOutcomeFanout& StreamOutcomeFanout::shared()
{
    static auto* fanout = new StreamOutcomeFanout; // never destroyed: proxy threads may outlive main
    return *fanout;
}

void StreamOutcomeFanout::publish(const StreamRequestOutcome& outcome)
{
    std::vector<std::shared_ptr<Subscriber>> targets;
    {
        std::lock_guard guard(mutex_);
        const auto [first, last] = subscribers_.equal_range(outcome.registrationID);
        for (auto it = first; it != last; ++it) {
            targets.push_back(it->second);
        }
    }
    if (targets.empty()) {
        return;
    }
    Architecture::mainExecutor().enqueue([targets = std::move(targets), outcome] {
        for (const auto& subscriber : targets) {
            // Tested per record at delivery, since an earlier handler in this loop may have
            // dropped a later subscription.
            if (subscriber->active) {
                subscriber->handler(outcome);
            }
        }
    });
}

std::shared_ptr<void> StreamOutcomeFanout::subscribe(const std::vector<boost::uuids::uuid>& registrationIDs,
                                                     Handler handler)
{
    auto subscriber = std::make_shared<Subscriber>(Subscriber{std::move(handler)});
    {
        std::lock_guard guard(mutex_);
        for (const auto& id : registrationIDs) {
            subscribers_.emplace(id, subscriber);
        }
    }
    // The pointer is null, yet a shared_ptr still runs its deleter when the last copy goes, so
    // comparing the result with null tells nothing.
    return std::shared_ptr<void>(nullptr, [this, subscriber, registrationIDs](void*) {
        subscriber->active = false;
        std::lock_guard guard(mutex_);
        for (const auto& id : registrationIDs) {
            const auto [first, last] = subscribers_.equal_range(id);
            for (auto it = first; it != last; ++it) {
                // Removes one entry per listed id, matching the one emplaced for it. The erase
                // invalidates the iterator, so the loop must end there.
                if (it->second == subscriber) {
                    subscribers_.erase(it);
                    break;
                }
            }
        }
    });
}

std::function<void(const StreamRequestOutcome&)> StreamOutcomeFanout::observer()
{
    return [this](const StreamRequestOutcome& outcome) { publish(outcome); };
}

} // namespace Vantrel
