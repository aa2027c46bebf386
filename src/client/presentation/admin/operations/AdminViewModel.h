#pragma once

#include "architecture/core/Clock.h"
#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/MacFeatureRetirement.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/domain/entities/admin/TorrentDownloadsPage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Vantrel {

/// What the console home and system page ask of the server control.
struct AdminAction {
    struct DeleteShow {
        std::int64_t id = 0;
        bool operator==(const DeleteShow&) const = default;
    };
    struct PrepareShutdown {
        bool operator==(const PrepareShutdown&) const = default;
    };
    struct ResumeShutdown {
        bool operator==(const ResumeShutdown&) const = default;
    };
    struct RefreshShutdownStatus {
        bool operator==(const RefreshShutdownStatus&) const = default;
    };
    struct LoadShutdownStatus {
        bool operator==(const LoadShutdownStatus&) const = default;
    };
    std::variant<DeleteShow, PrepareShutdown, ResumeShutdown, RefreshShutdownStatus, LoadShutdownStatus> value;

    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 5> caseNames{"deleteShow", "prepareShutdown", "resumeShutdown",
                                                               "refreshShutdownStatus", "loadShutdownStatus"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }

    static AdminAction deleteShow(std::int64_t id) { return {DeleteShow{id}}; }
    static AdminAction prepareShutdown() { return {PrepareShutdown{}}; }
    static AdminAction resumeShutdown() { return {ResumeShutdown{}}; }
    static AdminAction refreshShutdownStatus() { return {RefreshShutdownStatus{}}; }
    static AdminAction loadShutdownStatus() { return {LoadShutdownStatus{}}; }

    bool operator==(const AdminAction&) const = default;
};

/// The server control of the console home and system page: the job-admission and shutdown
/// status, preparing a shutdown (the server stops admitting jobs while running work drains),
/// resuming, fetching the status, and deleting a show by its movie-database id.
///
/// Preparation, resumption and the status fetch form one group: while one of them runs, an
/// action of the group is dropped, not queued (each request runs as a side effect, so the
/// action queue never waits for the server). A deletion runs beside them, with its own flag
/// and its own texts; a second deletion while one runs is dropped. A failure keeps the last
/// status and its time. The model never prepares by itself: the page asks the user first.
///
/// The use case, logger and clock are those in force when the model is made. Main thread only;
/// hold it through `std::shared_ptr`. Retired by shutting its runtime down.
class AdminViewModel final : public Architecture::ViewModel<AdminViewModel, AdminAction> {
public:
    static constexpr std::string_view typeName = "AdminViewModel";
    static constexpr MacFeatureRetirement macFeatureRetirement = MacFeatureRetirement::shutdown;

    AdminViewModel(std::optional<ShutdownStatus> shutdownStatus, std::optional<Architecture::Date> lastShutdownRefresh);

    Architecture::Observable<bool> isDeletingShow{false};
    /// "Deleted show with TMDB #<id>." after the last successful deletion.
    Architecture::Observable<std::optional<std::string>> deleteShowMessage;
    Architecture::Observable<std::optional<std::string>> deleteShowErrorMessage;
    /// The last status the server returned.
    Architecture::Observable<std::optional<ShutdownStatus>> shutdownStatus;
    /// The error of the last failed preparation, resumption or status fetch.
    Architecture::Observable<std::optional<std::string>> shutdownErrorMessage;
    Architecture::Observable<bool> isPreparingShutdown{false};
    Architecture::Observable<bool> isRefreshingShutdown{false};
    Architecture::Observable<bool> isResumingShutdown{false};
    /// When the last status arrived: the clock's reading taken after the reply.
    Architecture::Observable<std::optional<Architecture::Date>> lastShutdownRefresh;

    /// "Deleted show with TMDB #%d." with the id in the current locale's digits, ungrouped.
    static std::string deletedShowText(std::int64_t id);

    Architecture::Task<SideEffect> handleAction(AdminAction action) override;

private:
    enum class ServerChange { prepare, resume };

    bool isChangingShutdown() const { return *isPreparingShutdown || *isResumingShutdown; }
    /// `request` run on this model as a side effect (nothing while the model is gone).
    SideEffect alongside(std::function<Architecture::Task<void>(AdminViewModel&)> request);
    // The requests, once `handleAction` has raised their flag; each lowers it at the end.
    Architecture::Task<void> deleteShow(std::int64_t id);
    Architecture::Task<void> changeShutdown(ServerChange change);
    Architecture::Task<void> fetchShutdownStatus();

    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
    Architecture::DependencySnapshot<Architecture::LoggerKey> logger_;
    Architecture::DependencySnapshot<Architecture::ClockKey> clock_;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::AdminViewModel, Vantrel::AdminAction>;
