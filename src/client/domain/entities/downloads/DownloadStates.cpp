#include "client/domain/entities/downloads/DownloadStates.h"

namespace Vantrel {

bool requiresRemoteRefresh(MediaDownloadState state) noexcept
{
    return state == MediaDownloadState::queued || state == MediaDownloadState::preparing;
}

bool preventsNewDownloadJob(MediaDownloadState state) noexcept
{
    return requiresRemoteRefresh(state) || requiresLocalTransferResume(state) ||
           state == MediaDownloadState::downloaded;
}

bool requiresLocalTransferResume(MediaDownloadState state) noexcept
{
    return state == MediaDownloadState::readyToDownload || state == MediaDownloadState::downloading;
}

bool requiresTransferCoordinator(MediaDownloadState state) noexcept
{
    return requiresRemoteRefresh(state) || requiresLocalTransferResume(state);
}

int transferCoordinatorPriority(MediaDownloadState state) noexcept
{
    switch (state) {
    case MediaDownloadState::downloading:
        return 0;
    case MediaDownloadState::readyToDownload:
        return 1;
    case MediaDownloadState::preparing:
        return 2;
    case MediaDownloadState::queued:
        return 3;
    default:
        return 4;
    }
}

bool requiresRemoteRefresh(DownloadJobStatus status) noexcept
{
    return status == DownloadJobStatus::queued || status == DownloadJobStatus::preparing;
}

} // namespace Vantrel
