#pragma once

#include "architecture/core/Clock.h"
#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/MacFeatureRetirement.h"
#include "architecture/presentation/ViewLifecycle.h"
#include "architecture/presentation/ViewModel.h"
#include "architecture/runtime/Spawn.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/config/AdaptivePollingSchedule.h"
#include "client/domain/entities/requests/MediaRequestSummary.h"
#include "client/presentation/myvantrel/MediaRequestAcquisitionPresentation.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vantrel {

/// Which detail page a row of the requests list opens.
struct RequestsDetailRoute {
    struct Movie {
        boost::uuids::uuid libraryItemID;
        bool operator==(const Movie&) const = default;
    };
    struct Show {
        boost::uuids::uuid libraryItemID;
        bool operator==(const Show&) const = default;
    };
    struct TMDBMovie {
        std::int64_t tmdbID;
        bool operator==(const TMDBMovie&) const = default;
    };
    struct TMDBShow {
        std::int64_t tmdbID;
        bool operator==(const TMDBShow&) const = default;
    };
    std::variant<Movie, Show, TMDBMovie, TMDBShow> value;

    /// The library page when the title is available and has a library item, else the
    /// movie-database page of its id.
    static RequestsDetailRoute route(const MediaRequestSummary& request);

    bool operator==(const RequestsDetailRoute&) const = default;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::RequestsDetailRoute> {
    std::size_t operator()(const Vantrel::RequestsDetailRoute& route) const noexcept;
};

namespace Vantrel {

/// What the requests screen asks of its screen model.
struct RequestsAction {
    using Load = Architecture::LifecycleLoad;
    using Appear = Architecture::LifecycleAppear;
    using Disappear = Architecture::LifecycleDisappear;
    struct ActivityChanged {
        bool isActive;
        bool operator==(const ActivityChanged&) const = default;
    };
    struct Refresh {
        bool operator==(const Refresh&) const = default;
    };
    std::variant<ActivityChanged, Load, Appear, Refresh, Disappear> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 5> caseNames{"activityChanged", "load", "appear", "refresh",
                                                               "disappear"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static RequestsAction activityChanged(bool isActive) { return {ActivityChanged{isActive}}; }
    static RequestsAction load() { return {Load{}}; }
    static RequestsAction appear() { return {Appear{}}; }
    static RequestsAction refresh() { return {Refresh{}}; }
    static RequestsAction disappear() { return {Disappear{}}; }

    bool operator==(const RequestsAction&) const = default;
};

/// The screen model of the signed-in user's own media requests.
///
/// Nothing loads while the screen is not active (`activityChanged`). `appear` loads once,
/// `load`, `refresh` and a return to activity always; a load asked for while one runs is
/// dropped. While the screen is visible and active and some request is still being acquired,
/// the list is polled on the standard adaptive schedule: 5 s, doubling after each unchanged
/// poll up to 60 s, back to 5 s after a change, each delay scaled by its jitter. Polling stops
/// on `disappear`, on inactivity and once nothing needs it. In UI-test mode the model shows two
/// built-in requests and calls nothing.
///
/// The use case, clock and logger are those in force when the model is made. Main thread only;
/// hold it through `std::shared_ptr`. Retired by shutting its runtime down and then handing it
/// `disappear`, which stops the polling.
class RequestsViewModel final : public Architecture::ViewModel<RequestsViewModel, RequestsAction> {
public:
    static constexpr std::string_view typeName = "RequestsViewModel";
    static constexpr MacFeatureRetirement macFeatureRetirement = MacFeatureRetirement::shutdownThenDisappear;
    /// Draws a jitter unit in 0…1 for each polling delay.
    using JitterSource = std::function<double()>;

    /// `jitter`: uniform in 0…1 when not given.
    RequestsViewModel(std::optional<std::string> locale, bool isPollingActive, bool isUITestModeEnabled,
                      JitterSource jitter = {});
    ~RequestsViewModel() override;

    /// The user's requests, in the server's order.
    Architecture::Observable<std::vector<MediaRequestSummary>> requests;
    /// A load that began with an empty list runs.
    Architecture::Observable<bool> isLoading{false};
    /// The description of the last failed load.
    Architecture::Observable<std::optional<std::string>> errorMessage;

    // What a row shows.
    static const std::string& title(const MediaRequestSummary& request) { return request.title; }
    /// "Movie" or "Show".
    static std::string mediaTypeText(const MediaRequestSummary& request);
    /// "Requested by N users" from two requesters on; none below.
    static std::optional<std::string> requesterCountText(const MediaRequestSummary& request);
    static std::string statusText(const MediaRequestSummary& request);
    static std::optional<MediaRequestAcquisitionPresentation> acquisitionPresentation(const MediaRequestSummary& request);
    static std::optional<MediaRequestAvailabilityNoticePresentation> availabilityNoticePresentation(
        const MediaRequestSummary& request);
    /// The poster, else the backdrop: the first path that is not blank, as it stands.
    static std::optional<std::string> posterThumbnailPath(const MediaRequestSummary& request);
    /// The first path that is present and not blank after trimming, untrimmed; none otherwise.
    static std::optional<std::string> firstNonEmptyPath(const std::vector<std::optional<std::string>>& paths);
    /// The two built-in requests of the UI-test mode.
    static std::vector<MediaRequestSummary> uiTestRequests();

    const AdaptivePollingSchedule& pollingSchedule() const noexcept { return pollingSchedule_; }
    bool isPolling() const noexcept { return pollingTask_.has_value(); }

    Architecture::Task<SideEffect> handleAction(RequestsAction action) override;

private:
    Architecture::Task<void> loadRequests(bool force);
    bool wantsPolling() const;
    void updatePolling();
    void cancelPolling();
    static Architecture::Task<void> pollActiveRequests(std::weak_ptr<Architecture::ViewModelObject> weak,
                                                       std::uint64_t generation);

    Architecture::DependencySnapshot<RequestsUseCaseKey> requestsUseCase_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    std::optional<std::string> locale_;
    bool isUITestModeEnabled_;
    JitterSource jitter_;
    bool isFetching_ = false;
    bool hasLoaded_ = false;
    bool isViewVisible_ = false;
    bool isPollingActive_;
    std::optional<Architecture::TaskHandle<void>> pollingTask_;
    std::uint64_t pollingGeneration_ = 0;
    AdaptivePollingSchedule pollingSchedule_ = AdaptivePollingSchedule::standard();
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::RequestsViewModel, Vantrel::RequestsAction>;
