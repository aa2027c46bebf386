/*
 * Gives the catalog tests their setup: CatalogWorld builds repositories whose owner, writer and
 * clock call back into the world, so a test steers a live catalog by changing the world's fields.
 * The row builders make records with an owner and a file name, and tasks go through run, which
 * blocks, or failure, which turns a thrown error into text. The catalogs hold a pointer to the
 * world, which must therefore outlive them and stay where it is.
 */
#pragma once

// A catalog over real files in a scratch folder, with an owner the test switches and a count of
// the file's writes.

#include "architecture/runtime/BlockingWait.h"
#include "client/downloads/DownloadLocalFileLayout.h"
#include "client/downloads/FileBackedDownloadsCatalogRepository.h"
#include "client/downloads/download_fixtures.h"
#include "support/ScratchFolder.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace Vantrel::DownloadTesting {

namespace fs = std::filesystem;

inline const boost::uuids::uuid accountA = uuid("AAAAAAAA-0000-4000-8000-00000000000A");
inline const boost::uuids::uuid accountB = uuid("BBBBBBBB-0000-4000-8000-00000000000B");

// Reads through the pointer when the task runs, so an owner switched between two operations counts
// for the next one.
inline Architecture::Task<std::optional<boost::uuids::uuid>> readCatalogOwner(const std::optional<boost::uuids::uuid>* owner)
{
    co_return *owner;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct CatalogWorld {
    Testing::ScratchFolder folder;
    /// Stands for Application Support/"Vantrel".
    fs::path support = folder.path() / "data" / "Vantrel";
    std::optional<boost::uuids::uuid> owner = accountA;
    // Read only while catalog() builds a configuration; changing it later does not affect a
    // catalog that already exists.
    bool scoped = true;
    bool failWrites = false;
    // Atomic because a write may happen on another thread than the one that reads the count.
    std::atomic<int> writes = 0;
    Date now = at(1'800'000'000);

    fs::path file() const { return support / "downloads-catalog.json"; }
    fs::path downloads() const { return support / "OfflineDownloads"; }

    std::shared_ptr<FileBackedDownloadsCatalogRepository> catalog(std::optional<fs::path> file = std::nullopt,
                                                                  std::optional<fs::path> downloadsFolder = std::nullopt)
    {
        FileBackedDownloadsCatalogRepository::Configuration configuration;
        // The parameter hides the member function of the same name, hence the explicit this.
        configuration.fileURL = file.value_or(this->file());
        configuration.downloadsDirectoryURL = downloadsFolder;
        if (scoped) {
            configuration.ownerIDProvider = [this] { return readCatalogOwner(&owner); };
        }
        configuration.fileWriter = [this](const fs::path& path, std::string_view bytes) {
            // A refused write returns before the count and the disk are touched.
            if (failWrites) {
                return false;
            }
            ++writes;
            return FileBackedDownloadsCatalogRepository::writeDurably(path, bytes);
        };
        configuration.now = [this] { return now; };
        return std::make_shared<FileBackedDownloadsCatalogRepository>(std::move(configuration));
    }

    // Blocks the calling thread until the task ends; failure relies on the task's exception coming
    // out here.
    template <class T>
    static T run(Architecture::Task<T> task)
    {
        return Architecture::blockingWait(std::move(task));
    }

    /// The error text the operation fails with; empty when it succeeds.
    template <class T>
    static std::string failure(Architecture::Task<T> task)
    {
        try {
            run(std::move(task));
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    }
};

/// A movie row of `owner` with a server file name.
inline MediaDownload movieRow(std::string id, std::optional<boost::uuids::uuid> owner, MediaDownloadState state,
                              std::int64_t seconds, std::string filename = "Movie.mp4")
{
    boost::uuids::uuid movie = movieID;
    // The last byte comes from the row's id, so equal ids give equal movies and different ids
    // usually different ones. It has to be read before the id is moved away below.
    movie.data[15] = static_cast<std::uint8_t>(std::hash<std::string>{}(id));
    MediaDownload row = record(std::move(id), MediaDownloadAsset::movie(movie), state, at(seconds));
    row.ownerID = owner;
    row.filename = std::move(filename);
    return row;
}

/// An episode row of `owner`, "Show - S01E02.mp4" unless named otherwise.
inline MediaDownload episodeRow(std::string id, std::optional<boost::uuids::uuid> owner, MediaDownloadState state,
                                std::string showTitle, std::string filename)
{
    // Show, episode and time are the same for every row made here, so rows with equal titles and
    // file names share a destination.
    MediaDownload row = record(std::move(id), MediaDownloadAsset::episode(showID, episodeID), state, at(100));
    row.ownerID = owner;
    row.filename = std::move(filename);
    OfflineMediaMetadata data = metadata(MediaDownloadAssetType::episode, "Pilot");
    data.showTitle = std::move(showTitle);
    data.seasonNumber = 1;
    data.episodeNumber = 2;
    row.metadata = data;
    return row;
}

inline fs::path destinationOf(const MediaDownload& row, const fs::path& root)
{
    return DownloadLocalFileLayout::destinationURL(row, root);
}

} // namespace Vantrel::DownloadTesting
