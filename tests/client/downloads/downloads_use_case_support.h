#pragma once

// The downloads use case over the real catalog in a scratch folder and the real remote
// repository talking to a loopback server, on a run-loop main executor with a manual clock.

#include "architecture/core/AppError.h"
#include "architecture/core/ManualClock.h"
#include "architecture/runtime/Cancellation.h"
#include "client/downloads/DownloadArtworkCache.h"
#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/catalog/catalog_test_support.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/downloads/FileBackedDownloadsCatalogRepository.h"
#include "client/downloads/RemoteDownloadsRepository.h"
#include "client/downloads/download_fixtures.h"
#include "client/downloads/downloads_catalog_support.h"
#include "client/usecases/DownloadsUseCase.h"
#include "support/ScratchFolder.h"

#include <boost/uuid/uuid_io.hpp>

#include <atomic>
#include <functional>
#include <mutex>

namespace Vantrel::DownloadUseCaseTesting {

using Architecture::Task;
using DownloadTesting::at;
using DownloadTesting::uuid;
using Testing::ScriptedReply;

using DownloadTesting::accountA;

/// Keeps what the use case asks of the file downloader; fetches nothing.
class RecordingFileDownloader final : public DownloadFileDownloading {
public:
    using DownloadFileDownloading::downloadFile;

    Task<DownloadedDownloadFile> downloadFile(URL, std::string, std::string, ProgressHandler) override
    {
        throw std::logic_error("no file transfers here");
        co_return DownloadedDownloadFile{URL("file:///"), std::nullopt};
    }
    Task<void> removeResumeData(std::string resumeIdentifier, std::string) override
    {
        std::lock_guard lock(mutex_);
        removed_.push_back(std::move(resumeIdentifier));
        co_return;
    }
    std::vector<std::string> removed() const
    {
        std::lock_guard lock(mutex_);
        return removed_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> removed_;
};

/// The file-backed catalog, with a hook that runs before each compare-and-swap write (to stage
/// a change that wins the race).
class InterposedCatalog final : public DownloadsCatalogRepository {
public:
    explicit InterposedCatalog(std::shared_ptr<FileBackedDownloadsCatalogRepository> inner) : inner_(std::move(inner)) {}

    Task<std::vector<MediaDownload>> downloads() override
    {
        if (beforeList) {
            co_await beforeList();
        }
        co_return co_await inner_->downloads();
    }
    Task<std::optional<MediaDownload>> download(std::string id) override
    {
        if (beforeRead) {
            beforeRead(id);
        }
        return inner_->download(std::move(id));
    }
    Task<void> upsert(MediaDownload download) override { return inner_->upsert(std::move(download)); }
    Task<bool> upsert(MediaDownload download, MediaDownload expected) override
    {
        if (beforeCompareAndSwap) {
            co_await beforeCompareAndSwap(download);
        }
        co_return co_await inner_->upsert(std::move(download), std::move(expected));
    }
    Task<std::vector<bool>> upsertAll(std::vector<std::pair<MediaDownload, MediaDownload>> changes) override
    {
        if (beforeCompareAndSwap) {
            for (const auto& change : changes) {
                co_await beforeCompareAndSwap(change.first);
            }
        }
        co_return co_await inner_->upsertAll(std::move(changes));
    }
    Task<void> deleteDownload(std::string id) override { return inner_->deleteDownload(std::move(id)); }

    std::function<Task<void>(const MediaDownload&)> beforeCompareAndSwap;
    std::function<void(const std::string&)> beforeRead;
    /// Awaited before each read of every record.
    std::function<Task<void>()> beforeList;

private:
    std::shared_ptr<FileBackedDownloadsCatalogRepository> inner_;
};

inline Task<std::optional<boost::uuids::uuid>> signedInAccount(const std::atomic<bool>* signedOut)
{
    co_return signedOut->load() ? std::nullopt : std::optional(accountA);
}

struct UseCaseWorld {
    AccountTesting::LoopbackAPI api;
    CatalogTesting::MainLoop main;
    Testing::ScratchFolder folder;
    Architecture::ManualClock clock{at(1'800'000'000)};
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<RecordingFileDownloader> downloader = std::make_shared<RecordingFileDownloader>();
    /// What the repository hands files to; the recording one unless a test installs another.
    std::shared_ptr<DownloadFileDownloading> fileDownloader = downloader;
    /// Signs account A out of the catalog and the owner provider alike.
    std::atomic<bool> signedOut = false;
    std::atomic<int> ownerReads = 0;
    std::atomic<int> workSignals = 0;
    /// Whether each job's record was stored when the work signal came.
    std::vector<bool> storedAtSignal;
    std::shared_ptr<InterposedCatalog> catalog = std::make_shared<InterposedCatalog>(fileCatalog());
    /// The use case's artwork cache; none keeps no local artwork.
    std::shared_ptr<DownloadArtworkCaching> artworkCache;

    /// The catalog's offline files folder (its default, beside the catalog file).
    std::filesystem::path offlineRoot() const { return folder.path() / "Vantrel" / "OfflineDownloads"; }

    std::filesystem::path catalogFile() const { return folder.path() / "Vantrel" / "downloads-catalog.json"; }

    std::shared_ptr<FileBackedDownloadsCatalogRepository> fileCatalog()
    {
        FileBackedDownloadsCatalogRepository::Configuration configuration;
        configuration.fileURL = catalogFile();
        configuration.ownerIDProvider = [this] { return signedInAccount(&signedOut); };
        return std::make_shared<FileBackedDownloadsCatalogRepository>(std::move(configuration));
    }

    std::shared_ptr<RemoteDownloadsRepository> repository()
    {
        RemoteDownloadsRepository::Configuration configuration;
        configuration.client = api.authenticatedClient();
        configuration.fileDownloader = fileDownloader;
        configuration.decoder = AccountTesting::snakeCaseDecoder();
        configuration.imageBase = "https://images.example";
        return std::make_shared<RemoteDownloadsRepository>(std::move(configuration));
    }

    /// A use case over the same catalog file; a second one stands for the next launch.
    DownloadsUseCase useCase(std::vector<std::string> signalChecks = {})
    {
        DownloadsUseCase::Dependencies dependencies;
        dependencies.repository = repository();
        dependencies.catalogRepository = catalog;
        dependencies.logger = logger;
        dependencies.artworkCache = artworkCache;
        dependencies.now = [this] { return clock.currentDate(); };
        dependencies.ownerIDProvider = [this] {
            ++ownerReads;
            return signedInAccount(&signedOut);
        };
        dependencies.transferWorkAvailable = [this, signalChecks]() -> Task<void> {
            ++workSignals;
            for (const std::string& id : signalChecks) {
                storedAtSignal.push_back((co_await catalog->download(id)).has_value());
            }
        };
        return DownloadsUseCase(std::move(dependencies));
    }

    template <class T>
    T run(Task<T> task)
    {
        return main.run(std::move(task));
    }

    template <class T>
    std::exception_ptr failure(Task<T> task)
    {
        try {
            run(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

    void store(MediaDownload record) { run(catalog->upsert(std::move(record))); }
    std::optional<MediaDownload> stored(const std::string& id) { return run(catalog->download(id)); }

    /// The lines logged so far that contain `text`.
    std::vector<std::string> linesWith(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const std::string& line : logger->lines()) {
            if (line.find(text) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    void serveJob(const std::string& id, ScriptedReply reply) { api.server.on("GET", "/api/downloads/jobs/" + id, reply); }
};

/// A movie job reply in `status`, with more members after.
inline ScriptedReply jobReply(const std::string& id, const std::string& status, const std::string& more = "")
{
    return ScriptedReply::json(R"({"jobID":")" + id + R"(","status":")" + status + R"(","type":"movie","movieID":")" +
                               boost::uuids::to_string(DownloadTesting::movieID) + "\"" + more + "}");
}

inline const std::string readyMembers =
    R"(,"downloadURL":"/api/downloads/jobs/j/file","contentLength":5,"checksum":{"algorithm":"sha256","value":"abc"})";

/// A record of account A mirroring a movie job in `state`.
inline MediaDownload movieRecord(std::string id, MediaDownloadState state)
{
    MediaDownload record = DownloadTesting::record(id, MediaDownloadAsset::movie(DownloadTesting::movieID), state,
                                                   at(1'700'000'000));
    record.jobID = id;
    record.ownerID = accountA;
    if (state == MediaDownloadState::downloaded) {
        // A file outside the folders the catalog manages stays where the record says.
        record.localFilePath = "/nonexistent/" + id + ".mp4";
    }
    return record;
}

/// A record that is ready to download: stage ready, URL, length and checksum.
inline MediaDownload readyRecord(std::string id, MediaDownloadState state = MediaDownloadState::readyToDownload)
{
    MediaDownload record = movieRecord(std::move(id), state);
    record.stage = DownloadJobStage::ready;
    record.progress = 0.3;
    record.downloadURL = VantrelNetwork::URL("https://files.example/movie.mp4");
    record.expectedContentLength = 5;
    record.checksum = DownloadChecksum{"sha256", "abc"};
    return record;
}

template <class E>
bool failsWith(const std::exception_ptr& error, const std::function<bool(const E&)>& check = {})
{
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const E& typed) {
        return !check || check(typed);
    } catch (...) {
    }
    return false;
}

inline bool isNotFound(const std::exception_ptr& error)
{
    return failsWith<Architecture::AppError>(error, [](const Architecture::AppError& e) { return e.isNotFound(); });
}

inline std::string appErrorText(const std::exception_ptr& error)
{
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const Architecture::AppError& e) {
        return e.description();
    } catch (...) {
        return "not an AppError";
    }
    return "no error";
}

} // namespace Vantrel::DownloadUseCaseTesting
