/*
 * Checks an artwork image pipeline from request to picture, through its memory cache, its disk
 * cache, its record of missing URLs and its network loads. The pipeline tests build a Fixture,
 * which joins a scripted session, a text codec and a hand-moved clock over one scratch folder,
 * then load pictures and judge the outcome by picture sizes, request counts and statistics. A
 * second pipeline made over the same folder starts with empty memory, which is how a disk read is
 * told from a memory hit. Tests of shared or cancelled loads hold the session's answers, wait
 * until the pipeline has reached the wanted state, and then release or cancel.
 */
#include "client/artwork/ArtworkImagePipeline.h"

#include "architecture/runtime/BlockingWait.h"
#include "client/support/SHA256.h"
#include "client/artwork/artwork_fakes.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <fstream>

namespace Vantrel {
namespace {

namespace fs = std::filesystem;
using Architecture::blockingWait;
using Architecture::TaskHandle;
using ArtworkTesting::eventually;
using ArtworkTesting::FakeCodec;
using ArtworkTesting::FakePicture;
using ArtworkTesting::HandClock;
using ArtworkTesting::pictureBytes;
using ArtworkTesting::ScriptedSession;
using Code = ArtworkImagePipelineError::Code;
using VantrelNetwork::URL;

constexpr const char* poster = "https://images.example.test/poster.jpg";

// The default box has the 2:3 shape of the 2000 x 3000 poster that Fixture serves, so a standard
// load fills it exactly at 360 x 540.
ArtworkImageRequest request(const std::string& url, double width = 360, double height = 540,
                            ArtworkImageVariant variant = ArtworkImageVariant::standard)
{
    return ArtworkImageRequest::make(URL(url), width, height, variant);
}

// The cast holds because the pipelines here decode with FakeCodec. The picture belongs to the
// value, so with a temporary value read the field in the same expression and do not keep the
// reference.
const FakePicture& pictureOf(const ArtworkImagePipeline::Value& value)
{
    return static_cast<const FakePicture&>(*value->picture());
}

// Returns the code of the pipeline error the action throws. Exceptions of other types pass through
// and fail the test. When nothing is thrown the failure is recorded first, so the returned
// decodingFailed cannot make a test that expects that code pass.
Code codeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ArtworkImagePipelineError& error) {
        return error.errorCode();
    }
    ADD_FAILURE() << "no pipeline error";
    return Code::decodingFailed;
}

// Owns the fakes and the scratch folder that its pipelines share. The folder is declared first and
// the pipeline last, so on destruction the fixture lets go of the pipeline before the folder goes.
struct Fixture {
    explicit Fixture(ArtworkImagePipelineConfiguration configuration = {}, bool withDisk = true)
    {
        // The member initializers have run by now, so make can already use the session, codec and
        // clock. memoryEvicted is still empty at this point.
        session->reply(poster, {200, pictureBytes(2000, 3000)});
        pipeline = make(configuration, withDisk);
    }
    // Builds another pipeline over the same session, codec, clock and folder but with memory of
    // its own. The eviction handler is copied as it is at this call, so a test that sets
    // memoryEvicted must make its pipeline again afterwards.
    std::shared_ptr<ArtworkImagePipeline> make(ArtworkImagePipelineConfiguration configuration, bool withDisk = true)
    {
        ArtworkImagePipeline::Settings settings;
        settings.session = session;
        if (withDisk) {
            settings.cacheDirectory = cacheFolder();
        }
        settings.configuration = configuration;
        settings.codec = codec;
        // Captures the shared pointer by value, so the clock lives as long as the pipeline does,
        // and moving it is seen by all pipelines of the fixture.
        settings.now = [clock = clock] { return (*clock)(); };
        // The one folder from which file URLs may be read; it lies beside the cache folder, not
        // inside it.
        settings.localFileRoots = {scratch.path() / "local"};
        settings.memoryEvicted = memoryEvicted;
        return ArtworkImagePipeline::make(std::move(settings));
    }
    fs::path cacheFolder() const { return scratch.path() / "Vantrel2" / "ArtworkPipeline-v1"; }
    ArtworkImagePipeline::Value load(const ArtworkImageRequest& request, bool forceReload = false)
    {
        return blockingWait(pipeline->image(request, forceReload));
    }
    ArtworkImagePipelineStatistics statistics() { return blockingWait(pipeline->statistics()); }
    // Lists the folder in no fixed order and leaves out names that start with a dot. Symbolic
    // links are listed too. The cache folder must exist, or the iterator throws.
    std::vector<fs::path> cacheFiles() const
    {
        std::vector<fs::path> files;
        for (const auto& item : fs::directory_iterator(cacheFolder())) {
            if (!item.path().filename().string().starts_with('.')) {
                files.push_back(item.path());
            }
        }
        return files;
    }
    /// Writes a cache file last used `age` seconds before the clock's time.
    fs::path cacheFile(const std::string& name, std::size_t size, double age)
    {
        const fs::path file = scratch.write(cacheFolder() / name, std::string(size, 'x'));
        // The write above stamps the file with the real time, while ages here are measured on the
        // hand-moved clock, so the stamp is replaced with one derived from that clock.
        fs::last_write_time(file, ArtworkImageLoader::fileTimeOf(
                                      (*clock)() - std::chrono::duration_cast<Architecture::Date::duration>(
                                                       std::chrono::duration<double>(age))));
        return file;
    }

    Testing::ScratchFolder scratch;
    std::shared_ptr<ScriptedSession> session = std::make_shared<ScriptedSession>();
    std::shared_ptr<FakeCodec> codec = std::make_shared<FakeCodec>();
    std::shared_ptr<HandClock> clock = std::make_shared<HandClock>();
    std::function<void()> memoryEvicted;
    std::shared_ptr<ArtworkImagePipeline> pipeline;
};

TEST(ArtworkImageRequestTest, PixelSizesRoundUpToAtLeastOne)
{
    struct Case {
        double width, height;
        std::int64_t expectedWidth, expectedHeight;
    };
    // Fractions go up: 359.2 becomes 360 and 100.7 becomes 101. Zero, negative and not-a-number
    // sizes become 1, and so does 1e300, which is not cut down to some largest size.
    for (const Case& c : {Case{359.2, 0.4, 360, 1}, Case{0, 0, 1, 1}, Case{1199.01, 600, 1200, 600},
                          Case{-5, 100.7, 1, 101}, Case{std::nan(""), 1e300, 1, 1}}) {
        const auto made = request(poster, c.width, c.height);
        EXPECT_EQ(made.targetPixelWidth, c.expectedWidth) << c.width;
        EXPECT_EQ(made.targetPixelHeight, c.expectedHeight) << c.height;
    }
    const auto standard = request(poster);
    const auto logo = request(poster, 360, 540, ArtworkImageVariant::trimmedLogo);
    // The same URL and size in another variant must be another key, or a logo could be answered
    // with the untrimmed picture.
    EXPECT_NE(standard, logo);
    EXPECT_EQ(standard, request(poster));
    EXPECT_EQ(std::hash<ArtworkImageRequest>{}(standard), std::hash<ArtworkImageRequest>{}(request(poster)));
    EXPECT_EQ(artworkImageVariant("trimmed-logo-v3"), ArtworkImageVariant::trimmedLogo);
    EXPECT_EQ(artworkImageVariant("logo-shadow-v1"), ArtworkImageVariant::logoShadow);
    for (const auto variant : {ArtworkImageVariant::standard, ArtworkImageVariant::trimmedLogo, ArtworkImageVariant::logoShadow}) {
        EXPECT_EQ(artworkImageVariant(rawValue(variant)), variant) << rawValue(variant);
    }
    // The loop above shows that the standard variant survives the trip through its raw value, so
    // that raw value is some other text than this one.
    EXPECT_EQ(artworkImageVariant("standard"), std::nullopt);
    // FakePicture reports 0 bytes for 0 x 0, but the value still costs 1, so an empty picture is
    // not free in a cache limited by cost.
    EXPECT_EQ(ArtworkImageValue(std::make_shared<FakePicture>(0, 0)).byteCost(), 1);
    EXPECT_EQ(ArtworkImageValue(std::make_shared<FakePicture>(360, 540)).byteCost(), 360 * 540 * 4);
}

// Follows one URL through the three places a picture can come from: network first, then memory for
// the same request, then the cache file for another size.
TEST(ArtworkImagePipelineTest, LoadsDownsampledFromTheNetworkThenAnswersFromMemory)
{
    Fixture f;
    const auto first = f.load(request(poster));
    EXPECT_EQ(pictureOf(first).width, 360);
    EXPECT_EQ(pictureOf(first).height, 540);
    EXPECT_EQ(f.load(request(poster)), first);
    EXPECT_EQ(f.session->requestCount(poster), 1);
    const auto statistics = f.statistics();
    EXPECT_EQ(statistics.requestCount, 2);
    EXPECT_EQ(statistics.networkLoadCount, 1);
    EXPECT_EQ(statistics.memoryHitCount, 1);
    // Two requests but one scan, because the clock has not moved between them.
    EXPECT_EQ(statistics.diskMaintenanceScanCount, 1);
    EXPECT_EQ(statistics.diskCacheEntryCount, 1);
    EXPECT_EQ(f.session->policies().front(), VantrelNetwork::URLRequestCachePolicy::returnCacheDataElseLoad);

    // Another size is another memory entry, decoded from the same file without a download.
    EXPECT_EQ(pictureOf(f.load(request(poster, 300, 450))).width, 300);
    EXPECT_EQ(f.session->requestCount(poster), 1);
    EXPECT_EQ(f.statistics().diskHitCount, 1);
    EXPECT_EQ(f.cacheFiles().size(), 1u);
}

// Pins the names of cache files. A change of key would leave files already on disk unfound.
TEST(ArtworkImagePipelineTest, CacheFileIsNamedByTheDigestOfTheURLAndAShadowsAlsoByItsSize)
{
    Fixture f;
    using enum ArtworkImageVariant;
    const std::string source = std::string("source-v1::") + poster;
    struct Case {
        ArtworkImageRequest request;
        std::string key;
    };
    // Size, scaling and the trimmed variant leave the key alone, so these requests share one file
    // and are worked out from it after reading. The shadow is a made picture that depends on its
    // box, so the box, 1200x600, is part of its key.
    for (const Case& c : {Case{request(poster), source}, Case{request(poster, 92, 138), source},
                          Case{ArtworkImageRequest::make(URL(poster), 92, 138, standard, ArtworkImageScaling::cover), source},
                          Case{request(poster, 1200, 600, trimmedLogo), source},
                          Case{request(poster, 1200, 600, logoShadow), std::string("logo-shadow-v1::1200x600::") + poster}}) {
        EXPECT_EQ(ArtworkImageLoader::diskKey(c.request), c.key);
    }
    const auto logo = request(poster, 1200, 600, trimmedLogo);
    f.load(logo);
    const fs::path expected = f.cacheFolder() / (sha256Hex(source) + ".image");
    ASSERT_EQ(f.cacheFiles(), std::vector<fs::path>{expected});
    // A SHA-256 digest is 64 hex digits, and ".image" adds 6.
    EXPECT_EQ(expected.filename().string().size(), 64u + 6u);
}

// Covers the size arithmetic of the scalings, and that they share one file while staying separate
// values.
TEST(ArtworkImagePipelineTest, EachScalingIsItsOwnValueDecodedAtItsSizeFromTheOneFetchedFile)
{
    Fixture f;
    const std::string wide = "https://images.example.test/wide.jpg";
    f.session->reply(wide, {200, pictureBytes(780, 439)});
    struct Case {
        ArtworkImageScaling scaling;
        double boxWidth, boxHeight;
        std::int64_t width, height;
    };
    // A landscape picture in portrait boxes: the longest side, inside, covering; then a box a
    // step larger and one of the picture's own shape.
    const std::array cases{Case{ArtworkImageScaling::longestSide, 156, 234, 234, 132},
                           Case{ArtworkImageScaling::fit, 156, 234, 156, 88},
                           Case{ArtworkImageScaling::cover, 156, 234, 416, 234},
                           Case{ArtworkImageScaling::cover, 221, 331, 588, 331},
                           Case{ArtworkImageScaling::fit, 390, 220, 390, 220}};
    const auto scaled = [&](const Case& c) {
        return ArtworkImageRequest::make(URL(wide), c.boxWidth, c.boxHeight, ArtworkImageVariant::standard, c.scaling);
    };
    for (const Case& c : cases) {
        const auto value = f.load(scaled(c));
        EXPECT_EQ(pictureOf(value).width, c.width) << c.boxWidth;
        EXPECT_EQ(pictureOf(value).height, c.height) << c.boxWidth;
    }
    EXPECT_EQ(f.session->requestCount(wide), 1);
    EXPECT_EQ(f.cacheFiles().size(), 1u);
    // The first case came from the network and the other four were decoded from its file.
    EXPECT_EQ(f.statistics().diskHitCount, static_cast<std::int64_t>(cases.size()) - 1);

    // A fresh pipeline over the same folder decodes each from that file at the same size.
    f.pipeline = f.make({});
    for (const Case& c : cases) {
        const auto value = f.load(scaled(c));
        EXPECT_EQ(pictureOf(value).width, c.width) << c.boxWidth;
        EXPECT_EQ(pictureOf(value).height, c.height) << c.boxWidth;
    }
    EXPECT_EQ(f.session->requestCount(wide), 1);
    // Statistics belong to a pipeline, so the new one counts from zero, and now all five cases are
    // disk hits.
    EXPECT_EQ(f.statistics().diskHitCount, static_cast<std::int64_t>(cases.size()));
}

// Two callers asking for the same picture while it loads must end up with one transfer and the
// same value, even when the second asks for a forced reload.
TEST(ArtworkImagePipelineTest, IdenticalRequestsShareOneLoadAndOneValue)
{
    Fixture f;
    f.session->hold(true);
    auto a = Architecture::spawnDetached(f.pipeline->image(request(poster), false));
    // The first load must be waiting in the session before the second caller starts. Otherwise the
    // second could become the one that starts the load, and its force flag would count.
    ASSERT_TRUE(eventually([&] { return f.session->heldCount() == 1; }));
    auto b = Architecture::spawnDetached(f.pipeline->image(request(poster), true)); // joins, does not force
    ASSERT_TRUE(eventually([&] { return f.statistics().coalescedRequestCount == 1; }));
    f.session->releaseAll();
    const auto valueA = blockingWait(a.value());
    EXPECT_EQ(blockingWait(b.value()), valueA);
    EXPECT_EQ(f.session->requestCount(poster), 1);
    // The load is already gone from the in-flight table when its callers have their value, so the
    // next request goes to memory instead of joining a finished load.
    EXPECT_EQ(blockingWait(f.pipeline->inFlightCount()), 0u);
    EXPECT_EQ(f.load(request(poster)), valueA);
}

// A load belongs to its waiters together: one leaving does not stop it, and the last one leaving
// does.
TEST(ArtworkImagePipelineTest, CancelledWaiterLeavesTheLoadToTheOthersAndTheLastOneCancelsIt)
{
    Fixture f;
    f.session->hold(true);
    std::vector<TaskHandle<ArtworkImagePipeline::Value>> callers;
    for (int index = 0; index < 3; ++index) {
        callers.push_back(Architecture::spawnDetached(f.pipeline->image(request(poster), false)));
        // Waiting here in turn makes the first caller the one that starts the load. The held count
        // stays at 1 because the later callers join it instead of starting transfers.
        ASSERT_TRUE(eventually([&] { return f.statistics().requestCount == index + 1 && f.session->heldCount() == 1; }));
    }
    ASSERT_TRUE(eventually([&] { return f.statistics().coalescedRequestCount == 2; }));
    // Cancelled while the answer is still held, so this caller is surely gone before the picture
    // arrives for the other two.
    callers[1].cancel();
    f.session->releaseAll();
    EXPECT_THROW(blockingWait(callers[1].value()), Architecture::CancellationError);
    const auto value = blockingWait(callers[0].value());
    EXPECT_EQ(blockingWait(callers[2].value()), value);

    // All callers gone: the load is cancelled and leaves nothing behind.
    const std::string other = "https://images.example.test/other.jpg";
    f.session->reply(other, {200, pictureBytes(100, 100)});
    std::vector<TaskHandle<ArtworkImagePipeline::Value>> gone;
    for (int index = 0; index < 3; ++index) {
        gone.push_back(Architecture::spawnDetached(f.pipeline->image(request(other), false)));
    }
    // The count runs on from the first half: 2 callers joined there and 2 of these 3 join here,
    // which makes 4.
    ASSERT_TRUE(eventually([&] { return f.statistics().coalescedRequestCount == 4 && f.session->heldCount() == 1; }));
    for (auto& caller : gone) {
        caller.cancel();
    }
    for (auto& caller : gone) {
        EXPECT_THROW(blockingWait(caller.value()), Architecture::CancellationError);
    }
    // Nobody calls releaseAll here, so the held transfer can leave the session only by being
    // cancelled.
    ASSERT_TRUE(eventually([&] { return f.session->heldCount() == 0; }));
    EXPECT_EQ(blockingWait(f.pipeline->inFlightCount()), 0u);
    // Only the poster counts as a network load; the cancelled transfer does not.
    EXPECT_EQ(f.statistics().networkLoadCount, 1);
    // Needed before the next load, which blocks this thread: a held answer would have nobody left
    // to release it.
    f.session->hold(false);
    f.load(request(other));
    // The session counts transfers as they start, so the cancelled one is the first and this load
    // the second. A leftover of the cancelled load would have kept it at 1.
    EXPECT_EQ(f.session->requestCount(other), 2);
}

// A missing URL is remembered for about a minute, whatever size is asked for. The session answers
// 404 here simply because it has no reply for the URL.
TEST(ArtworkImagePipelineTest, NotFoundIsRememberedPerURLForItsTimeToLive)
{
    Fixture f;
    const std::string missing = "https://images.example.test/missing.jpg";
    EXPECT_EQ(codeOf([&] { f.load(request(missing)); }), Code::notFound);
    EXPECT_EQ(codeOf([&] { f.load(request(missing, 90, 90)); }), Code::notFound);
    EXPECT_EQ(f.session->requestCount(missing), 1);
    EXPECT_EQ(f.statistics().negativeCacheHitCount, 1);
    EXPECT_EQ(f.statistics().negativeCacheEntryCount, 1);

    // At 59 seconds the memory still answers. Two seconds later, at 61, the URL is asked for
    // again, which also shows that the hit at 59 did not extend the time.
    f.clock->advance(std::chrono::seconds(59));
    EXPECT_EQ(codeOf([&] { f.load(request(missing)); }), Code::notFound);
    EXPECT_EQ(f.session->requestCount(missing), 1);
    f.clock->advance(std::chrono::seconds(2));
    EXPECT_EQ(codeOf([&] { f.load(request(missing)); }), Code::notFound);
    EXPECT_EQ(f.session->requestCount(missing), 2);

    // A forced reload clears the URL at once; other failures are not remembered.
    f.session->reply(missing, {200, pictureBytes(10, 10)});
    // The 404 was remembered an instant ago and the clock has not moved, so without the force flag
    // this would still report notFound.
    EXPECT_NO_THROW(f.load(request(missing), true));
    const std::string broken = "https://images.example.test/broken.jpg";
    for (const int status : {500, 403}) {
        f.session->reply(broken, {status, {}});
        EXPECT_EQ(codeOf([&] { f.load(request(broken)); }), Code::invalidResponse) << status;
    }
    // One request for each status: the 500 was not remembered, or the 403 would not have reached
    // the session.
    EXPECT_EQ(f.session->requestCount(broken), 2);
}

TEST(ArtworkImagePipelineTest, NegativeCacheKeepsItsLimitDroppingTheEarliestExpiryThenTheSmallestURL)
{
    ArtworkImagePipelineConfiguration configuration;
    // Room for three entries while four URLs are missed, so the fourth miss has to push one out.
    configuration.negativeCacheEntryLimit = 3;
    Fixture f(configuration);
    const auto missing = [](char c) { return std::string("https://images.example.test/") + c; };
    f.clock->advance(std::chrono::seconds(1));
    EXPECT_EQ(codeOf([&] { f.load(request(missing('z'))); }), Code::notFound); // earliest expiry
    f.clock->advance(std::chrono::seconds(1));
    for (const char c : {'c', 'b', 'a'}) { // one instant: ties broken by URL text
        EXPECT_EQ(codeOf([&] { f.load(request(missing(c))); }), Code::notFound);
    }
    // z, then a ("…/a" is the smallest of the three tied) went.
    EXPECT_EQ(f.statistics().negativeCacheEntryCount, 3);
    f.clock->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(codeOf([&] { f.load(request(missing('d'))); }), Code::notFound);
    // The order matters, because these misses are remembered too. Adding d pushed out a, leaving
    // b, c and d. Asking for z again pushes out b, and asking for a pushes out c. So all three are
    // asked for a second time, b because of z.
    for (const char c : {'z', 'a', 'b'}) {
        EXPECT_EQ(codeOf([&] { f.load(request(missing(c))); }), Code::notFound);
        EXPECT_EQ(f.session->requestCount(missing(c)), 2) << c;
    }
}

// Fills a cache that has room for two pictures of 40,000 bytes. There is no disk cache, so a value
// that was evicted shows up as a second request to the session.
TEST(ArtworkImagePipelineTest, MemoryCacheEvictsLeastRecentlyUsedByByteCost)
{
    ArtworkImagePipelineConfiguration configuration;
    constexpr std::int64_t cost = 100 * 100 * 4;
    configuration.memoryByteLimit = 2 * cost;
    // The handler hears of each insertion that evicted, once however many values went.
    std::atomic<int> evictingInsertions{0};
    Fixture f(configuration, false);
    f.memoryEvicted = [&evictingInsertions] { ++evictingInsertions; };
    // Made a second time because the first pipeline was built while memoryEvicted was still empty.
    f.pipeline = f.make(configuration, false);
    const auto url = [](int n) { return "https://images.example.test/" + std::to_string(n); };
    for (int n = 1; n <= 3; ++n) {
        f.session->reply(url(n), {200, pictureBytes(100, 100)});
    }
    f.load(request(url(1), 100, 100));
    f.load(request(url(2), 100, 100));
    f.load(request(url(1), 100, 100)); // a hit renews 1
    EXPECT_EQ(evictingInsertions, 0);
    f.load(request(url(3), 100, 100)); // evicts 2
    EXPECT_EQ(blockingWait(f.pipeline->memoryByteCost()), 2 * cost);
    EXPECT_EQ(f.statistics().memoryEvictionCount, 1);
    EXPECT_EQ(evictingInsertions, 1);
    // This hit renews 1 once more, so loading 2 again evicts 3 and makes the second evicting
    // insertion.
    f.load(request(url(1), 100, 100));
    EXPECT_EQ(f.session->requestCount(url(1)), 1);
    f.load(request(url(2), 100, 100));
    EXPECT_EQ(f.session->requestCount(url(2)), 2);
    EXPECT_EQ(evictingInsertions, 2);

    // A value above the limit is returned, but empties the cache, itself included.
    const std::string huge = "https://images.example.test/huge";
    f.session->reply(huge, {200, pictureBytes(1000, 1000)});
    EXPECT_EQ(pictureOf(f.load(request(huge, 1000, 1000))).width, 1000);
    EXPECT_EQ(blockingWait(f.pipeline->memoryByteCost()), 0);
    // The 4,000,000 byte picture pushes out 1, 2 and itself, three values in one insertion, so the
    // handler's count rises by one only.
    EXPECT_EQ(evictingInsertions, 3);
}

// After a pause without loads, memory lets go of values nobody outside it uses. That is cheap when
// a cache file can bring them back.
TEST(ArtworkImagePipelineTest, OnceIdleMemoryKeepsOnlyHeldValuesAndTheRestComeBackFromDisk)
{
    ArtworkImagePipelineConfiguration configuration;
    // In seconds of real time; moving the fixture's clock is not what sets the trim off, so the
    // test polls for it.
    configuration.memoryIdleTrimDelay = 0.05;
    constexpr std::int64_t cost = 100 * 100 * 4;
    std::atomic<int> evictingCalls{0};
    Fixture f(configuration);
    f.memoryEvicted = [&evictingCalls] { ++evictingCalls; };
    f.pipeline = f.make(configuration);
    const auto url = [](int n) { return "https://images.example.test/idle/" + std::to_string(n); };
    for (int n = 1; n <= 3; ++n) {
        f.session->reply(url(n), {200, pictureBytes(100, 100)});
    }
    f.load(request(url(1), 100, 100));
    // Keeping this value in a variable is what protects it. The results of the other loads are
    // dropped at once.
    ArtworkImagePipeline::Value held = f.load(request(url(2), 100, 100));
    f.load(request(url(3), 100, 100));
    // Under the byte limit nothing was evicted; once idle, only the value still held stays.
    ASSERT_TRUE(eventually([&] { return blockingWait(f.pipeline->memoryByteCost()) == cost; }));
    // At least one call, not exactly one: if the loads above are slow, the two values may go in
    // separate trims.
    EXPECT_GE(evictingCalls, 1);
    EXPECT_EQ(f.statistics().memoryEvictionCount, 2);

    // Seen again: the held one from memory, the others from their cache files, none downloaded.
    const auto before = f.statistics();
    // This must be the very value still held, not a new decode of the same picture.
    EXPECT_EQ(f.load(request(url(2), 100, 100)), held);
    EXPECT_EQ(pictureOf(f.load(request(url(1), 100, 100))).width, 100);
    EXPECT_EQ(pictureOf(f.load(request(url(3), 100, 100))).width, 100);
    const auto after = f.statistics();
    EXPECT_EQ(after.memoryHitCount - before.memoryHitCount, 1);
    EXPECT_EQ(after.diskHitCount - before.diskHitCount, 2);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(f.session->requestCount(url(n)), 1) << n;
    }

    // Idle again after those loads: the two unheld values go again.
    ASSERT_TRUE(eventually([&] { return blockingWait(f.pipeline->memoryByteCost()) == cost; }));

    // A negative delay, or no disk cache (a value let go would be downloaded again), keeps the
    // old rule: values stay until the byte limit needs their room. Their values went in before
    // the first pipeline's next trim, so they would be gone by then.
    ArtworkImagePipelineConfiguration never = configuration;
    never.memoryIdleTrimDelay = -1;
    // One pipeline has trimming switched off and the other has no disk cache. Both share the
    // fixture's eviction handler, since make passes it on.
    const std::vector<std::shared_ptr<ArtworkImagePipeline>> keeping = {f.make(never), f.make(configuration, false)};
    for (const auto& pipeline : keeping) {
        blockingWait(pipeline->image(request(url(1), 100, 100), false));
        blockingWait(pipeline->image(request(url(3), 100, 100), false));
    }
    // Read before the load below, so that the rise in the count comes from a trim after it. That
    // trim marks that the delay has passed for the values loaded earlier into the other two
    // pipelines.
    const int calls = evictingCalls;
    f.load(request(url(1), 100, 100));
    ASSERT_TRUE(eventually([&] { return evictingCalls > calls; }));
    for (const auto& pipeline : keeping) {
        EXPECT_EQ(blockingWait(pipeline->memoryByteCost()), 2 * cost);
    }
}

// Reading a cache file counts as use and moves its time forward, which is what eviction by last
// use relies on. A forced reload must pass over memory, file and the URL layer's own cache.
TEST(ArtworkImagePipelineTest, DiskHitRenewsTheFileAndForcedReloadDropsEveryCopy)
{
    Fixture f;
    f.load(request(poster));
    const fs::path file = f.cacheFiles().at(0);
    // Puts a gap between the time of writing and the time of reading, so the check of the file
    // time below can tell a renewed file from an untouched one.
    f.clock->advance(std::chrono::seconds(30));
    // A second pipeline over the same folder: the first request scans and then reads the file.
    auto second = f.make({});
    const auto fromDisk = blockingWait(second->image(request(poster), false));
    EXPECT_EQ(pictureOf(fromDisk).width, 360);
    EXPECT_EQ(f.session->requestCount(poster), 1);
    auto statistics = blockingWait(second->statistics());
    EXPECT_EQ(statistics.diskHitCount, 1);
    EXPECT_EQ(statistics.diskCacheByteCost, static_cast<std::int64_t>(fs::file_size(file)));
    EXPECT_EQ(ArtworkImageLoader::dateOf(fs::last_write_time(file)), (*f.clock)());

    const auto reloaded = blockingWait(second->image(request(poster), true));
    // Both pictures are 360 x 540 from the same reply, so they can differ only by being separate
    // values.
    EXPECT_NE(reloaded, fromDisk);
    EXPECT_EQ(f.session->requestCount(poster), 2);
    // An ordinary load lets the session answer from its own cache; the forced one tells it not to.
    EXPECT_EQ(f.session->policies().back(), VantrelNetwork::URLRequestCachePolicy::reloadIgnoringLocalCacheData);
    EXPECT_TRUE(fs::exists(file)); // written anew
}

// A cache file that does not decode is treated as absent instead of failing the request.
TEST(ArtworkImagePipelineTest, CorruptCacheFileFallsBackToTheNetworkAndIsReplaced)
{
    Fixture f;
    // Takes the path from the loader itself, so the bad text lies exactly where the first request
    // will look.
    const auto file = ArtworkImageLoader::diskURL(request(poster), f.cacheFolder());
    f.scratch.write(*file, "not a picture");
    EXPECT_EQ(pictureOf(f.load(request(poster))).height, 540);
    EXPECT_EQ(f.session->requestCount(poster), 1);
    std::ifstream in(*file);
    std::string magic;
    in >> magic;
    // The codec needs this word at the start, so the network's body has taken the place of the bad
    // text.
    EXPECT_EQ(magic, "IMG");
}

// The fixture's clock sets the ages of the files, and the limit of two entries forces evictions
// both at the scan and after the write.
TEST(ArtworkImagePipelineTest, MaintenanceDeletesOldFilesAndKeepsTheLimitsLeastRecentlyUsedFirst)
{
    ArtworkImagePipelineConfiguration configuration;
    configuration.diskEntryLimit = 2;
    Fixture f(configuration);
    const double day = 86'400;
    // Too old by age alone, while the file of 13 days below passes that check and goes only
    // because of the count.
    f.cacheFile("old", 10, 15 * day);
    const auto kept = f.cacheFile("recent", 10, 13 * day);
    const auto newest = f.cacheFile("newest", 10, 1 * day);
    const auto older = f.cacheFile("older", 10, 2 * day);
    // A link is neither deleted nor counted, and the newest file it points to stays as well.
    fs::create_symlink(newest, f.cacheFolder() / "link");
    f.load(request(poster)); // scans, then writes one more file
    auto statistics = f.statistics();
    EXPECT_EQ(statistics.diskMaintenanceScanCount, 1);
    // Aged out: "old"; over the count: "recent" at the scan, then "older" after the write.
    EXPECT_EQ(statistics.diskEvictionCount, 3);
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_FALSE(fs::exists(older));
    EXPECT_TRUE(fs::exists(newest));
    EXPECT_TRUE(fs::is_symlink(f.cacheFolder() / "link"));
    // The newest file and the poster just written; the link beside them is left out of the count.
    EXPECT_EQ(statistics.diskCacheEntryCount, 2);

    // Scans: not within the interval, again after it, and whenever the clock went back.
    f.clock->advance(std::chrono::seconds(30));
    f.load(request(poster));
    EXPECT_EQ(f.statistics().diskMaintenanceScanCount, 1);
    // 61 seconds after the first scan, so a second one is due. Going back 5 seconds then puts the
    // clock before the latest scan, which brings on the third at once instead of waiting for time
    // to catch up.
    f.clock->advance(std::chrono::seconds(31));
    f.load(request(poster));
    EXPECT_EQ(f.statistics().diskMaintenanceScanCount, 2);
    f.clock->advance(std::chrono::seconds(-5));
    f.load(request(poster));
    EXPECT_EQ(f.statistics().diskMaintenanceScanCount, 3);
}

// Tells apart three ways of having no room on disk: a limit of zero still cleans the folder, a
// negative limit does not scan it, and without a folder nothing is touched.
TEST(ArtworkImagePipelineTest, DiskLimitsBelowOneWriteNothing)
{
    {
        ArtworkImagePipelineConfiguration configuration;
        configuration.diskByteLimit = 0;
        Fixture f(configuration);
        const auto full = f.cacheFile("full", 10, 10);
        const auto empty = f.cacheFile("empty", 0, 0);
        f.load(request(poster));
        // With no bytes allowed, the 10 byte file must go, while the empty one costs nothing and
        // fits. The poster itself is not written, so one file remains.
        EXPECT_FALSE(fs::exists(full));
        EXPECT_TRUE(fs::exists(empty));
        EXPECT_EQ(f.cacheFiles().size(), 1u);
    }
    {
        ArtworkImagePipelineConfiguration configuration;
        configuration.diskByteLimit = -1;
        Fixture f(configuration);
        // Building the pipeline does not create the folder when the limit is negative.
        EXPECT_FALSE(fs::exists(f.cacheFolder()));
        // An existing cache file is still read, but never scanned.
        const auto file = ArtworkImageLoader::diskURL(request(poster), f.cacheFolder());
        f.scratch.write(*file, pictureBytes(36, 54));
        // The session would serve a picture that fills the 360 box, so a width of 36 shows that
        // the file was read. It also shows that a picture smaller than the box is not enlarged.
        EXPECT_EQ(pictureOf(f.load(request(poster))).width, 36);
        EXPECT_EQ(f.session->requestCount(poster), 0);
        EXPECT_EQ(f.statistics().diskMaintenanceScanCount, 0);
    }
    {
        Fixture f({}, false);
        f.load(request(poster));
        EXPECT_EQ(f.statistics().networkLoadCount, 1);
        EXPECT_FALSE(fs::exists(f.cacheFolder()));
    }
}

// A trimmed logo must come out the same whether it was just downloaded or read back from its cache
// file.
TEST(ArtworkImagePipelineTest, LogosAreTrimmedBeforeTheyAreStored)
{
    Fixture f;
    const std::string logo = "https://images.example.test/logo.png";
    f.session->reply(logo, {200, pictureBytes(1200, 600, 100)});
    // The box equals the source size, so nothing is scaled and the padding of 100 comes off both
    // sides: 1200 becomes 1000 and 600 becomes 400.
    const auto trimmed = f.load(request(logo, 1200, 600, ArtworkImageVariant::trimmedLogo));
    EXPECT_EQ(pictureOf(trimmed).width, 1000);
    EXPECT_EQ(pictureOf(trimmed).height, 400);
    auto second = f.make({});
    const auto fromDisk = blockingWait(second->image(request(logo, 1200, 600, ArtworkImageVariant::trimmedLogo), false));
    EXPECT_EQ(pictureOf(fromDisk).width, 1000);
    // Had the file been read back without trimming, the padding would be 100 and the width 1200.
    EXPECT_EQ(pictureOf(fromDisk).padding, 0);

    // Nothing visible: the untrimmed picture is used.
    const std::string blank = "https://images.example.test/blank.png";
    f.session->reply(blank, {200, pictureBytes(100, 100, 60)});
    // The padding of 60 on both sides exceeds the 100 pixels there are, so the codec's trim
    // returns null. The pipeline then falls back to the picture as decoded instead of failing.
    EXPECT_EQ(pictureOf(f.load(request(blank, 1200, 600, ArtworkImageVariant::trimmedLogo))).width, 100);
}

// A shadow is built on the pipeline's own load of the trimmed logo, so a view showing the logo and
// one showing its shadow cost one download between them.
TEST(ArtworkImagePipelineTest, LogoShadowIsMadeFromTheTrimmedLogoWithoutASecondDownload)
{
    Fixture f;
    const std::string logo = "https://images.example.test/logo.png";
    f.session->reply(logo, {200, pictureBytes(1200, 600, 100)});
    const auto shadowRequest = request(logo, 1200, 600, ArtworkImageVariant::logoShadow);
    // The shadow asks first; the logo view's own request joins the download the shadow waits on.
    f.session->hold(true);
    auto shadow = Architecture::spawnDetached(f.pipeline->image(shadowRequest, false));
    ASSERT_TRUE(eventually([&] { return f.session->heldCount() == 1; }));
    auto trimmed = Architecture::spawnDetached(f.pipeline->image(request(logo, 1200, 600, ArtworkImageVariant::trimmedLogo), false));
    // The logo request must have joined before the answer is released, or it could find the logo
    // in memory and this would not test sharing.
    ASSERT_TRUE(eventually([&] { return f.statistics().coalescedRequestCount == 1; }));
    // Switched off before the release, so a transfer started by the resumed work would not be held
    // in its turn.
    f.session->hold(false);
    f.session->releaseAll();
    EXPECT_EQ(pictureOf(blockingWait(trimmed.value())).width, 1000);
    // 1000 × 400 fitted to 512 × 160 is 400 × 160, and 24 pixels more on every side.
    const auto made = blockingWait(shadow.value());
    EXPECT_EQ(pictureOf(made).width, 448);
    EXPECT_EQ(pictureOf(made).height, 208);
    EXPECT_EQ(f.session->requestCount(logo), 1);
    EXPECT_EQ(f.load(shadowRequest), made);
    EXPECT_EQ(f.statistics().networkLoadCount, 1);

    // The shadow has a cache file of its own, read back without the logo.
    EXPECT_EQ(f.cacheFiles().size(), 2u);
    auto second = f.make({});
    EXPECT_EQ(pictureOf(blockingWait(second->image(shadowRequest, false))).width, 448);
    const auto statistics = blockingWait(second->statistics());
    // One request and one disk hit: the second pipeline did not go through the logo to get the
    // shadow.
    EXPECT_EQ(statistics.requestCount, 1);
    EXPECT_EQ(statistics.diskHitCount, 1);

    // A logo with nothing visible has no shadow; the logo itself still loads.
    const std::string blank = "https://images.example.test/blank.png";
    f.session->reply(blank, {200, pictureBytes(100, 100, 60)});
    // Trimming falls back to the untrimmed picture here, and the codec finds no silhouette in it.
    // Unlike the logo, the shadow has no fallback and reports an error.
    EXPECT_EQ(codeOf([&] { f.load(request(blank, 1200, 600, ArtworkImageVariant::logoShadow)); }), Code::decodingFailed);
    EXPECT_EQ(pictureOf(f.load(request(blank, 1200, 600, ArtworkImageVariant::trimmedLogo))).width, 100);
    // The failed shadow had already fetched the logo, so the logo's own request needs no download.
    EXPECT_EQ(f.session->requestCount(blank), 1);
}

// Separates the limit on bytes, checked before decoding, from the limit on pixels, checked while
// decoding.
TEST(ArtworkImagePipelineTest, SourceLimitsAndUndecodableBodies)
{
    ArtworkImagePipelineConfiguration configuration;
    configuration.maximumSourceBytes = 500;
    Fixture f(configuration);
    const std::string big = "https://images.example.test/big";
    // 501 spaces are no picture either, so getting sourceTooLarge rather than decodingFailed shows
    // that the size is checked first.
    f.session->reply(big, {200, std::string(501, ' ')});
    EXPECT_EQ(codeOf([&] { f.load(request(big)); }), Code::sourceTooLarge);
    const std::string exact = "https://images.example.test/exact";
    // "IMG 10 10 0" is 11 bytes and 489 spaces bring it to exactly 500, which is still allowed.
    f.session->reply(exact, {200, pictureBytes(10, 10) + std::string(500 - pictureBytes(10, 10).size(), ' ')});
    EXPECT_NO_THROW(f.load(request(exact)));
    const std::string pixels = "https://images.example.test/pixels";
    // The text is only 16 bytes long, so it is the 60,000,000 pixels it claims that are refused.
    // The poster's 6,000,000 pass under the same setting in other tests.
    f.session->reply(pixels, {200, pictureBytes(10'000, 6'000)});
    EXPECT_EQ(codeOf([&] { f.load(request(pixels)); }), Code::sourceTooLarge);
    const std::string garbage = "https://images.example.test/garbage";
    f.session->reply(garbage, {200, "<html>"});
    EXPECT_EQ(codeOf([&] { f.load(request(garbage)); }), Code::decodingFailed);
    // The body at the cap is stored as it came, not as a decoded picture; the refused ones not.
    std::ifstream stored(*ArtworkImageLoader::diskURL(request(exact), f.cacheFolder()), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}),
              pictureBytes(10, 10) + std::string(500 - pictureBytes(10, 10).size(), ' '));
    EXPECT_EQ(f.cacheFiles().size(), 1u);
}

// A file URL is judged by where the path really leads, not by how it is spelled.
TEST(ArtworkImagePipelineTest, FileURLsAreReadOnlyInsideTheirFoldersAndOtherSchemesAreRefused)
{
    Fixture f;
    const fs::path inside = f.scratch.write("local/poster.img", pictureBytes(720, 1080));
    const fs::path outside = f.scratch.write("elsewhere/poster.img", pictureBytes(720, 1080));
    fs::create_directories(f.scratch.path() / "local" / "folder");
    // The link lies inside the allowed folder but leads out of it, so comparing the start of the
    // path alone would let it through.
    fs::create_symlink(outside, f.scratch.path() / "local" / "escape.img");
    f.scratch.write("local/empty.img", "");

    const auto fileURL = [](const fs::path& path) { return "file://" + path.string(); };
    EXPECT_EQ(pictureOf(f.load(request(fileURL(inside)))).width, 360);
    EXPECT_EQ(f.statistics().localFileLoadCount, 1);
    // Local files are read where they are and not copied into the disk cache.
    EXPECT_EQ(f.cacheFiles().size(), 0u);

    struct Case {
        std::string url;
        Code expected;
    };
    // The first three lead outside the allowed folder: directly, through the link and through
    // "..". A folder is refused as too large, an empty file fails to decode, and the last two have
    // schemes that are not loaded.
    for (const Case& c : {Case{fileURL(outside), Code::invalidResponse},
                          Case{fileURL(f.scratch.path() / "local" / "escape.img"), Code::invalidResponse},
                          Case{fileURL(f.scratch.path() / "local" / ".." / "elsewhere" / "poster.img"), Code::invalidResponse},
                          Case{fileURL(f.scratch.path() / "local" / "folder"), Code::sourceTooLarge},
                          Case{fileURL(f.scratch.path() / "local" / "empty.img"), Code::decodingFailed},
                          Case{"ftp://images.example.test/poster.jpg", Code::invalidResponse},
                          Case{"data:image/png;base64,AAAA", Code::invalidResponse}}) {
        EXPECT_EQ(codeOf([&] { f.load(request(c.url)); }), c.expected) << c.url;
        // None of these failures may be remembered, or a file that appears later would go on being
        // reported as missing.
        EXPECT_EQ(f.statistics().negativeCacheEntryCount, 0) << c.url;
    }
    // A missing file inside the folder comes out as a file system error and not as a pipeline
    // error with the code notFound, so codeOf cannot be used here.
    EXPECT_THROW(f.load(request(fileURL(f.scratch.path() / "local" / "absent.img"))), fs::filesystem_error);
}

} // namespace
} // namespace Vantrel
