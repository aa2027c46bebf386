#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/catalog/catalog_test_support.h"
#include "client/downloads/DownloadLocalFileLayout.h"
#include "client/downloads/RemoteDownloadsRepository.h"
#include "client/downloads/RemoteDownloadsRequests.h"
#include "client/downloads/download_fixtures.h"
#include "network/coding/CodingError.h"
#include "network/core/NetworkError.h"
#include "network/request/GetRequest.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace Vantrel {
namespace {

using Architecture::Task;
using DownloadTesting::episodeID;
using DownloadTesting::movieID;
using DownloadTesting::ownerID;
using DownloadTesting::showID;
using DownloadTesting::uuid;
using Testing::RecordedRequest;
using Testing::ScriptedReply;
using VantrelNetwork::URL;

class PathRequest final : public VantrelNetwork::GetRequest {
public:
    explicit PathRequest(std::string path) : path_(std::move(path)) {}
    std::string path() const override { return path_; }

private:
    std::string path_;
};

/// Records each hand-off; fetches files of the loopback server into a scratch folder and
/// stands in for any other host with a small file.
class LoopbackFileDownloader final : public DownloadFileDownloading {
public:
    struct Call {
        URL url;
        std::string filename;
        std::string subdirectory;
        std::string resumeIdentifier;
        std::optional<DownloadFileAuthorizationContext> context;
        DownloadFileValidation validation;
    };

    LoopbackFileDownloader(std::shared_ptr<VantrelNetwork::NetworkClient> client, std::filesystem::path root)
        : client_(std::move(client)), root_(std::move(root))
    {
    }

    using DownloadFileDownloading::downloadFile;

    Task<DownloadedDownloadFile> downloadFile(URL, std::string, std::string, ProgressHandler) override
    {
        throw std::logic_error("the repository hands files on with their context and validation");
        co_return DownloadedDownloadFile{URL("file:///"), std::nullopt};
    }

    Task<DownloadedDownloadFile> downloadFile(URL url, std::string filename, std::string subdirectory,
                                              std::string resumeIdentifier,
                                              std::optional<DownloadFileAuthorizationContext> context,
                                              DownloadFileValidation validation, ProgressHandler progress) override
    {
        calls.push_back({url, filename, subdirectory, resumeIdentifier, context, validation});
        std::string body = "x";
        if (url.host() == "127.0.0.1") {
            body = (co_await client_->send<VantrelNetwork::Data>(PathRequest(url.percentEncodedPath()),
                                                                 AccountTesting::plainDecoder()))
                       .bytes();
        }
        const std::filesystem::path folder = root_ / subdirectory;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / filename, std::ios::binary) << body;
        DownloadFileIntegrityValidator::validate(folder / filename, validation);
        if (progress) {
            co_await progress(1.0);
        }
        co_return DownloadedDownloadFile{URL("file://" + (folder / filename).string()),
                                         static_cast<std::int64_t>(body.size())};
    }

    Task<void> removeResumeData(std::string resumeIdentifier, std::string subdirectory) override
    {
        removed.emplace_back(std::move(resumeIdentifier), std::move(subdirectory));
        co_return;
    }

    std::vector<Call> calls;
    std::vector<std::pair<std::string, std::string>> removed;

private:
    std::shared_ptr<VantrelNetwork::NetworkClient> client_;
    std::filesystem::path root_;
};

Task<URL> fixedBaseURL(URL url) { co_return url; }

class RemoteDownloadsRepositoryTest : public ::testing::Test {
protected:
    AccountTesting::LoopbackAPI api;
    CatalogTesting::MainLoop main;
    Testing::ScratchFolder folder;
    std::shared_ptr<LoopbackFileDownloader> downloader =
        std::make_shared<LoopbackFileDownloader>(api.unauthenticatedClient(), folder.path());
    std::vector<std::string> lines;
    std::optional<URL> base = URL(api.server.baseURL());

    RemoteDownloadsRepository repository(std::shared_ptr<VantrelNetwork::NetworkClient> client = nullptr)
    {
        RemoteDownloadsRepository::Configuration configuration;
        configuration.client = client ? std::move(client) : api.authenticatedClient();
        configuration.fileDownloader = downloader;
        configuration.decoder = AccountTesting::snakeCaseDecoder();
        if (base) {
            configuration.downloadBaseURLProvider = [url = *base] { return fixedBaseURL(url); };
        }
        configuration.diagnostics = [this](const std::string& line) { lines.push_back(line); };
        configuration.imageBase = "https://images.example";
        return RemoteDownloadsRepository(std::move(configuration));
    }

    template <class T>
    std::exception_ptr failure(Task<T> task)
    {
        try {
            main.run(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }
};

template <class E>
bool failsWith(const std::exception_ptr& error)
{
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const E&) {
        return true;
    } catch (...) {
    }
    return false;
}

bool isInvalidURL(const std::exception_ptr& error)
{
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const VantrelNetwork::NetworkError& network) {
        return network == VantrelNetwork::NetworkError::invalidURL();
    } catch (...) {
    }
    return false;
}

TEST_F(RemoteDownloadsRepositoryTest, EveryRequestCarriesItsPathQueryHeadersAndBody)
{
    api.server.on("GET", "/api/downloads/options", ScriptedReply::json(R"({"video":[],"audio":[],"subtitles":[]})"));
    api.server.on("POST", "/api/downloads/jobs", ScriptedReply::json(R"({"jobID":"j1"})"));
    api.server.on("POST", "/api/downloads/season-jobs", ScriptedReply::json(R"({"batchID":"b","jobs":[{"id":"e"}]})"));
    api.server.on("GET", "/api/downloads/jobs/j1", ScriptedReply::json(R"({"jobID":"j1"})"));
    api.server.on("GET", "/api/downloads/batches/b1", ScriptedReply::json(R"([])"));
    api.server.on("DELETE", "/api/downloads/jobs/j1", ScriptedReply::json("{}"));
    RemoteDownloadsRepository repo = repository();
    const DownloadSelection selection{"v", {"a", "b", "a", "c", "d"}, {}};
    main.run(repo.fetchOptions(MediaDownloadAsset::movie(movieID)));
    main.run(repo.fetchOptions(MediaDownloadAsset::episode(showID, episodeID)));
    main.run(repo.fetchOptions(MediaDownloadAsset::season(showID, 0)));
    main.run(repo.fetchOptions(MediaDownloadAsset(MediaDownloadAssetType::episode, std::nullopt, showID, std::nullopt, std::nullopt)));
    main.run(repo.createMovieJob(movieID, selection));
    main.run(repo.createEpisodeJob(showID, episodeID, DownloadSelection{"v", {"a", "a"}, {"s"}}));
    main.run(repo.createSeasonJobs(showID, 2, {SeasonDownloadEpisodeSelection{episodeID, selection}}));
    main.run(repo.fetchJob("j1"));
    main.run(repo.fetchBatch("b1"));
    main.run(repo.cancelJob("j1"));

    const std::vector<RecordedRequest> requests = api.server.requests();
    ASSERT_EQ(requests.size(), 10u);
    const std::string movie = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    const std::string show = "11111111-2222-4333-8444-55555555AAAA";
    const std::string episode = "BBBBBBBB-CCCC-4DDD-8EEE-FFFF00001111";
    const std::pair<std::string, std::string> expected[] = {
        {"GET /api/downloads/options?id=" + movie + "&type=movie", ""},
        {"GET /api/downloads/options?episodeID=" + episode + "&showID=" + show + "&type=episode", ""},
        {"GET /api/downloads/options?seasonNumber=0&showID=" + show + "&type=season", ""},
        {"GET /api/downloads/options", ""},
        {"POST /api/downloads/jobs",
         R"({"audioOptionIDs":["a","b","c"],"movieID":")" + movie + R"(","subtitleOptionIDs":[],"type":"movie","videoOptionID":"v"})"},
        {"POST /api/downloads/jobs", R"({"audioOptionIDs":["a"],"episodeID":")" + episode + R"(","showID":")" + show +
                                         R"(","subtitleOptionIDs":["s"],"type":"episode","videoOptionID":"v"})"},
        {"POST /api/downloads/season-jobs", R"({"episodes":[{"audioOptionIDs":["a","b","c"],"episodeID":")" + episode +
                                                R"(","subtitleOptionIDs":[],"videoOptionID":"v"}],"seasonNumber":2,"showID":")" +
                                                show + R"("})"},
        {"GET /api/downloads/jobs/j1", ""},
        {"GET /api/downloads/batches/b1", ""},
        {"DELETE /api/downloads/jobs/j1", ""},
    };
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const RecordedRequest& request = requests[i];
        EXPECT_EQ(request.method + " " + request.path + (request.rawQuery.empty() ? "" : "?" + request.rawQuery),
                  expected[i].first);
        EXPECT_EQ(request.body, expected[i].second) << expected[i].first;
        EXPECT_EQ(request.header("Accept"), "application/json") << expected[i].first;
        EXPECT_EQ(request.header("Content-Type"), "application/json; charset=utf-8") << expected[i].first;
    }
    EXPECT_FALSE(RemoteDownloadsRequests::CreateSeasonDownloadJobsRequest(SeasonDownloadJobRequestBody(showID, 1, {}),
                                                                          RemoteDownloadsRequests::jobRequestEncoder())
                     .allowsAutomaticReplay());
    EXPECT_TRUE(RemoteDownloadsRequests::CreateDownloadJobRequest(
                    DownloadJobRequestBody{DownloadJobRequestBody::Movie{movieID, selection}},
                    RemoteDownloadsRequests::jobRequestEncoder())
                    .allowsAutomaticReplay());
}

TEST_F(RemoteDownloadsRepositoryTest, ASelectionWithoutAudioIsRefusedBeforeAnythingIsSent)
{
    RemoteDownloadsRepository repo = repository();
    const DownloadSelection silent{"v", {}, {"s"}};
    for (const std::exception_ptr& error :
         {failure(repo.createMovieJob(movieID, silent)),
          failure(repo.createSeasonJobs(showID, 1,
                                        {SeasonDownloadEpisodeSelection{episodeID, DownloadSelection{"v", {"a"}, {}}},
                                         SeasonDownloadEpisodeSelection{movieID, silent}}))}) {
        try {
            std::rethrow_exception(error);
        } catch (const VantrelNetwork::EncodingError& encoding) {
            EXPECT_EQ(encoding.debugDescription(), "At least one audio track is required.");
        } catch (...) {
            ADD_FAILURE() << "another error";
        }
    }
    EXPECT_TRUE(api.server.requests().empty());
}

TEST_F(RemoteDownloadsRepositoryTest, TheSeasonRequestIsSentOnceWhateverTheAnswer)
{
    api.server.onSequence("POST", "/api/downloads/season-jobs",
                          {ScriptedReply::withStatus(503), ScriptedReply::withStatus(401), ScriptedReply::json("[]")});
    RemoteDownloadsRepository repo = repository();
    EXPECT_TRUE(failure(repo.createSeasonJobs(showID, 1, {})));
    EXPECT_EQ(api.server.requests().size(), 1u);
    EXPECT_TRUE(failure(repo.createSeasonJobs(showID, 1, {})));
    EXPECT_EQ(api.server.requests().size(), 2u);
}

TEST_F(RemoteDownloadsRepositoryTest, AfterACredentialRefreshTheJobRequestIsReplayedAndTheSeasonRequestIsNot)
{
    // The server takes only the refreshed token; each case starts with the stored one.
    const std::string refreshed = AccountTesting::LoopbackAPI::refreshedAuthorization;
    const auto acceptingOnlyRefreshed = [refreshed](std::string body) {
        return [refreshed, body](const RecordedRequest& request) {
            return request.header("Authorization") == refreshed ? ScriptedReply::json(body)
                                                                : ScriptedReply::withStatus(401, R"({"error":true})");
        };
    };
    api.server.onHandler("POST", "/api/downloads/jobs", acceptingOnlyRefreshed(R"({"jobID":"j1"})"));
    api.server.onHandler("POST", "/api/downloads/season-jobs", acceptingOnlyRefreshed(R"({"batchID":"b","jobs":[]})"));
    const DownloadSelection selection{"v", {"a"}, {}};
    struct Case {
        const char* path;
        std::function<Task<void>(RemoteDownloadsRepository&)> create;
        std::vector<std::string> authorizations;
        std::size_t refreshes;
        bool succeeds;
    };
    const Case cases[] = {
        {"/api/downloads/jobs",
         [&](RemoteDownloadsRepository& repo) -> Task<void> {
             EXPECT_EQ((co_await repo.createMovieJob(movieID, selection)).jobID, "j1");
         },
         {"Bearer stored-active", refreshed}, 1, true},
        {"/api/downloads/season-jobs",
         [](RemoteDownloadsRepository& repo) -> Task<void> { co_await repo.createSeasonJobs(showID, 1, {}); },
         {"Bearer stored-active"}, 0, false},
    };
    for (const Case& c : cases) {
        const std::size_t refreshesBefore = api.server.count("POST", "/api/users/refresh");
        RemoteDownloadsRepository repo = repository(api.refreshingClient());
        const std::exception_ptr error = failure(c.create(repo));
        EXPECT_EQ(error == nullptr, c.succeeds) << c.path;
        std::vector<std::string> sent;
        for (const RecordedRequest& request : api.server.requests()) {
            if (request.path == c.path) {
                sent.push_back(request.header("Authorization"));
            }
        }
        EXPECT_EQ(sent, c.authorizations) << c.path;
        EXPECT_EQ(api.server.count("POST", "/api/users/refresh") - refreshesBefore, c.refreshes) << c.path;
    }
}

TEST_F(RemoteDownloadsRepositoryTest, IdsTravelAsOneEscapedSegmentAndDotSegmentsAreRefused)
{
    // The server reads the escaped segment back as the id; the dot segments never reach libcurl.
    api.server.on("DELETE", "/api/downloads/jobs/../../users/1234", ScriptedReply::json("{}"));
    api.server.on("GET", "/api/downloads/jobs/job-1_A", ScriptedReply::json(R"({"id":"job-1_A"})"));
    RemoteDownloadsRepository repo = repository();
    main.run(repo.cancelJob("../../users/1234"));
    EXPECT_EQ(main.run(repo.fetchJob("job-1_A")).jobID, "job-1_A");
    for (const char* id : {"", ".", ".."}) {
        EXPECT_TRUE(isInvalidURL(failure(repo.cancelJob(id)))) << id;
        EXPECT_TRUE(isInvalidURL(failure(repo.fetchJob(id)))) << id;
        EXPECT_TRUE(isInvalidURL(failure(repo.fetchBatch(id)))) << id;
    }
    const std::vector<RecordedRequest> requests = api.server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method + " " + requests[0].path, "DELETE /api/downloads/jobs/../../users/1234");
}

TEST_F(RemoteDownloadsRepositoryTest, RepliesMapToTheRequestedAssetWhenTheyNameNone)
{
    api.server.onSequence("GET", "/api/downloads/options",
                          {ScriptedReply::json(R"({"video":[],"audio":[],"subtitles":[]})"),
                           ScriptedReply::json(R"({"type":"movie","movie_id":"11111111-2222-4333-8444-55555555aaaa","video":[],"audio":[],"subtitles":[]})")});
    api.server.on("GET", "/api/downloads/jobs/j", ScriptedReply::json(R"({"id":"j"})"));
    RemoteDownloadsRepository repo = repository();
    EXPECT_EQ(main.run(repo.fetchOptions(MediaDownloadAsset::movie(movieID))).asset, MediaDownloadAsset::movie(movieID));
    EXPECT_EQ(main.run(repo.fetchOptions(MediaDownloadAsset::movie(movieID))).asset, MediaDownloadAsset::movie(showID));
    EXPECT_EQ(main.run(repo.fetchJob("j")).asset,
              MediaDownloadAsset(MediaDownloadAssetType::movie, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
}

TEST(RemoteDownloadsSeasonTest, SeasonBatchesAreReconciledWithTheRequestedEpisodes)
{
    const auto job = [](std::string id, MediaDownloadAsset asset) {
        return DownloadTesting::job(std::move(id), DownloadJobStatus::queued, std::move(asset));
    };
    const boost::uuids::uuid e1 = uuid("00000000-0000-4000-8000-000000000001");
    const boost::uuids::uuid e2 = uuid("00000000-0000-4000-8000-000000000002");
    const std::vector<SeasonDownloadEpisodeSelection> selections{{e1, {}}, {e2, {}}};
    const MediaDownloadAsset season = MediaDownloadAsset::season(showID, 1);
    const MediaDownloadAsset other = MediaDownloadAsset::episode(movieID, episodeID);

    const DownloadBatch paired = RemoteDownloadsRepository::reconciledSeasonBatch(
        DownloadBatch{"b", {job("x", season), job("y", season)}}, showID, selections);
    EXPECT_EQ(paired.jobs[0].asset, MediaDownloadAsset::episode(showID, e1));
    EXPECT_EQ(paired.jobs[1].asset, MediaDownloadAsset::episode(showID, e2));
    const DownloadBatch identified{"b", {job("x", other), job("y", other)}};
    EXPECT_EQ(RemoteDownloadsRepository::reconciledSeasonBatch(identified, showID, selections), identified);
    EXPECT_EQ(RemoteDownloadsRepository::reconciledSeasonBatch(DownloadBatch{"b", {}}, showID, {}).jobs.size(), 0u);

    const auto failureOf = [&](DownloadBatch batch, std::vector<SeasonDownloadEpisodeSelection> wanted) {
        try {
            RemoteDownloadsRepository::reconciledSeasonBatch(std::move(batch), showID, wanted);
        } catch (const VantrelNetwork::DecodingError& error) {
            return error.debugDescription();
        }
        return std::string();
    };
    EXPECT_EQ(failureOf(DownloadBatch{"b", {job("x", season), job("y", season)}}, {{e1, {}}, {e2, {}}, {e1, {}}}),
              "Invalid season download response: expected 3 jobs, received 2.");
    MediaDownloadAsset halfEpisode = other;
    halfEpisode.episodeID.reset();
    for (const MediaDownloadAsset& second : {season, halfEpisode}) {
        EXPECT_EQ(failureOf(DownloadBatch{"b", {job("x", other), job("y", second)}}, selections),
                  "Invalid season download response: jobs must either all include episode identity or all omit it.");
    }
}

MediaDownload readyRecord(std::optional<std::string> url)
{
    MediaDownload download = DownloadTesting::record("job-7", MediaDownloadAsset::movie(movieID),
                                                     MediaDownloadState::readyToDownload, DownloadTesting::at(100));
    download.ownerID = ownerID;
    download.filename = "Movie.mp4";
    download.statusMessage = "Ready";
    download.lastErrorMessage = "stalled";
    if (url) {
        download.downloadURL = URL::make(*url);
    }
    return download;
}

TEST_F(RemoteDownloadsRepositoryTest, ReadyFilesAreFetchedWithTheOwnersAuthorizationOnlyOnTheAPIsOrigin)
{
    api.server.on("GET", "/files/movie.mp4", ScriptedReply::withStatus(200, "movie bytes"));
    api.server.on("GET", "/api/downloads/jobs/job-7/file", ScriptedReply::withStatus(200, "job bytes"));
    api.server.on("GET", "/api/movie.mp4", ScriptedReply::withStatus(200, "relative bytes"));
    const URL apiBase(api.server.baseURL() + "/api/");
    const std::string port = std::to_string(*URL(api.server.baseURL()).port());
    struct Case {
        std::string stored;
        bool hasBase;
        bool owned;
        std::string fetched;
        bool authorized;
    };
    const std::string loopback = "http://127.0.0.1:" + port;
    const Case cases[] = {
        {"/files/movie.mp4", true, true, loopback + "/files/movie.mp4", true},
        {"movie.mp4", true, true, loopback + "/api/movie.mp4", true},
        {"https://cdn.example:8443/api/downloads/jobs/job-7/file?token=t", true, true,
         loopback + "/api/downloads/jobs/job-7/file?token=t", true},
        {"https://cdn.example/files/movie.mp4", true, true, "https://cdn.example/files/movie.mp4", false},
        {"/files/movie.mp4", true, false, loopback + "/files/movie.mp4", false},
        {loopback + "/files/movie.mp4", false, true, loopback + "/files/movie.mp4", false},
    };
    for (const Case& item : cases) {
        base = item.hasBase ? std::optional(apiBase) : std::nullopt;
        downloader->calls.clear();
        MediaDownload download = readyRecord(item.stored);
        if (!item.owned) {
            download.ownerID.reset();
        }
        main.run(repository().downloadFile(download));
        ASSERT_EQ(downloader->calls.size(), 1u) << item.stored;
        const LoopbackFileDownloader::Call& call = downloader->calls[0];
        EXPECT_EQ(call.url.absoluteString(), item.fetched) << item.stored;
        EXPECT_EQ(call.context.has_value(), item.authorized) << item.stored;
        if (call.context) {
            EXPECT_EQ(call.context->userID, ownerID);
            EXPECT_EQ(call.context->apiBaseURL, apiBase);
        }
        EXPECT_EQ(call.resumeIdentifier, "job-7");
        EXPECT_EQ(call.subdirectory, DownloadLocalFileLayout::layout(download).subdirectory());
    }
    EXPECT_TRUE(RemoteDownloadsRepository::hasSameOrigin(URL("http://a.example/x"), URL("HTTP://A.example:80/")));
    EXPECT_FALSE(RemoteDownloadsRepository::hasSameOrigin(URL("ftp://a.example/x"), URL("ftp://a.example/x")));
    EXPECT_FALSE(RemoteDownloadsRepository::hasSameOrigin(URL("https://a.example/x"), URL("http://a.example:443/x")));
}

TEST_F(RemoteDownloadsRepositoryTest, AFinishedHandOffReturnsTheDownloadedRecordAndLeavesFourLines)
{
    api.server.on("GET", "/files/movie.mp4", ScriptedReply::withStatus(200, "movie bytes"));
    MediaDownload download = readyRecord("/files/movie.mp4");
    download.expectedContentLength = 11;
    download.filename = "Movie\n.mp4";
    download.lastErrorMessage = "stalled \"x\"\r";
    download.progress = 0.5;
    const MediaDownload result = main.run(repository().downloadFile(download));
    const std::filesystem::path file =
        folder.path() / DownloadLocalFileLayout::layout(download).subdirectory() / DownloadLocalFileLayout::layout(download).filename;
    MediaDownload expected = download;
    expected.state = MediaDownloadState::downloaded;
    expected.stage = DownloadJobStage::ready;
    expected.progress = 1.0;
    expected.localFilePath = file.string();
    expected.fileSize = 11;
    expected.lastErrorMessage.reset();
    EXPECT_EQ(result, expected);

    const std::string port = std::to_string(*URL(api.server.baseURL()).port());
    const std::string before = "id=job-7 state=readyToDownload stage=- progress=0.5 hasURL=true "
                               "filename=\"Movie\\n.mp4\" localPath=\"-\" localExists=false fileSize=- lastError=\"stalled \\\"x\\\"\\r\"";
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "repo_download_start " + before + " url=http://127.0.0.1:" + port +
                            "/files/movie.mp4 originalURL=-://-/files/movie.mp4 authorized=true");
    EXPECT_EQ(lines[1], "repo_download_file_complete id=job-7 fileSize=11 path=\"" + file.string() + "\"");
    EXPECT_EQ(lines[2], "repo_download_complete id=job-7 state=downloaded stage=ready progress=1.0 hasURL=true "
                        "filename=\"Movie\\n.mp4\" localPath=\"" + file.string() +
                            "\" localExists=true fileSize=11 lastError=\"-\"");

    lines.clear();
    MediaDownload bare = DownloadTesting::record("b", MediaDownloadAsset::movie(movieID), MediaDownloadState::queued,
                                                 DownloadTesting::at(1));
    bare.fileSize.reset();
    EXPECT_TRUE(isInvalidURL(failure(repository().downloadFile(bare))));
    EXPECT_EQ(lines, std::vector<std::string>{"repo_download_missing_url id=b state=queued stage=- progress=- hasURL=false "
                                              "filename=\"-\" localPath=\"-\" localExists=false fileSize=- lastError=\"-\""});
}

TEST_F(RemoteDownloadsRepositoryTest, OnlyWebAddressesReachTheDownloaderAndSecretsNeverReachTheLines)
{
    for (const char* stored : {"file:///home/u/.ssh/id_ed25519", "ftp://files.example/movie.mp4"}) {
        EXPECT_TRUE(isInvalidURL(failure(repository().downloadFile(readyRecord(stored))))) << stored;
    }
    EXPECT_TRUE(downloader->calls.empty());

    main.run(repository().downloadFile(readyRecord("https://user:canary-password@cdn.example/f.mp4?token=canary-token#canary")));
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("canary"), std::string::npos) << line;
    }
    main.run(repository().removeTransferData(readyRecord(std::nullopt)));
    ASSERT_EQ(downloader->removed.size(), 1u);
    EXPECT_EQ(downloader->removed[0].first, "job-7");
    EXPECT_EQ(downloader->removed[0].second, DownloadLocalFileLayout::layout(readyRecord(std::nullopt)).subdirectory());
}

} // namespace
} // namespace Vantrel
