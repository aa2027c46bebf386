// The home model over the real repositories, the loopback server and the real home snapshot
// files under a temporary cache home: the waves it asks for, the fallback when the server has no
// home, and what stored files it shows before the network answers.

#include "client/account_test_support.h"
#include "client/personal/home_fixtures.h"
#include "client/personal/personal_test_support.h"
#include "support/ScratchFolder.h"

#include "architecture/core/Clock.h"
#include "architecture/runtime/Spawn.h"
#include "client/config/ServerStorageNames.h"
#include "client/data/remote/HomeSnapshotFiles.h"
#include "client/data/remote/RemoteCatalogRepository.h"
#include "client/data/remote/RemotePersonalizationRepository.h"
#include "client/data/remote/RemoteRecommendationsRepository.h"
#include "client/data/remote/RemoteWatchlistRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/home/HomeViewModel.h"
#include "client/support/SHA256.h"
#include "platform/XDGDirectories.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using namespace std::chrono_literals;
using Testing::ScriptedReply;
namespace fs = std::filesystem;

// The one signed-in user of these tests. newModel() gives this ID as the cache's owner and
// snapshotFile() builds the file name from it, so the two must use the same constant for the tests
// to find the file the model wrote.
const auto homeUser = SessionTestSupport::userID(1);

/// Every home section, fresh for five minutes and showable for an hour from now.
std::string freshHomeJSON()
{
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // The fixture carries fixed times from March 2024, which have long passed on the system clock
    // these models run on. The text is patched instead of parsed: 1709287500 becomes now + 300 and
    // 1709290800 becomes now + 3600, wherever they occur.
    std::string json = PersonalTesting::homeJSON(PersonalTesting::allHomeSectionsJSON());
    for (const auto& [from, to] : {std::pair{std::string("1709287500"), std::to_string(now + 300)},
                                   std::pair{std::string("1709290800"), std::to_string(now + 3600)}}) {
        // The search goes on from the replaced position and ends because the inserted current time
        // is not the text being looked for.
        for (auto at = json.find(from); at != std::string::npos; at = json.find(from, at)) {
            json.replace(at, from.size(), to);
        }
    }
    return json;
}

// A file that cannot be opened reads as an empty string, so callers that need content check for it
// themselves.
std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // next reader sees the whole file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// One server and one scratch cache folder that outlive the models made from them. Models from
// newModel() share only these, not a response cache, so rows a second model shows before the
// server answers can only come from the stored file.
struct HomeLoopbackWorld : PersonalTesting::LoopbackWorld {
    Testing::ScratchFolder cacheHome;
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();

    /// The snapshot folder the application would use with $XDG_CACHE_HOME set to `cacheHome`.
    fs::path snapshotFolder() const
    {
        const std::string cacheHomeText = cacheHome.path().string();
        const XDGUserDirectories directories([cacheHomeText](std::string_view name) -> std::optional<std::string> {
            if (name == "XDG_CACHE_HOME") {
                return cacheHomeText;
            }
            // Every other variable reads as unset, so the environment of the machine running the
            // test cannot change the folder.
            return std::nullopt;
        });
        // The folder is derived from the server's base URL as well as the cache home. It must be
        // worked out from the same URL the model's client talks to.
        return *ServerStorageNames::homeSnapshotDirectory(APIConfiguration(VantrelNetwork::URL(server.baseURL())),
                                                          directories);
    }
    /// The signed-in user's file for "en-US".
    fs::path snapshotFile() const
    {
        // The name is built from a hash, and a hash of upper-case text would be a different one,
        // so the account text is lower-cased first. The locale is likewise hashed as "en-us"
        // although the models are created with "en-US". storeLiveHome() asserts that this name
        // really exists on disk.
        std::string account = AccountCoding::uuidText(homeUser);
        std::transform(account.begin(), account.end(), account.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return snapshotFolder() / ("home-v2-" + sha256Hex(account) + "-" + sha256Hex("en-us") + ".json");
    }

    /// A model over a new response cache (memory empty) and the real repositories.
    std::shared_ptr<HomeViewModel> newModel()
    {
        // 86'400 seconds is one day; the "older than a day" case below makes its file one second
        // older than this. The playback and watchlist repositories receive this same cache object.
        auto cache = std::make_shared<PersonalizationResponseCache>(snapshotFolder(), 86'400);
        auto client = factory->makeAuthenticatedClient();
        auto owner = [] { return std::optional(homeUser); };
        const auto encoder = VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                                                VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
        const auto context = Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            setPlaybackUseCase(values, PlaybackUseCase(std::make_shared<RemotePersonalizationRepository>(
                                                           client, encoder, AccountTesting::snakeCaseDecoder(), cache,
                                                           owner, 15),
                                                       logger));
            setMoviesUseCase(values, MoviesUseCase(std::make_shared<RemoteCatalogRepository>(
                                                       client, nullptr, std::nullopt, AccountTesting::snakeCaseDecoder(),
                                                       AccountTesting::plainDecoder()),
                                                   logger));
            setWatchlistUseCase(values, WatchlistUseCase(std::make_shared<RemoteWatchlistRepository>(
                                                             client, AccountTesting::snakeCaseDecoder(), cache, owner, 15),
                                                         logger));
            setRecommendationsUseCase(values, RecommendationsUseCase(std::make_shared<RemoteRecommendationsRepository>(
                                                                         client, encoder, AccountTesting::snakeCaseDecoder()),
                                                                     logger));
            values.set<Architecture::ClockKey>(std::make_shared<Architecture::SystemClock>());
            values.set<Architecture::LoggerKey>(logger);
        });
        // The model is constructed inside the scope because it is handed only its locale; the use
        // cases, clock and logger reach it through the context.
        return context.scope([] { return std::make_shared<HomeViewModel>(std::string("en-US")); });
    }

    /// Loads `model` to the end.
    void load(const std::shared_ptr<HomeViewModel>& model)
    {
        // Waiting covers the action itself; running the loop until idle then drains what the load
        // left queued, so tests can read the model directly afterwards.
        run(model->submitActionAndWait(HomeAction::load()));
        loop.runUntilIdle();
    }

    // The raw query strings are kept in the order of the server's request list, which lets a test
    // check both what was asked and which wave came first.
    std::vector<std::string> homeQueries() const
    {
        std::vector<std::string> queries;
        for (const auto& request : server.requests()) {
            if (request.path == "/api/home") {
                queries.push_back(request.rawQuery);
            }
        }
        return queries;
    }

    /// Writes a snapshot through a first model that loads the live home.
    void storeLiveHome()
    {
        server.on("GET", "/api/home", ScriptedReply::json(freshHomeJSON()));
        auto first = newModel();
        load(first);
        // These assertions end only this helper when they fail, not the calling test. They make
        // sure the later checks start from a live load that succeeded and a file that was written.
        ASSERT_FALSE(first->trendingMovies->empty());
        ASSERT_TRUE(fs::exists(snapshotFile())) << snapshotFile();
    }

    /// Starts loading a second model over a new cache while the server holds its answer, and
    /// reports whether the model showed rows before the home request was answered.
    bool showsRowsBeforeTheNetwork(std::shared_ptr<HomeViewModel>& model)
    {
        // The 600 ms delay opens the window in which the model has asked the network but has no
        // answer yet.
        ScriptedReply slow = ScriptedReply::json(freshHomeJSON());
        slow.delay = 600ms;
        server.on("GET", "/api/home", slow);
        // Storing the live home already sent home requests, so the wait below compares with this
        // count instead of with zero.
        const std::size_t asked = server.count("GET", "/api/home");
        model = newModel();
        // The load is spawned and not awaited through load(), which would return only after the
        // answer and close the window.
        auto loading = Architecture::spawn(
            model->processActionInCurrentPipeline(HomeAction::load(), Architecture::TelemetryActionOrigin::submitted),
            &loop);
        EXPECT_TRUE(loop.runUntil([&] { return server.count("GET", "/api/home") > asked; }, 10s));
        loop.runUntilIdle();
        // This must be read after the request has arrived and before the delayed answer does.
        // Earlier, the stored rows might not be in place; later, the rows could come from the
        // network.
        const bool shown = !model->trendingMovies->empty();
        // The load is run to its end before returning, so callers can go on to check what the
        // network brought.
        EXPECT_TRUE(loop.runUntil([&] { return loading.isFinished(); }, 20s));
        loop.runUntilIdle();
        return shown;
    }
};

TEST(HomeLoopback, AsksForThePrimaryWaveAndTheTwoSecondaryWaves)
{
    HomeLoopbackWorld world;
    world.server.on("GET", "/api/home", ScriptedReply::json(freshHomeJSON()));
    auto model = world.newModel();
    world.load(model);
    auto queries = world.homeQueries();
    ASSERT_EQ(queries.size(), 3u);
    EXPECT_EQ(queries[0], "include=continueWatching,recentMovies,trendingMovies&limit=20&locale=en-US&version=1");
    // The first request must be the primary wave, but the two secondary waves may arrive in either
    // order. Only those two are sorted, which puts "include=movieWatchlist" before
    // "include=recommendedMovies".
    std::sort(queries.begin() + 1, queries.end());
    EXPECT_EQ(queries[1], "include=movieWatchlist,showWatchlist&limit=20&locale=en-US&version=1");
    EXPECT_EQ(queries[2], "include=recommendedMovies,recommendedShows&limit=20&locale=en-US&version=1");
    EXPECT_EQ(model->trendingMovies->size(), 1u);
    EXPECT_EQ(model->continueWatching->size(), 2u);
    EXPECT_EQ(model->watchlist->size(), 1u);
    EXPECT_EQ(model->showWatchlist->size(), 1u);
    EXPECT_EQ(model->recommendedMovies->size(), 1u);
    // A stale section is accepted as a normal result: the load reports no error and asks for no
    // retry.
    EXPECT_EQ(model->homeSectionStates->at(HomeBootstrapSectionID::recentMovies), HomeBootstrapSectionState::stale);
    EXPECT_EQ(*model->errorMessage, std::nullopt);
    EXPECT_FALSE(model->homeBootstrapNeedsRetry());
}

TEST(HomeLoopback, AServerWithoutTheHomeFallsBackToTheRowsOwnRequests)
{
    // Both statuses count as a server that has no home. Each gets a world of its own, so request
    // counts and stored files do not carry over.
    for (int status : {404, 405}) {
        SCOPED_TRACE(status);
        HomeLoopbackWorld world;
        world.server.on("GET", "/api/home", ScriptedReply::withStatus(status));
        world.server.on("GET", "/api/movies/trending/week",
                        ScriptedReply::json(R"({"items":[{"id":)" + ShowTesting::quotedID(9) +
                                            R"(,"title":"Dune","genres":[]}],"metadata":{"page":1,"per":20,"total":1,"pageCount":1}})"));
        auto model = world.newModel();
        world.load(model);
        // Exactly one home request means the refused primary wave also stopped the two secondary
        // ones; the trending row then comes from its own request.
        EXPECT_EQ(world.homeQueries().size(), 1u) << "no secondary wave";
        EXPECT_EQ(world.server.count("GET", "/api/movies/trending/week"), 1u);
        EXPECT_EQ(model->trendingMovies->size(), 1u);
        EXPECT_FALSE(model->homeBootstrapNeedsRetry());
    }
}

TEST(HomeLoopback, ASecondModelShowsTheStoredHomeBeforeTheNetworkAnswers)
{
    HomeLoopbackWorld world;
    world.storeLiveHome();
    std::shared_ptr<HomeViewModel> second;
    EXPECT_TRUE(world.showsRowsBeforeTheNetwork(second));
    EXPECT_EQ(second->trendingMovies->size(), 1u);
}

TEST(HomeLoopback, StoredFilesThatCannotBeTrustedShowNothingAndTheNetworkStillLoads)
{
    // `spoil` changes the stored file after the first model has written it and before the second
    // one reads it; `shown` says whether stored rows should still appear.
    struct Case {
        const char* name;
        std::function<void(HomeLoopbackWorld&)> spoil;
        bool shown;
    };
    const std::vector<Case> cases{
        {"truncated",
         [](HomeLoopbackWorld& w) {
             const std::string bytes = readFile(w.snapshotFile());
             writeFile(w.snapshotFile(), bytes.substr(0, bytes.size() / 2));
         },
         false},
        {"not JSON", [](HomeLoopbackWorld& w) { writeFile(w.snapshotFile(), "<html>gone</html>"); }, false},
        {"another account's",
         [](HomeLoopbackWorld& w) {
             // Only the digest inside the file is changed while the file name stays right, so the
             // lookup finds the file and its content has to give the mismatch away.
             std::string bytes = readFile(w.snapshotFile());
             const std::string mine = HomeSnapshotFiles::accountDigest(homeUser);
             const std::string theirs = HomeSnapshotFiles::accountDigest(SessionTestSupport::userID(2));
             ASSERT_NE(bytes.find(mine), std::string::npos);
             bytes.replace(bytes.find(mine), mine.size(), theirs);
             writeFile(w.snapshotFile(), bytes);
         },
         false},
        {"2,000,001 bytes",
         [](HomeLoopbackWorld& w) {
             std::string bytes = readFile(w.snapshotFile());
             // Trailing spaces leave the JSON valid, so the size alone is the reason for refusing
             // the file.
             bytes.resize(2'000'001, ' ');
             writeFile(w.snapshotFile(), bytes);
         },
         false},
        {"older than a day",
         [](HomeLoopbackWorld& w) {
             const auto old = std::chrono::system_clock::now() - 86'401s;
             // The first entry is the access time, left as it is by UTIME_OMIT; the second sets
             // the modification time 86,401 seconds back. The content still says it is fresh, so
             // only the file's age can rule it out.
             const timespec times[2] = {
                 {0, UTIME_OMIT},
                 {static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(old.time_since_epoch()).count()),
                  0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, w.snapshotFile().c_str(), times, 0), 0);
         },
         false},
        {"a half-written temporary file beside it",
         [](HomeLoopbackWorld& w) {
             // The complete snapshot stays untouched next to the 100-byte fragment, so this is the
             // one case where stored rows are expected.
             writeFile(w.snapshotFolder() / ".home-snapshot-Ab12Cd", readFile(w.snapshotFile()).substr(0, 100));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeLoopbackWorld world;
        world.storeLiveHome();
        c.spoil(world);
        std::shared_ptr<HomeViewModel> second;
        EXPECT_EQ(world.showsRowsBeforeTheNetwork(second), c.shown);
        // Holds for every case, including the spoiled ones: a refused file must neither block the
        // live load nor leave an error message.
        EXPECT_EQ(second->trendingMovies->size(), 1u) << "the network path ran";
        EXPECT_EQ(*second->errorMessage, std::nullopt);
    }
}

} // namespace
} // namespace Vantrel
