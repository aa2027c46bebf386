/*
 * Checks two download interfaces at their edges: what their base classes do for members an
 * implementation leaves out, and what a composed application gets when it registered no
 * implementation. Two small fakes override the required members, and the tests then call the
 * inherited ones, so any effect seen in a fake came through the base class. Results arrive as
 * coroutine tasks, and blockingWait runs each to its end and lets its exception reach the test.
 * The last test needs no fake: it resolves both interfaces from a DependencyValues marked as
 * composed and expects refusals.
 */
#include "client/app/DownloadsDependencyKeys.h"
#include "client/domain/repositories/DownloadsRepository.h"
#include "client/downloads/download_fixtures.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/BlockingWait.h"
#include "network/core/URLError.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using namespace DownloadTesting;
using Architecture::AppError;
using Architecture::blockingWait;
using Architecture::Task;

// Shared starting point: tests copy it and change one field, so a comparison that turns out
// unequal can be traced to that field.
const MediaDownload stored = record("d1", MediaDownloadAsset::movie(movieID), MediaDownloadState::queued, at(5));

/// Keeps one optional stored record and writes down every call.
class RecordingCatalog final : public DownloadsCatalogRepository {
public:
    using DownloadsCatalogRepository::upsert;

    // Returned by download for whatever id is asked. upsert leaves it alone, so a write is seen in
    // upserted and not by reading again.
    std::optional<MediaDownload> record;
    std::vector<std::string> calls;
    // Holds the writes that went through; a failing write shows up in calls but not here.
    std::vector<MediaDownload> upserted;
    bool failsRead = false;
    bool failsWrite = false;

    // Leaves no entry in calls, unlike download and the single-record upsert.
    Task<std::vector<MediaDownload>> downloads() override { co_return std::vector<MediaDownload>(); }
    Task<std::optional<MediaDownload>> download(std::string id) override
    {
        // Logged before the failure check, so an attempt that throws is still on record.
        calls.push_back("download " + id);
        if (failsRead) {
            // This function is a coroutine because of its co_return, so the exception is kept in
            // the task and surfaces when the task is waited for.
            throw std::runtime_error("read failed");
        }
        co_return record;
    }
    Task<void> upsert(MediaDownload download) override
    {
        calls.push_back("upsert " + download.id);
        if (failsWrite) {
            throw std::runtime_error("write failed");
        }
        upserted.push_back(std::move(download));
        co_return;
    }
    Task<void> deleteDownload(std::string) override { co_return; }
};

/// Implements only what the contract requires; records the progress function it is handed.
class MinimalRepository final : public DownloadsRepository {
public:
    using DownloadsRepository::downloadFile;

    // Empty until downloadFile runs, then whether the handler it got was callable. The third state
    // tells "never called" from "called without a handler".
    std::optional<bool> handedProgress;

    Task<DownloadOptionSet> fetchOptions(MediaDownloadAsset) override { co_return DownloadOptionSet{}; }
    Task<DownloadPreparationJob> createMovieJob(boost::uuids::uuid, DownloadSelection) override
    {
        // With no co_return in the body this is a plain function, so it throws at the call itself,
        // before a Task exists.
        throw std::logic_error("unused");
    }
    Task<DownloadPreparationJob> createEpisodeJob(boost::uuids::uuid, boost::uuids::uuid, DownloadSelection) override
    {
        throw std::logic_error("unused");
    }
    Task<DownloadBatch> createSeasonJobs(boost::uuids::uuid, std::int64_t,
                                         std::vector<SeasonDownloadEpisodeSelection>) override
    {
        co_return DownloadBatch{};
    }
    Task<DownloadPreparationJob> fetchJob(std::string) override { throw std::logic_error("unused"); }
    Task<MediaDownload> downloadFile(MediaDownload download, ProgressHandler progress) override
    {
        // Noted ahead of the failure branch, so it is set for a failing transfer too. The id
        // "fails" is what selects that branch.
        handedProgress = static_cast<bool>(progress);
        if (download.id == "fails") {
            throw std::runtime_error("transfer failed");
        }
        download.state = MediaDownloadState::downloaded;
        co_return download;
    }
    Task<void> cancelJob(std::string) override { co_return; }
};

// The two-argument upsert takes the new record first and the expected current one second. It
// writes when the catalog's record equals the expected one, and its result says whether it wrote.
TEST(DownloadsCatalogRepository, DefaultCompareAndSwapIsAReadThenAWrite)
{
    MediaDownload newer = stored;
    newer.state = MediaDownloadState::preparing;
    MediaDownload progressed = stored;
    progressed.progress = 0.5;

    // An absent record and one whose progress moved to 0.5 both differ from the expected value, so
    // nothing is written; the untouched record matches and is replaced by newer.
    const struct {
        std::optional<MediaDownload> inCatalog;
        bool stores;
    } cases[] = {{std::nullopt, false}, {progressed, false}, {stored, true}};
    for (const auto& c : cases) {
        // A new catalog for each case keeps calls and upserted from carrying over.
        RecordingCatalog catalog;
        catalog.record = c.inCatalog;
        EXPECT_EQ(blockingWait(catalog.upsert(newer, stored)), c.stores);
        const std::vector<std::string> expectedCalls =
            c.stores ? std::vector<std::string>{"download d1", "upsert d1"} : std::vector<std::string>{"download d1"};
        EXPECT_EQ(catalog.calls, expectedCalls);
        EXPECT_EQ(catalog.upserted, c.stores ? std::vector<MediaDownload>{newer} : std::vector<MediaDownload>{});
    }

    // A record written and read back through the coding still compares equal.
    RecordingCatalog roundTrip;
    roundTrip.record = decoded<MediaDownload>(encoded(stored));
    EXPECT_TRUE(blockingWait(roundTrip.upsert(newer, stored)));

    // A failed read must come out as an exception; a false result would look like a lost race.
    RecordingCatalog failingRead;
    failingRead.record = stored;
    failingRead.failsRead = true;
    EXPECT_THROW(blockingWait(failingRead.upsert(newer, stored)), std::runtime_error);
    RecordingCatalog failingWrite;
    // The record has to match the expected one here, or the swap would stop before reaching the
    // write that fails.
    failingWrite.record = stored;
    failingWrite.failsWrite = true;
    EXPECT_THROW(blockingWait(failingWrite.upsert(newer, stored)), std::runtime_error);
}

TEST(DownloadsRepository, DefaultsOfTheOptionalOperations)
{
    MinimalRepository repository;
    try {
        blockingWait(repository.fetchBatch("b1"));
        // Without this line a default that returned normally would let the test pass unnoticed.
        ADD_FAILURE() << "the default fetched a batch";
    } catch (const VantrelNetwork::URLError& error) {
        EXPECT_EQ(error.code(), static_cast<std::int64_t>(VantrelNetwork::URLError::Code::unsupportedURL));
    }
    // The inherited removal does nothing and succeeds, so an implementation without transfer data
    // need not override it.
    EXPECT_NO_THROW(blockingWait(repository.removeTransferData(stored)));

    EXPECT_EQ(blockingWait(repository.downloadFile(stored)).state, MediaDownloadState::downloaded);
    // The one-argument overload forwards to the override with an empty handler. An unset optional
    // does not equal false, so this also proves the override ran.
    EXPECT_EQ(repository.handedProgress, false);
    MediaDownload failing = stored;
    failing.id = "fails";
    EXPECT_THROW(blockingWait(repository.downloadFile(failing)), std::runtime_error);
}

TEST(DownloadsDependencyKeys, ComposedFallbacksRefuseEveryCallClearly)
{
    // The defaults serve the canned stub; a composed application that registered nothing
    // reads these refusing fallbacks instead.
    Architecture::DependencyValues values;
    // Has to come before the two lookups, since the mark decides which fallback they return.
    values.markComposed();
    const auto repository = downloadsRepository(values);
    const auto catalog = downloadsCatalogRepository(values);
    ASSERT_TRUE(repository && catalog);

    // Compares the whole error, not just its text. A call that returns is reported without ending
    // the test, so the remaining calls are still checked.
    const auto refusedWith = [](const char* message, const std::function<void()>& call) {
        try {
            call();
            ADD_FAILURE() << "answered: " << message;
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::network(message));
        }
    };
    const char* remote = "Downloads repository is unavailable.";
    refusedWith(remote, [&] { blockingWait(repository->fetchOptions(MediaDownloadAsset::movie(movieID))); });
    refusedWith(remote, [&] { blockingWait(repository->createMovieJob(movieID, {})); });
    refusedWith(remote, [&] { blockingWait(repository->createEpisodeJob(showID, episodeID, {})); });
    refusedWith(remote, [&] { blockingWait(repository->createSeasonJobs(showID, 1, {})); });
    refusedWith(remote, [&] { blockingWait(repository->fetchJob("j")); });
    refusedWith(remote, [&] { blockingWait(repository->fetchBatch("b")); });
    refusedWith(remote, [&] { blockingWait(repository->downloadFile(stored)); });
    refusedWith(remote, [&] { blockingWait(repository->cancelJob("j")); });
    // The one exception on this interface: removing transfer data succeeds quietly even in the
    // refusing fallback.
    EXPECT_NO_THROW(blockingWait(repository->removeTransferData(stored)));

    // The catalog is local, yet its refusals are expected as AppError::network too, because
    // refusedWith builds that kind for both messages.
    const char* local = "Downloads catalog is unavailable.";
    refusedWith(local, [&] { blockingWait(catalog->downloads()); });
    refusedWith(local, [&] { blockingWait(catalog->download("d1")); });
    refusedWith(local, [&] { blockingWait(catalog->upsert(stored)); });
    refusedWith(local, [&] { blockingWait(catalog->upsert(stored, stored)); });
    refusedWith(local, [&] { blockingWait(catalog->deleteDownload("d1")); });
}

} // namespace
} // namespace Vantrel
