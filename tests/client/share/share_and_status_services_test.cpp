/*
 * Tests share links and the server status check at two levels. The remote repositories talk to a
 * scripted loopback server, which shows the exact requests they send and how they read replies.
 * The use cases mostly run over recording or scripted repositories, which shows what they
 * validate, what they log and which errors they let through. Tasks that need the network are
 * driven by a main loop, the others by blockingWait. The last test joins both levels by running
 * the status use case over a remote repository whose server cannot be reached.
 */
#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/catalog/catalog_test_support.h"
#include "client/data/remote/RemoteShareLinkRepository.h"
#include "client/data/remote/RemoteStatusRepository.h"
#include "client/usecases/ShareLinkUseCase.h"
#include "client/usecases/StatusUseCase.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "client/config/NetworkErrorMapping.h"
#include "network/core/NetworkError.h"
#include "platform/CurlURLSession.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Architecture::AppError;
using Architecture::blockingWait;
using Architecture::CancellationError;
using Architecture::Task;
using Testing::ScriptedReply;
using VantrelNetwork::NetworkError;

class RemoteShareLinkRepositoryTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the repository goes before the API whose client
    // it was given.
    AccountTesting::LoopbackAPI api;
    CatalogTesting::MainLoop main;
    RemoteShareLinkRepository repository{api.authenticatedClient(), AccountTesting::snakeCaseDecoder()};
};

TEST_F(RemoteShareLinkRepositoryTest, PreparePostsOnlyTheGivenTextsAndReadsThePage)
{
    // The reply spells one key media_type and the other tmdbID, and the page must be read
    // correctly from this mixture.
    api.server.on("POST", "/api/share/prepare",
                  ScriptedReply::json(R"({"url":"https://share.example/m/550","media_type":"movie","tmdbID":550})"));
    const SharePagePreparation page = main.run(repository.prepare(ShareMediaType::movie, 550, "Fight Club",
                                                                  std::nullopt, std::nullopt, std::nullopt,
                                                                  std::nullopt, std::nullopt));
    EXPECT_EQ(page, (SharePagePreparation{"https://share.example/m/550", ShareMediaType::movie, 550}));
    // The title keeps its spaces and the overview is empty rather than absent, to show that the
    // repository sends texts as they are given. Trimming belongs to the use case.
    main.run(repository.prepare(ShareMediaType::show, 1399, " T ", "tag", "", "/p.jpg", "/b.jpg", "2011"));

    const auto requests = api.server.requests();
    // Stops the test here on a wrong count, because the checks below index into the vector.
    ASSERT_EQ(requests.size(), 2u);
    // Absent texts leave no key in the body, whereas the empty overview of the second request is
    // sent as "". The comparison is on the raw text, so it also fixes the alphabetical order of
    // the keys.
    EXPECT_EQ(requests[0].body, R"({"mediaType":"movie","title":"Fight Club","tmdbID":550})");
    EXPECT_EQ(requests[1].body, R"({"backdropPath":"/b.jpg","mediaType":"show","overview":"","posterPath":"/p.jpg",)"
                                R"("releaseLabel":"2011","tagline":"tag","title":" T ","tmdbID":1399})");
    EXPECT_EQ(requests[0].rawQuery, "");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer stored-active");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json; charset=utf-8");
}

TEST_F(RemoteShareLinkRepositoryTest, ResolveSendsTheTitleAndRefusesForeignReplies)
{
    // The replies are used up in order. The second differs from the first in lacking inLibrary,
    // which has to be a decoding error and must not be read as false.
    api.server.onSequence("GET", "/api/share/resolve",
                          {ScriptedReply::json(R"({"mediaType":"show","tmdbID":1399,"inLibrary":false,"url":"u"})"),
                           ScriptedReply::json(R"({"mediaType":"show","tmdbID":1399,"url":"u"})")});
    const ShareResolution resolution = main.run(repository.resolve(ShareMediaType::show, 1399));
    EXPECT_FALSE(resolution.inLibrary);
    EXPECT_EQ(api.server.requests().front().rawQuery, "mediaType=show&tmdbID=1399");
    try {
        main.run(repository.resolve(ShareMediaType::show, 1399));
        ADD_FAILURE() << "a reply without inLibrary was read";
    } catch (const NetworkError& error) {
        EXPECT_TRUE(error.isDecoding());
    }

    api.server.on("POST", "/api/share/prepare",
                  ScriptedReply::json(R"({"url":"u","mediaType":"tv","tmdbID":1399})"));
    // The reply names the type "tv", while the client's own word for it is "show", so the unknown
    // value must fail the whole reply.
    EXPECT_THROW(main.run(repository.prepare(ShareMediaType::show, 1399, "T", std::nullopt, std::nullopt,
                                             std::nullopt, std::nullopt, std::nullopt)),
                 NetworkError);
}

/// Records each call and answers, or fails with `failure`.
class RecordingShareLinks final : public ShareLinkRepository {
public:
    std::vector<std::string> calls;
    std::exception_ptr failure;

    Task<SharePagePreparation> prepare(ShareMediaType type, std::int64_t tmdbID, std::string title, Text tagline,
                                       Text overview, Text posterPath, Text backdropPath, Text releaseLabel) override
    {
        // Recorded before the failure check, so failed calls appear as well. An absent text is
        // written as "-" and an empty one as nothing between the brackets, which keeps the two
        // apart in the expected strings.
        calls.push_back("prepare " + std::string(rawValue(type)) + " " + std::to_string(tmdbID) + " [" + title +
                        "] [" + tagline.value_or("-") + "] [" + overview.value_or("-") + "] [" +
                        posterPath.value_or("-") + "] [" + backdropPath.value_or("-") + "] [" +
                        releaseLabel.value_or("-") + "]");
        if (failure) {
            // The exception_ptr stays set, so later calls fail with the same error until a test
            // replaces it.
            std::rethrow_exception(failure);
        }
        co_return SharePagePreparation{"https://share.example/m/" + std::to_string(tmdbID), type, tmdbID};
    }
    Task<ShareResolution> resolve(ShareMediaType type, std::int64_t tmdbID) override
    {
        calls.push_back("resolve " + std::string(rawValue(type)) + " " + std::to_string(tmdbID));
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return ShareResolution{type, tmdbID, false, std::nullopt, "u"};
    }
};

class ShareLinkUseCaseTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingShareLinks> repository = std::make_shared<RecordingShareLinks>();
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    ShareLinkUseCase useCase{repository, logger};

    Task<SharePagePreparation> prepare(std::int64_t tmdbID, std::string title) const
    {
        // The fixed texts cover a padded, an empty, an absent and a filled value, so one recorded
        // call shows how each kind passes through the use case.
        return useCase.prepare(ShareMediaType::movie, tmdbID, std::move(title), " tag ", "", std::nullopt, "/b.jpg",
                               std::nullopt);
    }
};

TEST_F(ShareLinkUseCaseTest, IdentitiesAreCheckedBeforeAnyRequest)
{
    const auto prepareRefusal = AppError::validation("A TMDB identity and title are required to share");
    const auto resolveRefusal = AppError::validation("A TMDB identity is required to resolve a share link");
    struct Case {
        std::int64_t tmdbID;
        std::string title;
    };
    // Zero and negative identities are refused with a good title, then a good identity with a
    // title that is only whitespace or empty. All four must give the same error.
    for (const auto& [tmdbID, title] : {Case{0, "Heat"}, Case{-3, "Heat"}, Case{550, " \n\t"}, Case{550, ""}}) {
        try {
            blockingWait(prepare(tmdbID, title));
            ADD_FAILURE() << tmdbID << " [" << title << "] was accepted";
        } catch (const AppError& error) {
            EXPECT_EQ(error, prepareRefusal);
        }
    }
    for (const std::int64_t tmdbID : {0, -1}) {
        try {
            blockingWait(useCase.resolve(ShareMediaType::show, tmdbID));
            ADD_FAILURE() << tmdbID << " was accepted";
        } catch (const AppError& error) {
            EXPECT_EQ(error, resolveRefusal);
        }
    }
    // Refusals must come before the repository is reached, so not one of the six attempts may be
    // recorded.
    EXPECT_TRUE(repository->calls.empty());
    // The preparations ran first and the resolutions last, so the two ends of the log show one
    // line of each kind.
    EXPECT_EQ(logger->lines().front(),
              "ERROR Share preparation failed: Validation error: A TMDB identity and title are required to share");
    EXPECT_EQ(logger->lines().back(),
              "ERROR Share resolution failed: Validation error: A TMDB identity is required to resolve a share link");
}

TEST_F(ShareLinkUseCaseTest, TheTitleGoesTrimmedAndOnlyAPreparedPageIsLogged)
{
    EXPECT_EQ(blockingWait(prepare(1, "  Heat \n")).url, "https://share.example/m/1");
    EXPECT_EQ(blockingWait(useCase.resolve(ShareMediaType::show, 1)).tmdbID, 1);
    // Of the texts, the title alone is trimmed: "  Heat \n" arrives as "Heat", but the tagline
    // keeps the spaces of " tag ".
    EXPECT_EQ(repository->calls,
              (std::vector<std::string>{"prepare movie 1 [Heat] [ tag ] [] [-] [/b.jpg] [-]", "resolve show 1"}));
    // Comparing the whole log also proves that the successful resolution added no line.
    EXPECT_EQ(logger->lines(), std::vector<std::string>{"INFO Share page prepared url=https://share.example/m/1"});
}

TEST_F(ShareLinkUseCaseTest, RepositoryFailuresPassUnchangedAfterOneLineAndCancellationsSilently)
{
    // Made once and rethrown for both calls. The use case must log it and let it through as a
    // NetworkError, not wrapped in an AppError.
    repository->failure = std::make_exception_ptr(NetworkError::badStatus(500, std::nullopt));
    EXPECT_THROW(blockingWait(prepare(550, "Heat")), NetworkError);
    EXPECT_THROW(blockingWait(useCase.resolve(ShareMediaType::movie, 550)), NetworkError);
    const auto lines = logger->lines();
    // Exactly one line per failed call. The assertion also guards the two index accesses below.
    ASSERT_EQ(lines.size(), 2u);
    // Taken from an equal error rather than written out, so the check does not depend on the
    // wording of the description.
    const std::string text = NetworkError::badStatus(500, std::nullopt).description();
    EXPECT_EQ(lines[0], "ERROR Share preparation failed: " + text);
    EXPECT_EQ(lines[1], "ERROR Share resolution failed: " + text);

    repository->failure = std::make_exception_ptr(std::runtime_error("gone"));
    EXPECT_THROW(blockingWait(useCase.resolve(ShareMediaType::movie, 550)), std::runtime_error);
    // For an exception outside the network and application types, the line carries its what()
    // text.
    EXPECT_EQ(logger->lines().back(), "ERROR Share resolution failed: gone");

    repository->failure = std::make_exception_ptr(CancellationError());
    EXPECT_THROW(blockingWait(prepare(550, "Heat")), CancellationError);
    EXPECT_THROW(blockingWait(useCase.resolve(ShareMediaType::movie, 550)), CancellationError);
    // Two network failures and one runtime error make three lines; the two cancellations must not
    // add to them.
    EXPECT_EQ(logger->lines().size(), 3u);
}

TEST(RemoteStatusRepositoryTest, TriesEachPathUntilOneAnswersAndReportsTheLastFailure)
{
    AccountTesting::LoopbackAPI api;
    CatalogTesting::MainLoop main;
    api.server.on("GET", "/health", ScriptedReply::withStatus(200));
    api.server.on("GET", "/ready", ScriptedReply::json(R"({"status":"ok"})"));
    api.server.on("GET", "/a", ScriptedReply::withStatus(503));
    api.server.on("GET", "/b", ScriptedReply::withStatus(404));
    // check returns a task that is run after it has returned, so the repository behind the task
    // must live on. Holding them through unique_ptr also keeps their addresses stable when the
    // vector grows.
    std::vector<std::unique_ptr<RemoteStatusRepository>> repositories;
    const auto check = [&](std::vector<std::string> paths) {
        repositories.push_back(std::make_unique<RemoteStatusRepository>(
            api.unauthenticatedClient(), AccountTesting::snakeCaseDecoder(), std::move(paths)));
        return repositories.back()->checkServerStatus();
    };
    main.run(check({"/health"}));
    main.run(check({"/ready"}));
    // The 503 from /a is not reported, because /ready answers after it.
    main.run(check({"/a", "/ready"}));
    // An empty list of paths succeeds without sending a request, as the list of paths at the end
    // confirms.
    main.run(check({}));
    try {
        main.run(check({"/a", "/b"}));
        ADD_FAILURE() << "two failures succeeded";
    } catch (const NetworkError& error) {
        // /a failed with 503 and /b with 404, so 404 shows that the last failure is the one
        // thrown.
        EXPECT_EQ(error.statusCode(), 404);
    }
    std::vector<std::string> paths;
    for (const auto& request : api.server.requests()) {
        paths.push_back(request.path);
        // The check runs on the unauthenticated client, so no request may carry credentials.
        EXPECT_FALSE(request.hasHeader("Authorization"));
    }
    // One request each for the first two checks, two for the third, none for the empty one and two
    // for the last. /ready appears after /a because paths are tried in the given order.
    EXPECT_EQ(paths, (std::vector<std::string>{"/health", "/ready", "/a", "/ready", "/a", "/b"}));
}

/// Fails with `failure` when set.
class ScriptedStatus final : public StatusRepository {
public:
    std::exception_ptr failure;
    Task<void> checkServerStatus() override
    {
        if (failure) {
            std::rethrow_exception(failure);
        }
        // Makes the function a coroutine, so a scripted failure reaches the caller through the
        // task.
        co_return;
    }
};

TEST(StatusUseCaseTest, LogsTheCheckAndThrowsNetworkErrorsAsThemselves)
{
    auto repository = std::make_shared<ScriptedStatus>();
    struct Case {
        const char* name;
        std::exception_ptr failure;
        std::vector<std::string> lines;
    };
    // A null failure stands for success. The lines are the complete expected log, so an extra line
    // fails a case just as a missing one does.
    const Case cases[] = {
        {"success", nullptr, {"INFO Checking server status", "INFO Server status check succeeded"}},
        {"cancelled", std::make_exception_ptr(CancellationError()),
         {"INFO Checking server status", "INFO Server status check cancelled"}},
        {"application error", std::make_exception_ptr(AppError::network("Offline")),
         {"INFO Checking server status", "ERROR Server status check failed: Network error: Offline"}},
        {"other error", std::make_exception_ptr(std::runtime_error("odd")),
         {"INFO Checking server status", "ERROR Server status check failed: odd"}},
    };
    for (const auto& [name, failure, lines] : cases) {
        // The repository is shared between the cases, but the logger is new for each, so lines
        // from one case cannot leak into the next.
        auto logger = std::make_shared<AccountTesting::RecordingLogger>();
        repository->failure = failure;
        StatusUseCase useCase(repository, logger);
        try {
            blockingWait(useCase());
            // Reached when nothing was thrown, which is right for the null failure alone. This
            // catches a use case that logs an error but swallows it.
            EXPECT_FALSE(failure) << name;
        } catch (const CancellationError&) {
            EXPECT_STREQ(name, "cancelled");
        } catch (const AppError& error) {
            // The std::runtime_error case has to arrive here too, converted to an AppError. There
            // is no handler for the raw type, so an unconverted one would leave the loop and fail
            // the test.
            EXPECT_NE(std::string(name).find("error"), std::string::npos) << name;
            // Ties the thrown error to the log: the last line must carry the description of the
            // very error the caller receives.
            EXPECT_EQ("ERROR Server status check failed: " + error.description(), lines.back()) << name;
        }
        EXPECT_EQ(logger->lines(), lines) << name;
    }
}

TEST(StatusUseCaseTest, AnUnreachableServerFailsWithTheNetworkErrorItself)
{
    // Connecting to a closed port fails below HTTP, so there is no status code and the error has
    // to be a transport one.
    const auto client = AccountTesting::closedPortClient();
    CatalogTesting::MainLoop main;
    auto logger = std::make_shared<AccountTesting::RecordingLogger>();
    const StatusUseCase useCase(
        std::make_shared<RemoteStatusRepository>(client, AccountTesting::snakeCaseDecoder(),
                                                 std::vector<std::string>{"/health"}),
        logger);
    try {
        main.run(useCase.checkServerStatus());
        ADD_FAILURE() << "a closed port answered";
    } catch (const NetworkError& error) {
        EXPECT_TRUE(error.isTransport()) << error.description();
        // The caller gets the NetworkError while the log has the text of its AppError form.
        // std::current_exception is the error being handled, so this conversion has to stay inside
        // the catch block.
        EXPECT_EQ(logger->lines().back(),
                  "ERROR Server status check failed: " + convertToAppError(std::current_exception()).description());
    }
}

} // namespace
} // namespace Vantrel
