#pragma once

#include "client/downloads/DownloadProgressDelegate.h"
#include "client/downloads/ResumableFileTransfer.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace Vantrel {

/// The bookkeeping of the offline session's transfers and their files in the staging folder,
/// for a task description D: "D.part" (bytes arriving), "D.resume" (its record), "D.download"
/// (a finished file) and "D.json" (its persisted completion). Hands each result to the caller
/// waiting for it, or keeps it (in memory and on disk) until a caller takes it, acknowledges it
/// or discards it. One lock guards everything; it is never held while a progress delegate runs.
class OfflineDownloadCompletionStore {
public:
    using SecureItem = std::function<std::error_code(const std::filesystem::path&)>;
    using Diagnostics = std::function<void(const std::string&)>;

    /// Items older than this go in the sweep.
    static constexpr std::chrono::seconds staleAge{1'209'600};
    /// At most this many items stay after the sweep.
    static constexpr std::size_t keptItems = 256;

    /// Whether a running transfer has this description (a newer one than the task ending).
    using DescriptionInUse = std::function<bool(const std::string&)>;

    OfflineDownloadCompletionStore(std::filesystem::path directory, SecureItem secureItem, DescriptionInUse descriptionInUse);

    const std::filesystem::path& directory() const noexcept { return directory_; }
    std::filesystem::path partialFileURL(std::string_view description) const;
    std::filesystem::path resumeRecordURL(std::string_view description) const;
    std::filesystem::path stagedFileURL(std::string_view description) const;
    std::filesystem::path metadataURL(std::string_view description) const;

    /// Prepares the folder (failures ignored) and removes stale items.
    void prepareAndSweep(std::chrono::system_clock::time_point now);
    std::error_code prepareDirectory();
    void removeStaleStagingArtifacts(std::chrono::system_clock::time_point now);

    /// The partial file and record an earlier run left for D, when both are there and the
    /// record reads.
    std::optional<DownloadResumeRecord> leftResumeRecord(std::string_view description);

    std::shared_ptr<DownloadProgressDelegate> progressDelegate(std::uint64_t taskIdentifier);
    /// Records the waiting caller of a task; a result that is already in is handed back instead.
    /// A discarded task gives the standard cancellation error.
    std::optional<OfflineDownloadOutcome> registerDelegate(std::shared_ptr<DownloadProgressDelegate> delegate,
                                                           std::uint64_t taskIdentifier, const std::string& description);
    /// A task's answer is in: a 2xx body becomes D.download (its partial and record go), another
    /// answer's body is written there. A discarded task's partial is removed instead.
    OfflineDownloadOutcome retainFinishedFile(std::uint64_t taskIdentifier, const std::string& description,
                                              const ResumableFileTransfer::Outcome& answer);
    /// Ends a task once: secures its file, persists the result and hands it to the waiting caller
    /// or keeps it.
    void completeTask(std::uint64_t taskIdentifier, const std::string& description, OfflineDownloadOutcome outcome);

    /// The kept result of D (in memory, else on disk, checked against the fingerprint).
    std::optional<OfflineDownloadOutcome> takeCompletedResult(const std::string& description,
                                                              const std::optional<std::string>& authorizationFingerprint,
                                                              const Diagnostics& diagnostics);
    bool isTaskDiscarded(std::uint64_t taskIdentifier);

    /// Results and files of D (finished file and completion; the partial and its record stay).
    void acknowledgeCompletions(std::string_view transferPrefix);
    /// Marks the tasks discarded and removes every result and file of the prefix.
    void discardCompletions(std::string_view cancellationPrefix, const std::set<std::uint64_t>& taskIdentifiers);
    /// Marks the tasks discarded and removes every result and file of these descriptions.
    void discardCompletions(const std::set<std::string>& descriptions, const std::set<std::uint64_t>& taskIdentifiers);
    /// Removes the results and files of the prefix except those of the preserved description.
    void discardConflictingCompletions(std::string_view cancellationPrefix, std::string_view preservedDescription);

private:
    void persistLocked(const OfflineDownloadOutcome& outcome, const std::string& description);
    std::optional<OfflineDownloadOutcome> loadPersistedLocked(const std::string& description,
                                                              const std::optional<std::string>& authorizationFingerprint,
                                                              const Diagnostics& diagnostics);
    void removeStagingArtifactsLocked(std::string_view prefix, std::string_view keptPrefix, bool keepsPartials);
    void removeBothLocked(const std::string& description);

    const std::filesystem::path directory_;
    const SecureItem secureItem_;
    const DescriptionInUse descriptionInUse_;
    std::mutex lock_;
    std::unordered_map<std::uint64_t, std::shared_ptr<DownloadProgressDelegate>> progressDelegates_;
    std::map<std::string, OfflineDownloadOutcome> completedResults_;
    std::unordered_set<std::uint64_t> completedTaskIdentifiers_;
    std::unordered_set<std::uint64_t> discardedTaskIdentifiers_;
};

} // namespace Vantrel
