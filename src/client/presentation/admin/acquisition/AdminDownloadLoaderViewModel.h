#pragma once

#include "architecture/di/Dependency.h"
#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/MacFeatureRetirement.h"
#include "architecture/presentation/ViewModel.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/domain/entities/admin/TorrentDownload.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// The one thing the job loader is asked: resolve the job.
struct AdminDownloadLoaderAction {
    static constexpr std::string_view typeName = "Action";
    static constexpr std::array<std::string_view, 1> caseNames{"load"};
    Architecture::ActionCase actionCase() const { return Architecture::ActionCase{caseNames[0], false}; }
    static AdminDownloadLoaderAction load() { return {}; }
    bool operator==(const AdminDownloadLoaderAction&) const = default;
};

/// Resolves one acquisition job for a route that names it only by its id. A copy the caller
/// already holds of that job is taken as it stands and never refreshed here (keeping it current
/// is the detail page's work); otherwise `load` reads the job once it is asked, one read at a
/// time, and a failed read may be tried again. Main thread only; hold it through
/// `std::shared_ptr`. Retired by shutting its runtime down.
class AdminDownloadLoaderViewModel final
    : public Architecture::ViewModel<AdminDownloadLoaderViewModel, AdminDownloadLoaderAction> {
public:
    static constexpr std::string_view typeName = "AdminDownloadLoaderViewModel";
    static constexpr MacFeatureRetirement macFeatureRetirement = MacFeatureRetirement::shutdown;

    /// `snapshot` is kept only when it is the job `downloadID` names.
    AdminDownloadLoaderViewModel(boost::uuids::uuid downloadID, std::optional<TorrentDownload> snapshot = std::nullopt);

    const boost::uuids::uuid downloadID;
    Architecture::Observable<std::optional<TorrentDownload>> download;
    Architecture::Observable<bool> isLoading{false};
    Architecture::Observable<std::optional<std::string>> errorMessage;

    Architecture::Task<SideEffect> handleAction(AdminDownloadLoaderAction action) override;

private:
    Architecture::DependencySnapshot<AdminUseCaseKey> adminUseCase_;
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::AdminDownloadLoaderViewModel, Vantrel::AdminDownloadLoaderAction>;
