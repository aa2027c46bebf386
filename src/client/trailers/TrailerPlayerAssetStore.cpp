/*
 * Shares stream assets by address and lets concurrent callers of one asset wait on a single
 * measurement. The store hands out an asset under its own lock; the asset starts its probe when a
 * description is first asked for, keeps the task's handle for later callers and clears it on
 * failure.
 */
#include "client/trailers/TrailerPlayerAssetStore.h"

#include "client/trailers/TrailerTaskWaiting.h"

#include <algorithm>

namespace Vantrel {

// Holds the asset weakly, so a running measurement doesn't keep an evicted asset alive.
Architecture::Task<TrailerMediaDescription> TrailerPlayerAsset::measure(std::weak_ptr<TrailerPlayerAsset> asset,
                                                                       VantrelNetwork::URL url, TrailerMediaProbe probe,
                                                                       std::uint64_t number)
{
    try {
        co_return co_await probe(std::move(url));
    } catch (...) {
        if (const auto held = asset.lock()) {
            std::lock_guard lock(held->mutex_);
            // The number ensures that a failed measurement clears only its own handle, never a
            // newer one.
            if (held->measurementNumber_ == number) {
                held->measurement_ = {};
            }
        }
        throw;
    }
}

Architecture::Task<TrailerMediaDescription> TrailerPlayerAsset::description(const TrailerMediaProbe& probe)
{
    Architecture::TaskHandle<TrailerMediaDescription> measurement;
    {
        std::lock_guard lock(mutex_);
        // Check and start share one lock, so two first callers can't both start a probe. Once a
        // measurement exists, a later caller's `probe` is not used.
        if (!measurement_.valid()) {
            ++measurementCount_;
            measurement_ = Architecture::spawn(measure(weak_from_this(), url_, probe, ++measurementNumber_),
                                               &Architecture::globalExecutor());
        }
        // The handle is copied so that the lock is released before the wait; `measure` needs the
        // same mutex when it fails.
        measurement = measurement_;
    }
    co_return co_await awaitUnlessCancelled(measurement);
}

int TrailerPlayerAsset::measurementCount() const
{
    std::lock_guard lock(mutex_);
    return measurementCount_;
}

std::shared_ptr<TrailerPlayerAsset> TrailerPlayerAssetStore::asset(const VantrelNetwork::URL& url)
{
    const std::string& key = url.absoluteString();
    std::lock_guard lock(mutex_);
    // Removing the old position first keeps each address in the queue once. With capacity 2 and A,
    // B kept, asking for A and then C evicts B.
    std::erase(recency_, key);
    recency_.push_back(key);
    auto& kept = assets_[key];
    if (kept) {
        return kept;
    }
    kept = std::make_shared<TrailerPlayerAsset>(url);
    // This copy keeps the asset valid if the loop erases its own entry, as happens with capacity
    // 0, when `kept` would dangle.
    std::shared_ptr<TrailerPlayerAsset> made = kept;
    while (recency_.size() > capacity_) {
        // The map entry goes first because its key is read from the queue's front. Callers still
        // holding the evicted asset keep it alive.
        assets_.erase(recency_.front());
        recency_.pop_front();
    }
    return made;
}

std::vector<std::string> TrailerPlayerAssetStore::recency() const
{
    std::lock_guard lock(mutex_);
    return {recency_.begin(), recency_.end()};
}

TrailerPlayerAssetStore& TrailerPlayerAssetStore::shared()
{
    // Never destroyed: exit cannot race a preparation that still asks for an asset.
    static auto* const store = new TrailerPlayerAssetStore(24);
    return *store;
}

} // namespace Vantrel
