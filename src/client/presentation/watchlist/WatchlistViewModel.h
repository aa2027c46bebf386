#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/WatchlistDependencyKeys.h"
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

/// What the watchlist rails of the personal hub ask of their screen model.
struct WatchlistAction {
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    struct Remove {
        WatchlistItem item;
        bool operator==(const Remove&) const = default;
    };
    struct RemoveShow {
        ShowWatchlistItem item;
        bool operator==(const RemoveShow&) const = default;
    };
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    struct LoadNextMoviesPage {
        bool operator==(const LoadNextMoviesPage&) const = default;
    };
    struct LoadNextShowsPage {
        bool operator==(const LoadNextShowsPage&) const = default;
    };
    std::variant<Remove, RemoveShow, Load, Appear, Refresh, LoadNextMoviesPage, LoadNextShowsPage, Disappear> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 8> caseNames{
        "remove", "removeShow", "load", "appear", "refresh", "loadNextMoviesPage", "loadNextShowsPage", "disappear"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static WatchlistAction remove(WatchlistItem item) { return {Remove{std::move(item)}}; }
    static WatchlistAction removeShow(ShowWatchlistItem item) { return {RemoveShow{std::move(item)}}; }
    static WatchlistAction load() { return {Load{}}; }
    static WatchlistAction appear() { return {Appear{}}; }
    static WatchlistAction refresh() { return {Refresh{}}; }
    static WatchlistAction loadNextMoviesPage() { return {LoadNextMoviesPage{}}; }
    static WatchlistAction loadNextShowsPage() { return {LoadNextShowsPage{}}; }
    static WatchlistAction disappear() { return {Disappear{}}; }

    bool operator==(const WatchlistAction&) const = default;
};

/// The screen model of the personal hub's two watchlist rails: the movies and the shows the
/// user keeps for later, each read page by page through the server's cursor, and taken off one
/// by one.
///
/// A full load (`load`, `refresh`, and `appear` while both lists are empty) asks for both first
/// pages at once and applies them movies first; each replaces its list. A full load is refused
/// only while another runs, a next page only while one of its own list runs. Appended pages
/// drop items already listed. A removal changes the list only once the server has confirmed it,
/// and then takes every copy of the title off; a failed one (a cancelled one too) is shown.
///
/// The use case and the logger are those in force when the model is made. Main thread only;
/// hold it through `std::shared_ptr`.
class WatchlistViewModel final : public Architecture::ViewModel<WatchlistViewModel, WatchlistAction> {
public:
    static constexpr std::string_view typeName = "WatchlistViewModel";

    /// A page size below 1 is taken as 1.
    WatchlistViewModel(std::optional<std::string> locale, std::int64_t pageSize);

    /// Movies on the watchlist, in server order.
    Architecture::Observable<std::vector<WatchlistItem>> watchlist;
    /// Shows on the watchlist, in server order.
    Architecture::Observable<std::vector<ShowWatchlistItem>> showWatchlist;
    /// A full load that began with both lists empty is running.
    Architecture::Observable<bool> isLoading{false};
    /// The text of the last failure.
    Architecture::Observable<std::optional<std::string>> errorMessage;

    const std::optional<std::string>& locale() const noexcept { return locale_; }
    std::int64_t pageSize() const noexcept { return pageSize_; }
    const CursorPagedLists::CursorState& moviePaging() const noexcept { return movies_; }
    const CursorPagedLists::CursorState& showPaging() const noexcept { return shows_; }

    Architecture::Task<SideEffect> handleAction(WatchlistAction action) override;

private:
    Architecture::Task<void> loadWatchlist(bool force);
    Architecture::Task<void> loadNextMoviesPage();
    Architecture::Task<void> loadNextShowsPage();
    Architecture::Task<void> removeItem(WatchlistItem item);
    Architecture::Task<void> removeShowItem(ShowWatchlistItem item);

    Architecture::DependencySnapshot<WatchlistUseCaseKey> watchlistUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    std::optional<std::string> locale_;
    std::int64_t pageSize_;
    bool isFetching_ = false;
    CursorPagedLists::CursorState movies_;
    CursorPagedLists::CursorState shows_;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::WatchlistViewModel, Vantrel::WatchlistAction>;
