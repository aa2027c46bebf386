#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/navigation/NavigationEventHandling.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/Observable.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/domain/entities/movie/TMDBMovieDetail.h"
#include "client/domain/entities/requests/MediaRequestSummary.h"
#include "client/domain/entities/show/TMDBShowDetail.h"
#include "client/presentation/detail/DetailInfoValues.h"
#include "client/presentation/detail/DetailNavigationRoute.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// What a movie-database title's page asks of its screen model.
struct TMDBDetailAction {
    struct DetailRouteSelected {
        DetailNavigationRoute route;
        bool operator==(const DetailRouteSelected&) const = default;
    };
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    struct PrimaryRequestTapped {
        bool operator==(const PrimaryRequestTapped&) const = default;
    };
    struct RemoveRequestTapped {
        bool operator==(const RemoveRequestTapped&) const = default;
    };
    std::variant<DetailRouteSelected, Load, Appear, Disappear, PrimaryRequestTapped, RemoveRequestTapped> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 6> caseNames{"detailRouteSelected", "load", "appear",
                                                               "disappear", "primaryRequestTapped", "removeRequestTapped"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static TMDBDetailAction detailRouteSelected(DetailNavigationRoute route) { return {DetailRouteSelected{route}}; }
    static TMDBDetailAction load() { return {Load{}}; }
    static TMDBDetailAction appear() { return {Appear{}}; }
    static TMDBDetailAction disappear() { return {Disappear{}}; }
    static TMDBDetailAction primaryRequestTapped() { return {PrimaryRequestTapped{}}; }
    static TMDBDetailAction removeRequestTapped() { return {RemoveRequestTapped{}}; }

    bool operator==(const TMDBDetailAction&) const = default;
};

struct TMDBMovieDetailKind;
struct TMDBShowDetailKind;

/// The screen model of the page of a title the movie database knows and the library may not
/// hold: it loads the title's movie-database detail, then the title's request summary once, and
/// lets the user request the title (again, after a failed request), withdraw their request, or
/// open the library's page once the title is there. It never polls.
///
/// `Kind` is `TMDBMovieDetailKind` or `TMDBShowDetailKind` (see the two aliases below). Its use
/// cases and logger are read once, from the dependency values in force when it is made. In the
/// UI-test mode the fixture title (9001 for movies, 9002 for shows) needs no server and its
/// request changes are predicted locally. Main thread only; hold it through `std::shared_ptr`.
template <class Kind>
class TMDBDetailViewModel final
    : public Architecture::ViewModel<TMDBDetailViewModel<Kind>, TMDBDetailAction>,
      public Architecture::NavigationEventHandling<TMDBDetailViewModel<Kind>, DetailNavigationRoute> {
public:
    using Detail = typename Kind::Detail;
    using Credit = typename Kind::Credit;
    using SideEffect = typename Architecture::ViewModel<TMDBDetailViewModel<Kind>, TMDBDetailAction>::SideEffect;
    static constexpr std::string_view typeName = Kind::typeName;

    /// `isUITestModeEnabled` defaults to whether "VANTREL2_UI_TEST_MODE" is exactly "1".
    TMDBDetailViewModel(std::int64_t tmdbID, std::optional<std::string> locale,
                        std::optional<bool> isUITestModeEnabled = std::nullopt);
    ~TMDBDetailViewModel() override;

    /// The movie's detail as an optional value (told only on change); the show's, which has no
    /// equality, as a new shared value on every write (told on every write).
    Architecture::Observable<typename Kind::DetailSlot> detail;
    Architecture::Observable<std::optional<MediaRequestSummary>> requestSummary;
    Architecture::Observable<bool> isLoading{false};
    Architecture::Observable<bool> isSubmittingRequest{false};
    Architecture::Observable<bool> isRemovingRequest{false};
    Architecture::Observable<std::optional<std::string>> errorMessage;
    Architecture::Observable<std::optional<std::string>> requestErrorMessage;

    Architecture::Task<SideEffect> handleAction(TMDBDetailAction action) override;

    bool isPrimaryRequestButtonEnabled() const;
    std::string primaryRequestButtonTitle() const;
    /// An icon-map key.
    std::string primaryRequestButtonSystemImage() const;
    bool shouldShowRemoveRequestButton() const;
    std::string removeRequestButtonTitle() const;

    /// The logo of the library's copy when the title is available there, else the detail's own.
    std::optional<std::string> requestAwareLogoPath(const Detail& detail) const;
    /// The dated facts, then the links (homepage, IMDb, movie database; always present).
    std::vector<DetailInfoSection> infoSections(const Detail& detail) const;
    /// At most `maxCount` credits: the cast in cast order, then the crew in cast order.
    std::vector<Credit> castMembers(const Detail& detail, std::int64_t maxCount) const;
    /// The detail's videos as they come.
    std::vector<VideoItem> trailerVideos(const Detail& detail) const { return detail.videos; }
    /// The chips under the title.
    std::vector<DetailMetadataItem> metadataItems(const Detail& detail) const;

    std::int64_t tmdbID() const noexcept { return tmdbID_; }
    const std::optional<std::string>& locale() const noexcept { return locale_; }
    bool isUITestModeEnabled() const noexcept { return isUITestModeEnabled_; }

    /// A "yyyy-MM-dd" day at midnight UTC; none for anything else.
    static std::optional<Architecture::Date> requestDate(const std::optional<std::string>& text);

private:
    Architecture::Task<void> loadDetail();
    Architecture::Task<void> refreshRequestSummary();
    Architecture::Task<void> handlePrimaryRequestAction();
    Architecture::Task<void> createOrRetryRequest();
    Architecture::Task<void> removeCurrentUserRequest();
    bool isUITestFixtureRequestFlowEnabled() const noexcept;
    std::optional<DetailNavigationRoute> localLibraryRoute() const;
    std::optional<std::string> formattedDateString(const std::optional<std::string>& text) const;
    MediaRequestSummary uiTestRequestSummary() const;
    Architecture::Date now() const;

    typename Kind::UseCaseSnapshot catalogUseCase_;
    Architecture::DependencySnapshot<RequestsUseCaseKey> requestsUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    std::int64_t tmdbID_;
    std::optional<std::string> locale_;
    bool isUITestModeEnabled_;
};

/// What tells the movie page from the show page.
struct TMDBMovieDetailKind {
    using Detail = TMDBMovieDetail;
    using DetailSlot = std::optional<TMDBMovieDetail>;
    using Credit = MoviePublicCredit;
    using UseCaseSnapshot = Architecture::DependencySnapshot<MoviesUseCaseKey>;
    static constexpr std::string_view typeName = "TMDBMovieDetailViewModel";
};

struct TMDBShowDetailKind {
    using Detail = TMDBShowDetail;
    using DetailSlot = std::shared_ptr<const TMDBShowDetail>;
    using Credit = ShowPublicCredit;
    using UseCaseSnapshot = Architecture::DependencySnapshot<ShowsUseCaseKey>;
    static constexpr std::string_view typeName = "TMDBShowDetailViewModel";
};

using TMDBMovieDetailViewModel = TMDBDetailViewModel<TMDBMovieDetailKind>;
using TMDBShowDetailViewModel = TMDBDetailViewModel<TMDBShowDetailKind>;

extern template class TMDBDetailViewModel<TMDBMovieDetailKind>;
extern template class TMDBDetailViewModel<TMDBShowDetailKind>;

} // namespace Vantrel

template <>
struct std::hash<Vantrel::TMDBDetailAction> {
    std::size_t operator()(const Vantrel::TMDBDetailAction& action) const noexcept { return action.value.index(); }
};

extern template class Architecture::ViewModel<Vantrel::TMDBDetailViewModel<Vantrel::TMDBMovieDetailKind>, Vantrel::TMDBDetailAction>;
extern template class Architecture::ViewModel<Vantrel::TMDBDetailViewModel<Vantrel::TMDBShowDetailKind>, Vantrel::TMDBDetailAction>;
