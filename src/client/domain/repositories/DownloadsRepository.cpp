/*
 * Supplies the default bodies of the two download contracts, built on the operations an
 * implementation must provide or on a fixed outcome. The extra `downloadFile` forms end in the
 * two-argument one, and the list upsert goes through the compare-and-swap, which in turn uses
 * `download` and the plain `upsert`.
 */
#include "client/domain/repositories/DownloadsRepository.h"

#include "network/core/URLError.h"

namespace Vantrel {

using Architecture::Task;

Task<DownloadBatch> DownloadsRepository::fetchBatch(std::string)
{
    throw VantrelNetwork::URLError(VantrelNetwork::URLError::Code::unsupportedURL);
    // Never reached, but its presence makes this function a coroutine, so the error above travels
    // through the task.
    co_return DownloadBatch{};
}

Task<MediaDownload> DownloadsRepository::downloadFile(MediaDownload download)
{
    co_return co_await downloadFile(std::move(download), ProgressHandler());
}

Task<MediaDownload> DownloadsRepository::downloadFile(MediaDownload download, ProgressHandler progressHandler,
                                                     std::vector<std::string>)
{
    co_return co_await downloadFile(std::move(download), std::move(progressHandler));
}

Task<void> DownloadsRepository::removeTransferData(MediaDownload) { co_return; }

Task<bool> DownloadsCatalogRepository::upsert(MediaDownload download, MediaDownload expected)
{
    // `this->` is required because the parameter `download` hides the method of that name.
    const std::optional<MediaDownload> stored = co_await this->download(expected.id);
    // A missing record counts as a mismatch, so this form never adds one.
    if (!stored || *stored != expected) {
        co_return false;
    }
    co_await upsert(std::move(download));
    co_return true;
}

Task<std::vector<MediaDownload>> DownloadsCatalogRepository::batchDownloads(std::string batchID)
{
    std::vector<MediaDownload> rows = co_await downloads();
    std::erase_if(rows, [&batchID](const MediaDownload& row) { return row.batchID != batchID; });
    co_return rows;
}

Task<std::vector<bool>> DownloadsCatalogRepository::upsertAll(std::vector<std::pair<MediaDownload, MediaDownload>> changes)
{
    std::vector<bool> stored;
    stored.reserve(changes.size());
    // Result i belongs to change i. A refused pair yields false and the loop goes on; an error
    // ends it, with earlier pairs already stored.
    for (auto& [download, expected] : changes) {
        stored.push_back(co_await upsert(std::move(download), std::move(expected)));
    }
    co_return stored;
}

} // namespace Vantrel
