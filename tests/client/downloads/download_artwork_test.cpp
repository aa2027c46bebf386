/*
 * Tests the coordinator that runs one artwork enrichment per download key and the cache that
 * copies poster and backdrop images into a download's own folder. The coordinator tests park each
 * operation on a manual clock, so a test decides when it ends and can watch the pending count
 * while it is still held. The cache tests send the real URL session to a local fake server and let
 * the cache write under a scratch folder, then compare the returned record, the files on disk and
 * the number of requests served. The fixture's members build on one another in declaration order:
 * folder, server, session, loader, cache.
 */
#include "architecture/core/ManualClock.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "client/downloads/DownloadArtworkCache.h"
#include "client/downloads/DownloadArtworkEnrichmentCoordinator.h"
#include "client/downloads/DownloadLocalFileLayout.h"
#include "client/downloads/download_fixtures.h"
#include "client/downloads/downloads_catalog_support.h"
#include "client/networking/ApplicationURLSession.h"
#include "client/transfers/transfer_test_support.h"
#include "network/client/URLSession.h"
#include "network/core/URLError.h"
#include "network/core/URLResponse.h"
#include "support/FakeServer.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace Vantrel::DownloadArtworkTests {

namespace fs = std::filesystem;
using Architecture::Task;
using Architecture::blockingWait;
using Testing::ScriptedReply;

using DownloadTesting::eventually;

/// An enrichment that waits until the test lets it go. A cancelled wait ends it, unless it is
/// stubborn: then it waits on until it is let go.
struct HeldEnrichment {
    // Time moves only through release(), so the sleep in operation() ends by release or by
    // cancellation and cannot simply run out.
    Architecture::ManualClock clock;
    // A plain bool that the operation reads while it runs, so set it before scheduling.
    bool stubborn = false;
    // Atomic, like the other flags, because the test polls it while the operation is still
    // running.
    std::atomic<bool> sawCancellation = false;
    std::atomic<bool> ended = false;

    // The operation keeps a pointer to this object, so the object must stay alive until the
    // operation has ended. The tests see to that by waiting for the end before the object leaves
    // its scope.
    DownloadArtworkEnrichmentCoordinator::Operation operation()
    {
        // The captured pointer lives in the lambda object and not in the coroutine's frame, so
        // whoever holds the operation must keep it until the task completes.
        return [this]() -> Task<void> {
            try {
                co_await clock.sleep(std::chrono::seconds(1));
            } catch (const Architecture::CancellationError&) {
                // Set before the stubborn loop, so a test can see that the cancellation arrived
                // while the enrichment is still held.
                sawCancellation = true;
                // A cancelled task's sleeps end at once: a stubborn one waits by hand.
                while (stubborn && !released()) {
                    // This blocks its thread instead of suspending, which is what lets it outlast
                    // the cancellation.
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            // Reached on both ways out, after a normal wake and after a caught cancellation, so by
            // itself it does not tell which one happened; sawCancellation does.
            ended = true;
        };
    }
    // The tests wait for this before they cancel or release, so that the cancellation or the
    // clock's advance meets a sleep already under way.
    bool waiting() const { return clock.sleeperCount() > 0; }
    void release()
    {
        // Two waits need two signals: the advance ends a sleep still in progress, while the flag
        // ends the stubborn loop, which no longer looks at the clock.
        isReleased = true;
        clock.advance(std::chrono::seconds(1));
    }
    bool released() const { return isReleased; }

    std::atomic<bool> isReleased = false;
};

// Blocks until the count has been read, which turns the coroutine into a plain value for
// assertions and for the predicates given to eventually().
std::size_t pending(const std::shared_ptr<DownloadArtworkEnrichmentCoordinator>& coordinator)
{
    return blockingWait(coordinator->pendingCount());
}

// Both operations use key "a". The second schedule cancels the first, and when the first ends it
// must not take away the entry that now belongs to the second. A removal by key alone would show
// as a count of 0 instead of 1 while the second is still waiting.
TEST(DownloadArtworkEnrichmentCoordinatorTest, SchedulingAgainCancelsTheEarlierAndOnlyTheLastRemovesItsEntry)
{
    const auto coordinator = DownloadArtworkEnrichmentCoordinator::make();
    HeldEnrichment first;
    HeldEnrichment second;
    blockingWait(coordinator->schedule("a", first.operation()));
    // Without this wait the cancellation could come before the first operation has entered its try
    // block, and sawCancellation would stay false.
    ASSERT_TRUE(eventually([&] { return first.waiting(); }));
    blockingWait(coordinator->schedule("a", second.operation()));
    ASSERT_TRUE(eventually([&] { return first.ended.load(); }));
    EXPECT_TRUE(first.sawCancellation);
    ASSERT_TRUE(eventually([&] { return second.waiting(); }));
    // The cancelled enrichment has ended and reported; the entry is still its successor's.
    EXPECT_EQ(pending(coordinator), 1u);
    second.release();
    // The entry goes when the second operation ends by itself, so the count falls from 1 to 0
    // without a call to cancel.
    ASSERT_TRUE(eventually([&] { return pending(coordinator) == 0; }));
    EXPECT_FALSE(second.sawCancellation);
}

// Runs the same scene twice, once with cancel on one key and once with cancelAllAndWait. In both
// rounds the call may return only after the stubborn operation has really ended.
TEST(DownloadArtworkEnrichmentCoordinatorTest, CancellingWaitsForAnEnrichmentThatIgnoresCancellation)
{
    const auto coordinator = DownloadArtworkEnrichmentCoordinator::make();
    // Nothing to cancel: both return at once.
    blockingWait(coordinator->cancel("none"));
    blockingWait(coordinator->cancelAllAndWait());

    // The coordinator is shared by both rounds, so the first must leave no entries behind or the
    // counts of the second would be wrong.
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "cancelAllAndWait" : "cancel");
        HeldEnrichment stubborn;
        stubborn.stubborn = true;
        HeldEnrichment other;
        blockingWait(coordinator->schedule("stubborn", stubborn.operation()));
        blockingWait(coordinator->schedule("other", other.operation()));
        ASSERT_TRUE(eventually([&] { return stubborn.waiting() && other.waiting(); }));
        // Spawned and not awaited here, because the call cannot finish before release(), which
        // this same thread makes further down.
        Architecture::TaskHandle<void> cancelling =
            Architecture::spawnDetached(all ? coordinator->cancelAllAndWait() : coordinator->cancel("stubborn"));
        ASSERT_TRUE(eventually([&] { return stubborn.sawCancellation.load(); }));
        // Gives a cancel that does not wait the time to finish. Checked at once, the next line
        // could pass merely because the call had not got far yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(cancelling.isFinished());
        // The entry is dropped when cancelling starts, not when the operation ends: the stubborn
        // one still runs here, yet only "other" is counted after cancel, and nothing after
        // cancelAllAndWait.
        EXPECT_EQ(pending(coordinator), all ? 0u : 1u);
        stubborn.release();
        blockingWait(cancelling.value());
        // Read without polling on purpose: once the cancelling call has returned, the operation
        // must already be over.
        EXPECT_TRUE(stubborn.ended);
        // Cancelling one key leaves the other operation alone, so this is false in the first round
        // and true in the second.
        EXPECT_EQ(other.sawCancellation.load(), all);
        if (!all) {
            // In the first round "other" is still asleep and points at a local of this loop body,
            // so it has to end before the round does.
            other.release();
            ASSERT_TRUE(eventually([&] { return pending(coordinator) == 0; }));
        }
    }
}

// MARK: - Cache

/// A session that answers every request with a response that is not HTTP, and hands its body
/// on whole (within the bound) where a transport that speaks HTTP would keep it to successes.
class NonHTTPSession final : public VantrelNetwork::URLSession {
public:
    Task<VantrelNetwork::TransportResponse> boundedData(const VantrelNetwork::URLRequest& request,
                                                        std::int64_t maximumBodyBytes) override
    {
        VantrelNetwork::TransportResponse answer = co_await data(request);
        // A body of exactly the bound passes; one byte more throws and nothing is handed on.
        if (static_cast<std::int64_t>(answer.data.size()) > maximumBodyBytes) {
            throw VantrelNetwork::URLError(VantrelNetwork::URLError::Code::dataLengthExceedsMaximum);
        }
        co_return answer;
    }
    // boundedData goes through here as well, so a bounded fetch counts as one request.
    Task<VantrelNetwork::TransportResponse> data(const VantrelNetwork::URLRequest& request) override
    {
        ++requests;
        // Built as the plain URLResponse, so the loader finds no HTTP status to judge by.
        co_return VantrelNetwork::TransportResponse{VantrelNetwork::Data(std::string("plain bytes")),
                                                    std::make_shared<VantrelNetwork::URLResponse>(request.url())};
    }
    std::atomic<int> requests = 0;
};

std::string fileBytes(const fs::path& path) { return Testing::readFileBytes(path); }

void writeBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Members are destroyed in reverse order, so the cache goes first and the scratch folder last.
// Keep the folder declared ahead of the cache, whose root callback reads it.
class FileBackedDownloadArtworkCacheTest : public ::testing::Test {
protected:
    // The server outlives the session: a connection the session keeps open would hold the
    // server's shutdown until its idle time-out.
    Testing::ScratchFolder folder;
    Testing::FakeServer server;

    // Not created by the fixture, so a test can tell from its existence whether the cache has made
    // anything.
    fs::path root() const { return folder.path() / "OfflineDownloads"; }
    // Asks the same layout code for the folder instead of spelling the path out. The tests often
    // pass a throwaway record with the same id, since the addresses and recorded paths make no
    // difference to the folder.
    fs::path artworkFolder(const MediaDownload& record) const
    {
        return DownloadLocalFileLayout::artworkDirectoryURL(record, root());
    }
    VantrelNetwork::URL image(const std::string& name) const { return VantrelNetwork::URL(server.baseURL() + "/img/" + name); }
    // Counts what reached the server, which shows a reused file apart from one fetched again with
    // the same bytes.
    std::size_t fetches(const std::string& name) const { return server.count("GET", "/img/" + name); }

    std::shared_ptr<VantrelNetwork::URLSession> session =
        std::make_shared<CurlApplicationURLSession>(ApplicationURLSession::configuration(), nullptr);
    std::shared_ptr<URLSessionDownloadArtworkDataLoader> loader =
        std::make_shared<URLSessionDownloadArtworkDataLoader>(session);
    // The root is a callback and not a fixed path: the cache asks for it when it has work to do,
    // and a failure to give one surfaces in that call.
    FileBackedDownloadArtworkCache cache{loader, [this] { return root(); }};

    /// A downloaded movie of account A with the given addresses and recorded paths.
    static MediaDownload artworkRecord(const std::string& id, std::optional<VantrelNetwork::URL> poster,
                                       std::optional<VantrelNetwork::URL> backdrop,
                                       std::optional<std::string> posterPath = std::nullopt,
                                       std::optional<std::string> backdropPath = std::nullopt)
    {
        // The times and the owner are fixed, so two records built from the same arguments compare
        // equal and a test can check a whole record at once.
        MediaDownload record = DownloadTesting::record(id, MediaDownloadAsset::movie(DownloadTesting::movieID),
                                                       MediaDownloadState::downloaded, DownloadTesting::at(1));
        record.ownerID = DownloadTesting::accountA;
        record.filename = id + ".mp4";
        OfflineMediaMetadata metadata;
        metadata.title = "Title";
        metadata.posterURL = std::move(poster);
        metadata.backdropURL = std::move(backdrop);
        metadata.localPosterPath = std::move(posterPath);
        metadata.localBackdropPath = std::move(backdropPath);
        record.metadata = std::move(metadata);
        return record;
    }

    // The given record stays as it was; new paths appear only in the returned one, so tests can
    // compare the two.
    MediaDownload cached(const MediaDownload& record) { return blockingWait(cache.cacheArtwork(record)); }
};

TEST_F(FileBackedDownloadArtworkCacheTest, StoresEachImageOnceAndKeepsWhatItCannotFetch)
{
    server.on("GET", "/img/poster.jpg", ScriptedReply{200, "POSTER", "image/jpeg"});
    server.on("GET", "/img/backdrop.jpg", ScriptedReply{200, "BACKDROP", "image/jpeg"});
    server.on("GET", "/img/broken.jpg", ScriptedReply{200, "not a picture at all", "image/jpeg"});
    server.on("GET", "/img/missing.jpg", ScriptedReply::withStatus(404, "gone"));
    // The status says success but the connection breaks during the body, so a cache that trusted
    // the status alone would store a partial image.
    server.on("GET", "/img/dropped.jpg", ScriptedReply{.status = 200, .body = "PARTIAL", .dropConnection = true});

    // Nothing to work on: unchanged, no folder made, the root not even asked.
    MediaDownload bare = artworkRecord("bare", std::nullopt, std::nullopt);
    // A record with no metadata at all is a separate case from one whose metadata holds no
    // addresses, which follows.
    bare.metadata.reset();
    EXPECT_EQ(cached(bare), bare);
    const MediaDownload noAddresses = artworkRecord("none", std::nullopt, std::nullopt);
    EXPECT_EQ(cached(noAddresses), noAddresses);
    EXPECT_FALSE(fs::exists(root()));

    // Both images: stored as sent, recorded; the update time is not the cache's business.
    const MediaDownload both = artworkRecord("both", image("poster.jpg"), image("backdrop.jpg"));
    const MediaDownload withBoth = cached(both);
    const fs::path bothFolder = artworkFolder(both);
    EXPECT_EQ(withBoth.metadata->localPosterPath, (bothFolder / "poster.jpg").string());
    EXPECT_EQ(withBoth.metadata->localBackdropPath, (bothFolder / "backdrop.jpg").string());
    EXPECT_EQ(fileBytes(bothFolder / "poster.jpg"), "POSTER");
    EXPECT_EQ(fileBytes(bothFolder / "backdrop.jpg"), "BACKDROP");
    EXPECT_EQ(withBoth.updatedAt, both.updatedAt);
    // Again, from the recorded paths, or from the files alone: nothing is fetched.
    EXPECT_EQ(cached(withBoth), withBoth);
    // This record has no recorded paths, so the cache must find the files under their fixed names
    // in the folder and fill the paths in.
    EXPECT_EQ(cached(both), withBoth);
    EXPECT_EQ(fetches("poster.jpg"), 1u);
    EXPECT_EQ(fetches("backdrop.jpg"), 1u);

    // A recorded poster file of this download is kept even with an address.
    const fs::path keptFolder = artworkFolder(artworkRecord("kept", std::nullopt, std::nullopt));
    // The name differs from the poster.jpg that the cache writes, so this file can be found only
    // through the recorded path.
    writeBytes(keptFolder / "older-poster.png", "OLD");
    const MediaDownload kept =
        artworkRecord("kept", image("poster.jpg"), std::nullopt, (keptFolder / "older-poster.png").string());
    EXPECT_EQ(cached(kept), kept);
    // Still 1 from the first section: the address was not used although it was present.
    EXPECT_EQ(fetches("poster.jpg"), 1u);

    // Failed fetches leave their path as it was; the other image is still stored. A picture
    // that does not decode is stored all the same: the cache does not look at the bytes.
    struct Case {
        const char* poster;
        bool posterStored;
    };
    for (const Case& c : {Case{"missing.jpg", false}, Case{"dropped.jpg", false}, Case{"broken.jpg", true}}) {
        SCOPED_TRACE(c.poster);
        // Each case gets its own id and so its own folder; otherwise a poster stored by one case
        // would be found by the next.
        const std::string id = std::string("case-") + c.poster;
        const MediaDownload record = artworkRecord(id, image(c.poster), image("backdrop.jpg"));
        const MediaDownload result = cached(record);
        const fs::path caseFolder = artworkFolder(record);
        EXPECT_EQ(result.metadata->localBackdropPath, (caseFolder / "backdrop.jpg").string());
        // The stored name is poster.jpg whatever the address calls the image, so "broken.jpg" also
        // ends up there.
        EXPECT_EQ(fs::exists(caseFolder / "poster.jpg"), c.posterStored);
        EXPECT_EQ(result.metadata->localPosterPath.has_value(), c.posterStored);
    }
    EXPECT_EQ(fileBytes(artworkFolder(artworkRecord("case-broken.jpg", std::nullopt, std::nullopt)) / "poster.jpg"),
              "not a picture at all");

    // Every image failing: the record comes back as it was.
    const MediaDownload failing = artworkRecord("failing", image("missing.jpg"), image("missing.jpg"));
    EXPECT_EQ(cached(failing), failing);
}

// An image that cannot be fetched is absorbed by the cache, but an error from the root callback
// reaches the caller. A record without addresses or paths never asks for the root, so even this
// cache returns it unchanged.
TEST_F(FileBackedDownloadArtworkCacheTest, OnlyAFailingRootFailsTheCall)
{
    FileBackedDownloadArtworkCache rootless(loader, []() -> fs::path { throw std::runtime_error("no storage"); });
    const MediaDownload record = artworkRecord("r", image("poster.jpg"), std::nullopt);
    EXPECT_THROW(blockingWait(rootless.cacheArtwork(record)), std::runtime_error);
    const MediaDownload bare = artworkRecord("bare", std::nullopt, std::nullopt);
    EXPECT_EQ(blockingWait(rootless.cacheArtwork(bare)), bare);
}

// A recorded path counts only if it leads to an existing file inside the download's artwork
// folder. Otherwise it is cleared when there is no address, or replaced by a freshly fetched
// poster when there is one.
TEST_F(FileBackedDownloadArtworkCacheTest, ARecordedPathOutsideTheArtworkFolderIsNeverUsed)
{
    server.on("GET", "/img/poster.jpg", ScriptedReply{200, "POSTER", "image/jpeg"});
    // Lies in the scratch folder but beside the root, so it is outside every artwork folder.
    const fs::path secret = folder.path() / "home" / "u" / ".ssh" / "id_ed25519";
    writeBytes(secret, "PRIVATE KEY");
    // Taken before the cache runs: a rewrite with the same bytes would pass the content check at
    // the end, but not this one.
    const auto secretWritten = fs::last_write_time(secret);
    // A link inside the artwork folder that points out, and a poster file that is such a link.
    const fs::path linkFolder = artworkFolder(artworkRecord("link", std::nullopt, std::nullopt));
    fs::create_directories(linkFolder);
    // The link's own path is inside the folder and only its target is outside, so comparing the
    // paths as text would accept it.
    fs::create_symlink(secret, linkFolder / "escape.jpg");
    const fs::path targetLinkFolder = artworkFolder(artworkRecord("target-link", std::nullopt, std::nullopt));
    fs::create_directories(targetLinkFolder);
    // This link has the very name the cache writes to, so writing through it would change the file
    // outside.
    fs::create_symlink(secret, targetLinkFolder / "poster.jpg");

    struct Case {
        std::string id;
        std::string recorded;
    };
    // In order: a regular file elsewhere, a device whose reading never ends, a link leading out,
    // and a path in the right folder with no file behind it.
    const std::vector<Case> cases = {
        {"outside", secret.string()},
        {"device", "/dev/zero"},
        {"link", (linkFolder / "escape.jpg").string()},
        {"gone", (linkFolder / "gone.jpg").string()},
    };
    for (const bool withAddress : {false, true}) {
        for (const Case& c : cases) {
            const std::string id = c.id + (withAddress ? "-fetched" : "-cleared");
            SCOPED_TRACE(id);
            // The "link" and "gone" paths point into the folder of id "link", so their records
            // must carry that id. With an id of their own they would be refused for lying in
            // another folder, and the intended check would not be reached.
            const fs::path ownFolder = c.id == "link" || c.id == "gone"
                ? linkFolder
                : artworkFolder(artworkRecord(id, std::nullopt, std::nullopt));
            MediaDownload record = artworkRecord(c.id == "link" || c.id == "gone" ? "link" : id,
                                                 withAddress ? std::optional(image("poster.jpg")) : std::nullopt,
                                                 std::nullopt, c.recorded);
            const MediaDownload result = cached(record);
            if (withAddress) {
                EXPECT_EQ(result.metadata->localPosterPath, (ownFolder / "poster.jpg").string());
                EXPECT_EQ(fileBytes(ownFolder / "poster.jpg"), "POSTER");
                // "link" and "gone" share a folder, so a poster left by the first would be reused
                // by the second and its fetch would go untested.
                fs::remove(ownFolder / "poster.jpg");
            } else {
                EXPECT_FALSE(result.metadata->localPosterPath);
            }
        }
    }
    // A poster target that is a link is not taken: the fetched file replaces the link itself.
    const MediaDownload linked =
        cached(artworkRecord("target-link", image("poster.jpg"), std::nullopt));
    EXPECT_EQ(linked.metadata->localPosterPath, (targetLinkFolder / "poster.jpg").string());
    EXPECT_FALSE(fs::is_symlink(targetLinkFolder / "poster.jpg"));
    EXPECT_EQ(fileBytes(targetLinkFolder / "poster.jpg"), "POSTER");

    EXPECT_EQ(fileBytes(secret), "PRIVATE KEY");
    EXPECT_EQ(fs::last_write_time(secret), secretWritten);
}

// The bound is inclusive: a body of maximumImageBytes is stored and one byte more is not, whether
// the length is announced or the body just keeps coming.
TEST_F(FileBackedDownloadArtworkCacheTest, TheLoaderFetchesOnlyHTTPWithABoundedBody)
{
    const std::int64_t limit = URLSessionDownloadArtworkDataLoader::maximumImageBytes;
    server.on("GET", "/img/at-limit.jpg", ScriptedReply{200, std::string(static_cast<std::size_t>(limit), 'a'), "image/jpeg"});
    server.on("GET", "/img/too-large.jpg",
              ScriptedReply{200, std::string(static_cast<std::size_t>(limit) + 1, 'b'), "image/jpeg"});
    // Sent chunked, with no length announced, so only counting the bytes stops it.
    ScriptedReply endless{200, "", "image/jpeg"};
    // Writes 1 MiB pieces until a write reports false, and at most 64 of them, so the server stops
    // even if the client reads on. The case needs a limit below 64 MiB to mean anything.
    endless.stream = [](const std::function<bool(std::string_view)>& write) {
        const std::string piece(1 << 20, 'c');
        for (int sent = 0; sent < 64 && write(piece); ++sent) {
        }
    };
    server.on("GET", "/img/endless.jpg", endless);

    struct Case {
        const char* name;
        bool stored;
    };
    for (const Case& c : {Case{"at-limit.jpg", true}, Case{"too-large.jpg", false}, Case{"endless.jpg", false}}) {
        SCOPED_TRACE(c.name);
        const MediaDownload record = artworkRecord(c.name, image(c.name), std::nullopt);
        const MediaDownload result = cached(record);
        EXPECT_EQ(result.metadata->localPosterPath.has_value(), c.stored);
        EXPECT_EQ(fs::exists(artworkFolder(record) / "poster.jpg"), c.stored);
    }
    // The full size shows that the image at the limit was stored whole and not cut short.
    EXPECT_EQ(fs::file_size(artworkFolder(artworkRecord("at-limit.jpg", std::nullopt, std::nullopt)) / "poster.jpg"),
              static_cast<std::uintmax_t>(limit));

    // A file address opens nothing and gives no path.
    const fs::path local = folder.path() / "local.jpg";
    writeBytes(local, "LOCAL");
    const MediaDownload fileAddressed =
        artworkRecord("file", VantrelNetwork::URL("file://" + local.string()), std::nullopt);
    EXPECT_EQ(cached(fileAddressed), fileAddressed);
    EXPECT_FALSE(fs::exists(artworkFolder(fileAddressed) / "poster.jpg"));

    // A success that is not an HTTP response is image data all the same.
    const auto plain = std::make_shared<NonHTTPSession>();
    FileBackedDownloadArtworkCache overPlain(std::make_shared<URLSessionDownloadArtworkDataLoader>(plain),
                                             [this] { return root(); });
    // The address names the fake server, but this session answers by itself, so no reply has to be
    // scripted.
    const MediaDownload plainRecord = artworkRecord("plain", image("anything.jpg"), std::nullopt);
    const MediaDownload plainResult = blockingWait(overPlain.cacheArtwork(plainRecord));
    EXPECT_EQ(fileBytes(*plainResult.metadata->localPosterPath), "plain bytes");
    EXPECT_EQ(plain->requests, 1);
}

} // namespace Vantrel::DownloadArtworkTests
