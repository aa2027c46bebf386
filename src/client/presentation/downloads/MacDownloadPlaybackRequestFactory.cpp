/*
 * Resolves the local file first, then lets the asset's type decide which ids are required and
 * which kind of media the request names. A combination that can't name both a file and its media
 * ends in nullopt, so callers have a single failure to test for.
 */
#include "client/presentation/downloads/MacDownloadPlaybackRequestFactory.h"

#include "client/domain/entities/downloads/MediaDownload.h"
#include "client/presentation/downloads/DownloadsViewModel.h"

namespace Vantrel {

std::optional<MacPlaybackRequest> MacDownloadPlaybackRequestFactory::request(const MediaDownload& download)
{
    std::optional<VantrelNetwork::URL> fileURL = download.playableLocalFileURL();
    if (!fileURL) {
        return std::nullopt;
    }
    const MediaDownloadAsset& asset = download.asset;
    std::string title = DownloadsViewModel::title(download);
    switch (asset.type) {
    case MediaDownloadAssetType::movie:
        if (!asset.movieID) {
            return std::nullopt;
        }
        return MacPlaybackRequest(MacPlaybackRequest::Media::movie(*asset.movieID), std::move(title), std::nullopt,
                                  std::move(fileURL), MacPlaybackRequest::StartBehavior::resume, std::nullopt);
    case MediaDownloadAssetType::episode:
        // Both ids are checked before either is dereferenced, because reading an empty optional is
        // undefined behaviour.
        if (!asset.showID || !asset.episodeID) {
            return std::nullopt;
        }
        return MacPlaybackRequest(MacPlaybackRequest::Media::episode(*asset.showID, *asset.episodeID), std::move(title),
                                  std::nullopt, std::move(fileURL), MacPlaybackRequest::StartBehavior::resume,
                                  std::nullopt);
    case MediaDownloadAssetType::season: return std::nullopt;
    }
    // Reached only if the type holds a value outside the enumerators above; without it the
    // function would end with no return value.
    return std::nullopt;
}

} // namespace Vantrel
