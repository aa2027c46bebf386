#pragma once

// A file-backed downloads catalog in a temporary folder for the catalog benchmarks: finished
// episode downloads of one account whose one-byte files are on disk, plus the rows a benchmark
// adds. The folder is removed at exit; the catalog itself is never destroyed (its executor may
// still be in use as the program ends).

#include "architecture/runtime/BlockingWait.h"
#include "client/downloads/DownloadLocalFileLayout.h"
#include "client/downloads/FileBackedDownloadsCatalogRepository.h"

#include <boost/uuid/uuid.hpp>

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace BenchSupport {

inline Architecture::Task<std::optional<boost::uuids::uuid>> benchDownloadsOwner()
{
    boost::uuids::uuid owner{};
    owner.data[0] = 0xAB;
    co_return owner;
}

/// A row of the bench account for an episode of one of 50 shows, not yet stored.
inline Vantrel::MediaDownload benchEpisodeRow(int n, Vantrel::MediaDownloadState state)
{
    using namespace Vantrel;
    boost::uuids::uuid show{};
    show.data[0] = static_cast<std::uint8_t>(n % 50);
    boost::uuids::uuid episode{};
    episode.data[1] = static_cast<std::uint8_t>(n % 256);
    episode.data[2] = static_cast<std::uint8_t>(n / 256);
    const std::string id = "job-" + std::to_string(n);
    MediaDownload row(DownloadPreparationJob(id, DownloadJobStatus::ready, std::nullopt, std::nullopt, std::nullopt,
                                             MediaDownloadAsset::episode(show, episode),
                                             "Show " + std::to_string(n % 50) + " - S01E" + std::to_string(n) + ".mp4",
                                             std::nullopt, std::nullopt, 999, std::nullopt, std::nullopt, std::nullopt,
                                             std::nullopt),
                      VantrelNetwork::Date(std::chrono::seconds(1'700'000'000 + n)));
    row.ownerID = *Architecture::blockingWait(benchDownloadsOwner());
    row.state = state;
    OfflineMediaMetadata metadata;
    metadata.type = MediaDownloadAssetType::episode;
    metadata.title = "Episode " + std::to_string(n);
    metadata.showTitle = "Show " + std::to_string(n % 50);
    metadata.seasonNumber = 1;
    metadata.episodeNumber = n;
    metadata.audioLabels = {"English", "French"};
    row.metadata = metadata;
    return row;
}

struct DownloadsCatalogFixture {
    std::filesystem::path folder;
    std::shared_ptr<Vantrel::FileBackedDownloadsCatalogRepository> catalog;
    std::size_t size = 0;

    /// `finished` downloaded rows (numbered from 0) with their files, then `extra` as given.
    DownloadsCatalogFixture(int finished, std::vector<Vantrel::MediaDownload> extra)
    {
        namespace fs = std::filesystem;
        using namespace Vantrel;
        std::string pattern = (fs::temp_directory_path() / "vantrel-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        folder = pattern;
        FileBackedDownloadsCatalogRepository::Configuration configuration;
        configuration.fileURL = folder / "Vantrel" / "downloads-catalog.json";
        configuration.ownerIDProvider = benchDownloadsOwner;
        catalog = std::make_shared<FileBackedDownloadsCatalogRepository>(configuration);
        DownloadsCatalogContents contents;
        for (int n = 0; n < finished; ++n) {
            MediaDownload row = benchEpisodeRow(n, MediaDownloadState::downloaded);
            const fs::path file = DownloadLocalFileLayout::destinationURL(row, catalog->downloadsDirectoryURL());
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << "x";
            row.localFilePath = file.string();
            row.fileSize = 1;
            row.expectedContentLength = 1;
            contents.rows.push_back(std::move(row));
        }
        for (MediaDownload& row : extra) {
            contents.rows.push_back(std::move(row));
        }
        if (!FileBackedDownloadsCatalogRepository::writeDurably(catalog->fileURL(),
                                                                DownloadsCatalogFile::encode(contents))) {
            std::abort();
        }
        size = fs::file_size(catalog->fileURL());
    }

    /// Made once per program; its folder is removed at exit.
    static DownloadsCatalogFixture& shared(int finished, std::vector<Vantrel::MediaDownload> extra)
    {
        static DownloadsCatalogFixture* made = [&] {
            auto* created = new DownloadsCatalogFixture(finished, std::move(extra));
            std::atexit([] { std::filesystem::remove_all(made->folder); });
            return created;
        }();
        return *made;
    }
};

} // namespace BenchSupport
