#pragma once

#include "architecture/core/ConcurrencyLimiter.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace Vantrel {

/// Keeps the whole application to a few video-site stream extractions at once, whoever asks:
/// the player window, the previews of every detail page, the background duration probe.
/// Callers beyond the limit wait their turn in arrival order; a waiter whose task is cancelled
/// leaves the queue at once and never runs its extraction. Safe from any thread.
class TrailerStreamFetchLimiter {
public:
    explicit TrailerStreamFetchLimiter(std::int64_t maxConcurrent) noexcept : slots_(maxConcurrent) {}
    TrailerStreamFetchLimiter(const TrailerStreamFetchLimiter&) = delete;
    TrailerStreamFetchLimiter& operator=(const TrailerStreamFetchLimiter&) = delete;

    /// Runs `operation` once a slot is free and gives the slot back however it ends; its value or
    /// error comes back unchanged. A task cancelled before it runs gets `CancellationError`.
    template <class T>
    Architecture::Task<T> run(std::function<Architecture::Task<T>()> operation)
    {
        return slots_.withPermit<T>(std::move(operation));
    }

    std::int64_t maxConcurrent() const noexcept { return slots_.limit(); }
    std::int64_t runningCount() const { return slots_.activeCount(); }
    std::size_t waiterCount() const { return slots_.waiterCount(); }

private:
    Architecture::ConcurrencyLimiter slots_;
};

namespace TrailerPlaybackSelectionService {
/// The application's one limiter: two extractions at once. Made on first use, never destroyed.
TrailerStreamFetchLimiter& streamFetchLimiter();
} // namespace TrailerPlaybackSelectionService

} // namespace Vantrel
