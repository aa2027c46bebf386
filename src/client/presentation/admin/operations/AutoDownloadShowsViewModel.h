#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/MacFeatureRetirement.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/domain/entities/admin/LibraryOperations.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// What the followed-shows page asks of its model.
struct AutoDownloadShowsAction {
    struct Add {
        std::int64_t tmdbID = 0;
        std::optional<std::string> title;
        bool operator==(const Add&) const = default;
    };
    /// Positions in `shows`, counted from 0.
    struct Delete {
        std::set<std::int64_t> positions;
        bool operator==(const Delete&) const = default;
    };
    struct Remove {
        std::int64_t tmdbID = 0;
        bool operator==(const Remove&) const = default;
    };
    using Load = Architecture::LifecycleLoad;
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    struct BeginAdding {
        bool operator==(const BeginAdding&) const = default;
    };
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    std::variant<Add, Delete, Remove, Load, Refresh, BeginAdding, Appear, Disappear> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 8> caseNames{"add",     "delete",      "remove", "load",
                                                               "refresh", "beginAdding", "appear", "disappear"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AutoDownloadShowsAction add(std::int64_t tmdbID, std::optional<std::string> title)
    {
        return {Add{tmdbID, std::move(title)}};
    }
    static AutoDownloadShowsAction deletePositions(std::set<std::int64_t> positions)
    {
        return {Delete{std::move(positions)}};
    }
    static AutoDownloadShowsAction remove(std::int64_t tmdbID) { return {Remove{tmdbID}}; }
    static AutoDownloadShowsAction load() { return {Load{}}; }
    static AutoDownloadShowsAction refresh() { return {Refresh{}}; }
    static AutoDownloadShowsAction beginAdding() { return {BeginAdding{}}; }
    static AutoDownloadShowsAction appear() { return {Appear{}}; }
    static AutoDownloadShowsAction disappear() { return {Disappear{}}; }

    bool operator==(const AutoDownloadShowsAction&) const = default;
};

/// The shows the server follows for automatic episode downloads: loads the list, keeps it
/// latest first (by `updatedAt`, else `createdAt`, undated last, ties by ascending TMDB id),
/// adds a show by its movie-database id (an id already followed replaces its entry) and stops
/// following one. One load at a time and one add at a time (further ones are dropped); one
/// removal per show, and a removal error names its show.
///
/// The use case and logger are those in force when the model is made. Main thread only; hold
/// it through `std::shared_ptr`. Retired by shutting its runtime down; it owns no tasks.
class AutoDownloadShowsViewModel final
    : public Architecture::ViewModel<AutoDownloadShowsViewModel, AutoDownloadShowsAction> {
public:
    static constexpr std::string_view typeName = "AutoDownloadShowsViewModel";
    static constexpr MacFeatureRetirement macFeatureRetirement = MacFeatureRetirement::shutdown;

    AutoDownloadShowsViewModel();

    /// The followed shows, in display order.
    Architecture::Observable<std::vector<AutoDownloadShow>> shows;
    /// A load runs and none has succeeded yet.
    Architecture::Observable<bool> isLoading{false};
    /// A load runs after one has succeeded.
    Architecture::Observable<bool> isRefreshing{false};
    Architecture::Observable<bool> isAdding{false};
    Architecture::Observable<std::optional<std::string>> errorMessage;
    Architecture::Observable<std::optional<std::string>> addErrorMessage;
    Architecture::Observable<std::optional<std::string>> removalErrorMessage;
    /// The show `removalErrorMessage` belongs to.
    Architecture::Observable<std::optional<boost::uuids::uuid>> removalErrorShowID;
    Architecture::Observable<std::optional<AutoDownloadShow>> lastAddedShow;
    /// The ids of the shows whose removal runs.
    Architecture::Observable<std::set<boost::uuids::uuid>> removalInFlight;

    /// Whether the show's removal runs.
    bool isRemoving(const AutoDownloadShow& show) const { return removalInFlight->contains(show.id); }

    /// The display order, a stable sort.
    static std::vector<AutoDownloadShow> displayOrdered(std::vector<AutoDownloadShow> shows);

    Architecture::Task<SideEffect> handleAction(AutoDownloadShowsAction action) override;

private:
    Architecture::Task<void> loadShows(bool force);
    Architecture::Task<void> addShow(std::int64_t tmdbID, std::optional<std::string> title);
    void upsertShow(const AutoDownloadShow& show);
    Architecture::Task<void> removeShow(AutoDownloadShow show);

    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    bool hasLoadedOnce_ = false;
    bool isRequestInFlight_ = false;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::AutoDownloadShowsViewModel, Vantrel::AutoDownloadShowsAction>;
