#pragma once

// The grid that opens from a card of the movies or shows tab: every library title of one
// genre, or one of the library lists, page by page. `MovieGenreViewModel` and
// `ShowGenreViewModel` are this grid over their own items, use case and texts.

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/domain/entities/ListPage.h"
#include "client/presentation/browse/BrowseRefreshFlight.h"
#include "client/presentation/browse/GenreLibraryList.h"
#include "client/presentation/browse/PageNumberedList.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Vantrel {

/// What a genre or library-list grid is asked to do.
struct GenreGridAction {
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    /// The item at `index` came into view.
    struct LoadNextPageIfNeeded {
        std::int64_t index = 0;
        bool operator==(const LoadNextPageIfNeeded&) const = default;
    };
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    std::variant<LoadNextPageIfNeeded, Load, Appear, Refresh, Disappear> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 5> caseNames{"loadNextPageIfNeeded", "load", "appear", "refresh",
                                                               "disappear"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static GenreGridAction loadNextPageIfNeeded(std::int64_t index) { return {LoadNextPageIfNeeded{index}}; }
    static GenreGridAction load() { return {Load{}}; }
    static GenreGridAction appear() { return {Appear{}}; }
    static GenreGridAction refresh() { return {Refresh{}}; }
    static GenreGridAction disappear() { return {Disappear{}}; }

    bool operator==(const GenreGridAction&) const = default;
};

/// What one grid shows and how it names itself.
struct GenreGridIdentity {
    /// The title, also the key of its localized form: the genre name or the list's title.
    std::string titleKey;
    /// "genre." and the genre's accessibility slug, or the list's card id.
    std::string accessibilityIdentifier;
    /// Names the grid in log lines: "genre " and the genre name, or the list's debug name.
    std::string debugName;
};

/// The identity of the grid of a genre (sent to the server as it stands) or of a library list.
GenreGridIdentity genreGridIdentity(const std::string& genre);
GenreGridIdentity genreGridIdentity(MovieGenreLibraryList list);
GenreGridIdentity genreGridIdentity(ShowGenreLibraryList list);

/// The grid. `load` and `appear` start the first load once (again after a cancelled first
/// page); `refresh` reloads from page 1, keeping the items shown until it arrives; a scroll
/// near the end asks for the next page, unless a first page loads or a refresh runs. A failed
/// page shows its description and ends paging until a refresh; a cancelled one shows and logs
/// nothing. Main thread only; hold it through `std::shared_ptr`.
template <class Derived, class Item>
class GenreGridViewModel : public Architecture::ViewModel<Derived, GenreGridAction> {
public:
    using Page = ListPage<Item>;
    using SideEffect = typename Architecture::ViewModel<Derived, GenreGridAction>::SideEffect;

    static constexpr std::int64_t defaultPageSize = 20;

    /// The metadata of the last applied page.
    Architecture::Observable<std::optional<PageMetadata>> metadata;
    Architecture::Observable<std::optional<std::string>> errorMessage;

    const Architecture::Observable<std::vector<Item>>& items() const noexcept { return grid_.items; }
    const Architecture::Observable<bool>& isLoadingFirstPage() const noexcept { return grid_.isLoading; }
    const Architecture::Observable<bool>& isLoadingMore() const noexcept { return grid_.isLoadingMore; }
    const std::string& titleKey() const noexcept { return identity_.titleKey; }
    const std::string& accessibilityIdentifier() const noexcept { return identity_.accessibilityIdentifier; }

    std::int64_t currentPage() const noexcept { return grid_.currentPage(); }
    bool hasMorePages() const noexcept { return grid_.hasMorePages(); }
    bool didInitialLoad() const noexcept { return didInitialLoad_; }

    Architecture::Task<SideEffect> handleAction(GenreGridAction action) override
    {
        if (const auto* next = std::get_if<GenreGridAction::LoadNextPageIfNeeded>(&action.value)) {
            co_await loadNextPageIfNeeded(next->index);
        } else if (std::holds_alternative<GenreGridAction::Load>(action.value) ||
                   std::holds_alternative<GenreGridAction::Appear>(action.value)) {
            if (!didInitialLoad_) {
                co_await refresh();
            }
        } else if (std::holds_alternative<GenreGridAction::Refresh>(action.value)) {
            co_await refresh();
        }
        co_return SideEffect::none();
    }

protected:
    /// `itemsNoun` names the items in the failure line ("Failed loading <noun> for …"). The
    /// logger is read from the dependency values in force.
    GenreGridViewModel(GenreGridIdentity identity, std::string_view itemsNoun, typename PageNumberedList<Item>::Fetch fetch)
        : identity_(std::move(identity)),
          grid_(PageNumberedListRules{.separateMoreFlag = true,
                                      .stopPagingOnFailure = true,
                                      .cancelledTaskCountsAsCancellation = true,
                                      .cancellationLine = std::nullopt,
                                      .failurePrefix = "Failed loading " + std::string(itemsNoun) + " for " +
                                                       identity_.debugName + ": "},
                logger_(), errorMessage, std::move(fetch),
                {.pageApplied = [this](const Page& page) { metadata.set(page.metadata); },
                 .firstPageCancelled = [this] { didInitialLoad_ = false; }})
    {
    }

private:
    Architecture::Task<void> refresh()
    {
        co_await refreshFlight_.run(this->weak_from_this(), [this]() -> Architecture::Task<void> {
            didInitialLoad_ = true;
            grid_.clearPendingReload();
            errorMessage.set(std::nullopt);
            co_await grid_.load(true, true, this->weak_from_this());
        });
    }

    Architecture::Task<void> loadNextPageIfNeeded(std::int64_t index)
    {
        if (co_await refreshFlight_.isRunning()) {
            co_return;
        }
        if (grid_.isLoading.get() || !grid_.isNearEnd(index)) {
            co_return;
        }
        co_await grid_.load(false, false, this->weak_from_this());
    }

    GenreGridIdentity identity_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    BrowseRefreshFlight refreshFlight_;
    PageNumberedList<Item> grid_;
    bool didInitialLoad_ = false;
};

} // namespace Vantrel
