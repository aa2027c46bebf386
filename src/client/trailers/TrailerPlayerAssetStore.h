#pragma once

#include "architecture/runtime/Spawn.h"
#include "client/trailers/TrailerSelectionEnvironment.h"
#include "network/core/URL.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Vantrel {

/// A stream address and what opening it showed. Nothing is opened until the description is
/// first asked for; then one measurement serves every caller, and its result is kept. A failed
/// measurement is not kept: the next caller measures again.
class TrailerPlayerAsset : public std::enable_shared_from_this<TrailerPlayerAsset> {
public:
    explicit TrailerPlayerAsset(VantrelNetwork::URL url) : url_(std::move(url)) {}
    TrailerPlayerAsset(const TrailerPlayerAsset&) = delete;
    TrailerPlayerAsset& operator=(const TrailerPlayerAsset&) = delete;

    const VantrelNetwork::URL& url() const noexcept { return url_; }
    /// The media's description, measured with `probe` on first use (the asset must be owned by
    /// a `shared_ptr`). A caller cancelled while
    /// it waits stops waiting with `CancellationError`; the measurement goes on for the others.
    Architecture::Task<TrailerMediaDescription> description(const TrailerMediaProbe& probe);
    /// How many measurements were started (tests).
    int measurementCount() const;

private:
    static Architecture::Task<TrailerMediaDescription> measure(std::weak_ptr<TrailerPlayerAsset> asset,
                                                               VantrelNetwork::URL url, TrailerMediaProbe probe,
                                                               std::uint64_t number);

    VantrelNetwork::URL url_;
    mutable std::mutex mutex_;
    Architecture::TaskHandle<TrailerMediaDescription> measurement_; // guarded by `mutex_`
    std::uint64_t measurementNumber_ = 0;                           // guarded by `mutex_`
    int measurementCount_ = 0;                                      // guarded by `mutex_`
};

/// The assets of the most recently asked stream addresses, so that an address opened again
/// reuses what was measured of it. Keyed by the address's text; the least recently asked goes
/// first when more than `capacity` are kept. Memory only; one short lock, from any thread.
class TrailerPlayerAssetStore {
public:
    explicit TrailerPlayerAssetStore(std::size_t capacity) : capacity_(capacity) {}
    TrailerPlayerAssetStore(const TrailerPlayerAssetStore&) = delete;
    TrailerPlayerAssetStore& operator=(const TrailerPlayerAssetStore&) = delete;

    /// The kept asset of the address (now the most recent), else a new one, kept.
    std::shared_ptr<TrailerPlayerAsset> asset(const VantrelNetwork::URL& url);
    /// Kept addresses, least recently asked first.
    std::vector<std::string> recency() const;

    /// The application's one store: 24 assets. Made on first use, never destroyed.
    static TrailerPlayerAssetStore& shared();

private:
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<std::string> recency_;                                            // guarded by `mutex_`
    std::unordered_map<std::string, std::shared_ptr<TrailerPlayerAsset>> assets_; // guarded by `mutex_`
};

} // namespace Vantrel
