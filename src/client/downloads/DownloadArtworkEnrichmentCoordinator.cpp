/*
 * Keeps a table of enrichment tasks keyed by download id. Apart from the destructor, every method
 * that touches the table first hops to the coordinator's serial executor, so it needs no lock.
 * Scheduling spawns runEnrichment on the pool and stores its handle under a fresh generation
 * number; when the operation ends, control comes back through finish, which removes the entry only
 * if that number still matches. The two cancelling methods take entries out of the table first and
 * then wait for the tasks.
 */
#include "client/downloads/DownloadArtworkEnrichmentCoordinator.h"

#include "architecture/runtime/Executor.h"

#include <utility>
#include <vector>

namespace Vantrel {

namespace {

using Architecture::Task;
using Architecture::TaskHandle;

/// Waits until the enrichment has ended; it cannot fail, but a cancelled one may say so.
Task<void> awaitEnrichmentEnd(TaskHandle<void> task)
{
    try {
        co_await task.value();
    } catch (...) {
    }
}

} // namespace

std::shared_ptr<DownloadArtworkEnrichmentCoordinator> DownloadArtworkEnrichmentCoordinator::make()
{
    return std::shared_ptr<DownloadArtworkEnrichmentCoordinator>(new DownloadArtworkEnrichmentCoordinator());
}

DownloadArtworkEnrichmentCoordinator::DownloadArtworkEnrichmentCoordinator()
    : executor_(std::make_shared<Architecture::SerialExecutor>())
{
}

DownloadArtworkEnrichmentCoordinator::~DownloadArtworkEnrichmentCoordinator()
{
    // Nothing else holds the coordinator now: its tasks only ever strengthen a weak reference.
    for (const auto& [id, pending] : pendingByID_) {
        pending.task.cancel();
    }
}

Task<void> DownloadArtworkEnrichmentCoordinator::schedule(std::string id, Operation operation)
{
    co_await Architecture::hopTo(*executor_);
    if (const auto earlier = pendingByID_.find(id); earlier != pendingByID_.end()) {
        earlier->second.task.cancel();
    }
    // The number tells two runs for the same id apart: if the first run got 1 and its replacement
    // 2, a late finish with 1 finds 2 in the entry and leaves it alone.
    const std::uint64_t generation = ++lastGeneration_;
    TaskHandle<void> task = Architecture::spawn(runEnrichment(weak_from_this(), id, generation, std::move(operation)),
                                                &Architecture::globalExecutor());
    // Nothing suspends between the spawn and this store, so even an operation that ends at once
    // cannot get through finish, which needs the same executor, before its entry exists.
    pendingByID_[std::move(id)] = PendingEnrichment{generation, std::move(task)};
}

Task<void> DownloadArtworkEnrichmentCoordinator::cancel(std::string id)
{
    co_await Architecture::hopTo(*executor_);
    const auto entry = pendingByID_.find(id);
    if (entry == pendingByID_.end()) {
        co_return;
    }
    // The handle leaves the table before the wait, because other calls can use the executor
    // meanwhile and the iterator might no longer be valid afterwards.
    const TaskHandle<void> task = std::move(entry->second.task);
    pendingByID_.erase(entry);
    task.cancel();
    co_await awaitEnrichmentEnd(task);
}

Task<void> DownloadArtworkEnrichmentCoordinator::cancelAllAndWait()
{
    co_await Architecture::hopTo(*executor_);
    std::vector<TaskHandle<void>> tasks;
    tasks.reserve(pendingByID_.size());
    for (auto& [id, pending] : pendingByID_) {
        tasks.push_back(std::move(pending.task));
    }
    pendingByID_.clear();
    // All tasks are cancelled before the first wait, so they wind down side by side instead of one
    // after another.
    for (const TaskHandle<void>& task : tasks) {
        task.cancel();
    }
    for (const TaskHandle<void>& task : tasks) {
        co_await awaitEnrichmentEnd(task);
    }
}

Task<std::size_t> DownloadArtworkEnrichmentCoordinator::pendingCount()
{
    co_await Architecture::hopTo(*executor_);
    co_return pendingByID_.size();
}

Task<void> DownloadArtworkEnrichmentCoordinator::runEnrichment(std::weak_ptr<DownloadArtworkEnrichmentCoordinator> weak,
                                                              std::string id, std::uint64_t generation,
                                                              Operation operation)
{
    try {
        co_await operation();
    } catch (...) {
        // An enrichment reports its own failures.
    }
    // A strong reference exists only for the finish call, so a long operation does not keep a
    // released coordinator alive.
    if (const auto self = weak.lock()) {
        co_await self->finish(std::move(id), generation);
    }
}

Task<void> DownloadArtworkEnrichmentCoordinator::finish(std::string id, std::uint64_t generation)
{
    co_await Architecture::hopTo(*executor_);
    if (const auto entry = pendingByID_.find(id); entry != pendingByID_.end() && entry->second.generation == generation) {
        pendingByID_.erase(entry);
    }
}

} // namespace Vantrel
