/*
 * Turns a job id into a loaded job: the constructor may seed `download` from the caller's copy,
 * and the one action fetches it through the admin use case, with `isLoading` and `errorMessage`
 * reporting the attempt.
 */
#include "client/presentation/admin/acquisition/AdminDownloadLoaderViewModel.h"

#include "architecture/core/AppError.h"

#include <exception>
#include <utility>

namespace Vantrel {

AdminDownloadLoaderViewModel::AdminDownloadLoaderViewModel(boost::uuids::uuid id, std::optional<TorrentDownload> snapshot)
    : downloadID(id)
{
    if (snapshot && snapshot->id == id) {
        download.assign(std::move(snapshot));
    }
}

Architecture::Task<AdminDownloadLoaderViewModel::SideEffect> AdminDownloadLoaderViewModel::handleAction(
    AdminDownloadLoaderAction)
{
    if (download->has_value() || *isLoading) {
        co_return SideEffect::none();
    }
    // Set before the read suspends, so an action that arrives meanwhile returns at the check above
    // instead of starting a second read.
    isLoading.set(true);
    errorMessage.set(std::nullopt);
    try {
        download.set(co_await adminUseCase_().fetchTorrentDownload(downloadID));
    } catch (...) {
        // The use case has written its own line.
        errorMessage.set(Architecture::AppError(std::current_exception()).description());
    }
    isLoading.set(false);
    co_return SideEffect::none();
}

} // namespace Vantrel

template class Architecture::ViewModel<Vantrel::AdminDownloadLoaderViewModel, Vantrel::AdminDownloadLoaderAction>;
