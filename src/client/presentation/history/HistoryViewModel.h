#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/app/PlaybackDependencyKeys.h"
#include "client/domain/entities/personal/UserCollectionPage.h"
#include "client/domain/entities/playback/HistoryEntry.h"
#include "client/domain/entities/show/PersonalShowItems.h"
#include "client/presentation/shared/CursorPagedLists.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// What the history rails of the personal hub ask of their screen model.
struct HistoryAction {
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    struct LoadNextMoviesPage {
        bool operator==(const LoadNextMoviesPage&) const = default;
    };
    struct LoadNextShowsPage {
        bool operator==(const LoadNextShowsPage&) const = default;
    };
    std::variant<Load, Appear, Refresh, LoadNextMoviesPage, LoadNextShowsPage, Disappear> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 6> caseNames{"load",    "appear", "refresh", "loadNextMoviesPage",
                                                               "loadNextShowsPage", "disappear"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static HistoryAction load() { return {Load{}}; }
    static HistoryAction appear() { return {Appear{}}; }
    static HistoryAction refresh() { return {Refresh{}}; }
    static HistoryAction loadNextMoviesPage() { return {LoadNextMoviesPage{}}; }
    static HistoryAction loadNextShowsPage() { return {LoadNextShowsPage{}}; }
    static HistoryAction disappear() { return {Disappear{}}; }

    bool operator==(const HistoryAction&) const = default;
};

/// The screen model of the personal hub's two history rails: the movies and the episodes the
/// user watched, each read page by page through the server's cursor.
///
/// A full load (`load`, `refresh`, and `appear` while both lists are empty) asks for both first
/// pages at once and applies them movies first; each replaces its list. It does not start while
/// any page load runs, and next pages wait for it. Pages from the older list endpoint are
/// enriched with their titles before they are shown (`HistoryMovieEnricher`,
/// `ShowHistoryEnricher`, through the process's `HistoryMetadataCache`); a cancelled load
/// installs no page. Appended pages drop entries already listed. Such a page that shows nothing
/// new fetches the one after it at once, once.
///
/// The use cases, the logger and the dependency values the enrichers are made in (their clock)
/// are those in force when the model is made. Main thread only; hold it through
/// `std::shared_ptr`.
class HistoryViewModel final : public Architecture::ViewModel<HistoryViewModel, HistoryAction> {
public:
    static constexpr std::string_view typeName = "HistoryViewModel";
    /// The lifetime of every title the enrichers keep in the shared cache, in seconds.
    static constexpr double enrichmentCacheTTL = 300;

    /// A page size below 1 is taken as 1.
    HistoryViewModel(std::optional<std::string> locale, std::int64_t pageSize);

    /// Movie history in server order, entries without their movie included.
    Architecture::Observable<std::vector<HistoryEntry>> history;
    /// Episode history in server order, entries without their show included.
    Architecture::Observable<std::vector<ShowHistoryEntry>> showHistory;
    /// A full load that began with both lists empty is running.
    Architecture::Observable<bool> isLoading{false};
    /// The text of the last failure: one line per list whose first page failed.
    Architecture::Observable<std::optional<std::string>> errorMessage;

    /// What the rails show: the entries that carry their movie or show, in order.
    std::vector<HistoryEntry> movieEntries() const;
    std::vector<ShowHistoryEntry> showEntries() const;

    const std::optional<std::string>& locale() const noexcept { return locale_; }
    std::int64_t pageSize() const noexcept { return pageSize_; }
    const CursorPagedLists::CursorState& moviePaging() const noexcept { return movies_; }
    const CursorPagedLists::CursorState& showPaging() const noexcept { return shows_; }

    Architecture::Task<SideEffect> handleAction(HistoryAction action) override;

private:
    bool needsInitialLoad() const;
    Architecture::Task<void> loadHistory(bool force);
    Architecture::Task<void> applyMoviePage(UserCollectionPage<HistoryEntry> page, bool replacing);
    Architecture::Task<void> applyShowPage(UserCollectionPage<ShowHistoryEntry> page, bool replacing);
    Architecture::Task<void> loadNextMoviesPage();
    Architecture::Task<void> loadNextShowsPage();
    /// Fetches the page at the stored cursor and appends it; true when it came from the older endpoint.
    Architecture::Task<bool> fetchAndApplyMoviePage();
    Architecture::Task<bool> fetchAndApplyShowPage();

    Architecture::DependencySnapshot<PlaybackUseCaseKey> playbackUseCase_;
    Architecture::DependencySnapshot<MoviesUseCaseKey> moviesUseCase_;
    Architecture::DependencySnapshot<ShowsUseCaseKey> showsUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    /// The values in force when made: the enrichers are made inside them.
    Architecture::DependencyContext dependencies_;
    std::optional<std::string> locale_;
    std::int64_t pageSize_;
    bool isFetching_ = false;
    CursorPagedLists::CursorState movies_;
    CursorPagedLists::CursorState shows_;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::HistoryViewModel, Vantrel::HistoryAction>;
