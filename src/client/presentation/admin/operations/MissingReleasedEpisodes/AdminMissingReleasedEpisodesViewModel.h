#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/MacFeatureRetirement.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/domain/entities/admin/AdminMissingReleasedEpisodes.h"
#include "client/domain/entities/admin/TorrentDownloadsPage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Vantrel {

/// What the missing-episodes page asks of its model.
struct AdminMissingReleasedEpisodesAction {
    struct Load {
        bool operator==(const Load&) const = default;
    };
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    std::variant<Load, Refresh> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 2> caseNames{"load", "refresh"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AdminMissingReleasedEpisodesAction load() { return {Load{}}; }
    static AdminMissingReleasedEpisodesAction refresh() { return {Refresh{}}; }

    bool operator==(const AdminMissingReleasedEpisodesAction&) const = default;
};

/// The report of released episodes the library lacks, and for each episode whether a server
/// job is already recovering it.
///
/// `load` and `refresh` each fetch the report (a fetch of a kind is dropped while one of that
/// kind runs; the newest fetch wins, an older one applies nothing); after a report arrives the
/// recovery lookup reads the unfinished show jobs in three status queries (queued, downloading,
/// processing) side by side on the pool, 100 jobs a page and at most 100 pages each, and merges
/// them on the main executor in one step. A failed query contributes nothing and makes the
/// lookup `partial` (or `failed` when none answered); a failed report keeps the last one and
/// sets `failed`. The per-episode functions read the merged jobs, indexed by show.
///
/// The use case and logger are those in force when the model is made. Main thread only; hold
/// it through `std::shared_ptr`. Retired by shutting its runtime down; it starts no task of its
/// own.
class AdminMissingReleasedEpisodesViewModel final
    : public Architecture::ViewModel<AdminMissingReleasedEpisodesViewModel, AdminMissingReleasedEpisodesAction> {
public:
    static constexpr std::string_view typeName = "AdminMissingReleasedEpisodesViewModel";
    static constexpr MacFeatureRetirement macFeatureRetirement = MacFeatureRetirement::shutdown;
    static constexpr std::int64_t recoveryPerPage = 100;
    static constexpr std::int64_t maximumRecoveryPages = 100;

    using Show = AdminMissingReleasedEpisodesShow;
    using Episode = AdminMissingReleasedEpisode;

    enum class RecoveryLookupState { idle, loading, complete, partial, failed };
    enum class RecoverySource { rorArav, vod, localImport, torrent, unknown, multiple };
    /// In the order of progress.
    enum class RecoveryStage { queued, downloading, processing, preparing, packaging, finalizing };

    /// The recovery situation of one episode.
    struct RecoveryState {
        enum class Kind { matched, scopeUnavailable, checking, noActiveDownload, statusUnavailable };
        Kind kind = Kind::checking;
        /// `matched` and `scopeUnavailable`.
        RecoverySource source = RecoverySource::unknown;
        /// `matched` only.
        RecoveryStage stage = RecoveryStage::queued;
        /// The matching (or possible) jobs, at least 1 for `matched` and `scopeUnavailable`.
        std::int64_t count = 0;
        bool operator==(const RecoveryState&) const = default;
    };

    /// The status line of one episode.
    struct RecoveryPresentation {
        enum class Tone { active, neutral, caution };
        std::string text;
        /// A symbol name of the platform's symbol set ("arrow.down.circle.fill").
        std::string systemImage;
        Tone tone = Tone::neutral;
        bool operator==(const RecoveryPresentation&) const = default;
    };

    AdminMissingReleasedEpisodesViewModel();

    /// The last report a current fetch received, as the server sent it.
    Architecture::Observable<std::optional<AdminMissingReleasedEpisodesReport>> report;
    /// The description of the last failed report load.
    Architecture::Observable<std::optional<std::string>> errorMessage;
    Architecture::Observable<bool> isLoading{false};
    Architecture::Observable<bool> isRefreshing{false};
    Architecture::Observable<RecoveryLookupState> recoveryLookupState{RecoveryLookupState::idle};

    /// The merged unfinished show jobs of the last applied lookup, in no defined order. Not
    /// observed: a new list comes with a change of `recoveryLookupState`.
    const std::vector<TorrentDownload>& recoveryDownloads() const noexcept { return recoveryDownloads_; }

    /// The show's unfinished jobs that cover the episode's season (whole, or that episode).
    std::vector<TorrentDownload> matchingRecoveryDownloads(const Show& show, const Episode& episode) const;
    /// The show's unfinished jobs without a season scope.
    std::vector<TorrentDownload> possibleRecoveryDownloads(const Show& show) const;
    RecoveryState recoveryState(const Show& show, const Episode& episode) const;
    RecoveryPresentation recoveryPresentation(const Show& show, const Episode& episode) const;

    /// Whether another page follows this one of a status query.
    static bool hasMoreRecoveryPages(const TorrentDownloadsPage& response, std::int64_t currentPage,
                                     std::int64_t loadedCount);
    /// The candidate when its newest date is strictly later than the kept job's, else the kept.
    static const TorrentDownload& newer(const TorrentDownload& candidate, const TorrentDownload& kept);
    static RecoverySource recoverySource(const TorrentDownload& job);
    static RecoveryStage recoveryStage(const TorrentDownload& job);
    /// The line of a state, localized and filled in.
    static RecoveryPresentation presentation(const RecoveryState& state);

    Architecture::Task<SideEffect> handleAction(AdminMissingReleasedEpisodesAction action) override;

private:
    struct RecoveryLookupResult {
        std::vector<TorrentDownload> mergedDownloads;
        int successfulBucketCount = 0;
    };

    Architecture::Task<void> fetch(bool showLoader);
    Architecture::Task<RecoveryLookupResult> fetchRecoveryDownloads() const;
    void applyRecoveryDownloads(std::vector<TorrentDownload> downloads);
    /// The show's unfinished show jobs, in the order of `recoveryDownloads`.
    std::vector<const TorrentDownload*> activeDownloads(const Show& show) const;

    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    std::vector<TorrentDownload> recoveryDownloads_;
    /// Positions in `recoveryDownloads_` of the unfinished show jobs, by show TMDB id, ascending.
    std::unordered_map<std::int64_t, std::vector<std::size_t>> activeDownloadsByShow_;
    std::uint64_t fetchGeneration_ = 0;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::AdminMissingReleasedEpisodesViewModel, Vantrel::AdminMissingReleasedEpisodesAction>;
