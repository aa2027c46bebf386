#pragma once

// The downloads screen model in tests: the real downloads and status use cases over fakes whose
// calls wait on the switchboard until the test answers them (or answer at once when told), a
// manual clock, a jitter source the test sets, recording loggers and a drivable main loop.
//
// Switchboard names: "downloads" (the catalog read; it finishes even when its caller is
// cancelled, as a catalog read does), "download <id>", "upsert <id>", "delete <id>",
// "cancelJob <id>" and "status".

#include "client/switchboard_harness.h"

#include "client/domain/repositories/DownloadsRepository.h"
#include "client/domain/repositories/StatusRepository.h"
#include "client/downloads/download_fixtures.h"
#include "client/presentation/downloads/DownloadsViewModel.h"
#include "client/usecases/DownloadsUseCase.h"
#include "client/usecases/StatusUseCase.h"

#include <boost/uuid/name_generator_sha1.hpp>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel::DownloadsScreenTesting {

using Architecture::Task;
using HomeTesting::Switchboard;
using DownloadTesting::at;
using DownloadTesting::uuid;

class SwitchboardDownloadsCatalog final : public DownloadsCatalogRepository {
public:
    using DownloadsCatalogRepository::upsert;

    explicit SwitchboardDownloadsCatalog(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    Task<std::vector<MediaDownload>> downloads() override
    {
        const auto read = Architecture::spawn(board_->call<std::vector<MediaDownload>>("downloads", ""),
                                              &Architecture::mainExecutor());
        co_return co_await read.value();
    }
    Task<std::optional<MediaDownload>> download(std::string id) override
    {
        return board_->call<std::optional<MediaDownload>>("download", std::move(id));
    }
    Task<void> upsert(MediaDownload download) override { co_await board_->call<bool>("upsert", download.id); }
    Task<void> deleteDownload(std::string id) override { co_await board_->call<bool>("delete", std::move(id)); }

private:
    std::shared_ptr<Switchboard> board_;
};

class SwitchboardDownloadsServer final : public DownloadsRepository {
public:
    using DownloadsRepository::downloadFile;

    explicit SwitchboardDownloadsServer(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    Task<DownloadOptionSet> fetchOptions(MediaDownloadAsset) override { throw unused(); }
    Task<DownloadPreparationJob> createMovieJob(boost::uuids::uuid, DownloadSelection) override { throw unused(); }
    Task<DownloadPreparationJob> createEpisodeJob(boost::uuids::uuid, boost::uuids::uuid, DownloadSelection) override
    {
        throw unused();
    }
    Task<DownloadBatch> createSeasonJobs(boost::uuids::uuid, std::int64_t,
                                         std::vector<SeasonDownloadEpisodeSelection>) override
    {
        throw unused();
    }
    Task<DownloadPreparationJob> fetchJob(std::string) override { throw unused(); }
    Task<MediaDownload> downloadFile(MediaDownload, ProgressHandler) override { throw unused(); }
    Task<void> cancelJob(std::string jobID) override { co_await board_->call<bool>("cancelJob", std::move(jobID)); }

private:
    static std::logic_error unused() { return std::logic_error("the downloads screen never asks for this"); }
    std::shared_ptr<Switchboard> board_;
};

class SwitchboardStatus final : public StatusRepository {
public:
    explicit SwitchboardStatus(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}
    Task<void> checkServerStatus() override { co_await board_->call<bool>("status", ""); }

private:
    std::shared_ptr<Switchboard> board_;
};

inline std::exception_ptr downloadsOffline()
{
    return std::make_exception_ptr(Architecture::AppError::unknown("offline"));
}
inline std::exception_ptr downloadsCancelled() { return std::make_exception_ptr(Architecture::CancellationError()); }

/// A record of `asset` in `state` updated at `seconds`, with nothing else set.
inline MediaDownload downloadRecord(std::string id, MediaDownloadAsset asset, MediaDownloadState state,
                                    std::int64_t seconds = 1'700'000'000)
{
    return DownloadTesting::record(std::move(id), std::move(asset), state, at(seconds));
}

/// A stable UUID for a test name.
inline boost::uuids::uuid namedID(const std::string& name)
{
    return boost::uuids::name_generator_sha1(boost::uuids::ns::oid())(name);
}

/// A movie record whose movie is named after its id.
inline MediaDownload movieDownload(std::string id, MediaDownloadState state, std::int64_t seconds = 1'700'000'000)
{
    const boost::uuids::uuid movie = namedID(id);
    return downloadRecord(std::move(id), MediaDownloadAsset::movie(movie), state, seconds);
}

struct ScreenHarness : SwitchboardTesting::SwitchboardHarness<DownloadsViewModel> {
    double jitter = 0.5;

    Architecture::DependencyContext context()
    {
        DownloadsUseCase::Dependencies dependencies;
        dependencies.repository = std::make_shared<SwitchboardDownloadsServer>(board);
        dependencies.catalogRepository = std::make_shared<SwitchboardDownloadsCatalog>(board);
        dependencies.logger = useCaseLogger;
        dependencies.now = [clock = clock] { return clock->currentDate(); };
        return Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            setDownloadsUseCase(values, std::make_shared<DownloadsUseCase>(dependencies));
            setStatusUseCase(values, StatusUseCase(std::make_shared<SwitchboardStatus>(board), useCaseLogger));
            values.set<Architecture::ClockKey>(clock);
            values.set<Architecture::LoggerKey>(logger);
        });
    }
    void make(bool startsInOfflineMode = false)
    {
        model = context().scope(
            [&] { return std::make_shared<DownloadsViewModel>(startsInOfflineMode, [this] { return jitter; }); });
    }
    /// Made, with every catalog read answered with `rows` at once, and shown.
    void shown(const std::vector<MediaDownload>& rows, bool startsInOfflineMode = false)
    {
        board->answerWith("downloads", rows);
        make(startsInOfflineMode);
        send(DownloadsAction::appear());
    }
    std::size_t reads() const { return callCount("downloads"); }
};

} // namespace Vantrel::DownloadsScreenTesting
