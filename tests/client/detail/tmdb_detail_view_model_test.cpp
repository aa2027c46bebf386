/*
 * Tests the button rules, the movie and show detail view models and the dates sent with a request.
 * The rule tests call pure functions on hand-built summaries. Most model tests build a
 * TMDBHarness, script replies on its loopback server, send an action and wait for it, then check
 * the model's state, the requests the server received and the logged lines. Replies have to be
 * scripted before the action that needs them. The UI-test-mode cases run without scripted replies,
 * and the formatting cases pass detail values straight to the model without loading.
 */
#include "client/presentation/detail/MediaRequestButtonRules.h"
#include "client/presentation/detail/TMDBDetailViewModel.h"
#include "client/detail/detail_test_support.h"

#include "architecture/di/DependencyContext.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/config/DeploymentHosts.h"
#include "client/data/remote/RemoteCatalogRepository.h"
#include "client/data/remote/RemoteRequestsRepository.h"
#include "client/presentation/shared/DetailUITestFixtures.h"

#include <boost/uuid/string_generator.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace TmdbDetailViewModelTests {

using Testing::ScriptedReply;
using Status = MediaRequestStatus;
namespace Rules = MediaRequestButtonRules;

// Upper case here, while summaryJSON sends the same id in lower case. Both parse to one uuid, so
// comparisons hold whatever the spelling.
const boost::uuids::uuid requestID = boost::uuids::string_generator()("0000000A-0000-0000-0000-000000000001");
const boost::uuids::uuid libraryID = boost::uuids::string_generator()("0000000B-0000-0000-0000-000000000002");
// The DELETE expectations use this upper-case path although the id arrives from the server in
// lower case, so they also pin how the client spells the id when it builds the path.
const char* requestPath = "/api/requests/0000000A-0000-0000-0000-000000000001";

// The request id goes together with `mine`: a summary of someone else's request has no id, which
// matches what summaryJSON sends. The library id is independent of ownership.
MediaRequestSummary summary(Status status, bool mine, bool withLibraryID = false)
{
    MediaRequestSummary value;
    value.status = status;
    value.requestedByCurrentUser = mine;
    if (mine) {
        value.requestID = requestID;
    }
    if (withLibraryID) {
        value.libraryItemID = libraryID;
    }
    return value;
}

MediaRequestAcquisitionProgress acquisition(AcquisitionStage stage)
{
    MediaRequestAcquisitionProgress progress;
    progress.stage = stage;
    return progress;
}

// Checks the rules without a model or server, first over a table of summaries at rest, then for
// the states in which a submission or a removal is running.
TEST(MediaRequestButtonRulesTest, EnabledTitleAndSymbolFollowTheSummary)
{
    // Acquisition detail overrides the plain status here: pending with a searching stage reads
    // "Searching" with the download arrow, not "Pending" with the clock.
    MediaRequestSummary mineAcquiring = summary(Status::pending, true);
    mineAcquiring.acquisition = acquisition(AcquisitionStage::searching);
    // For partial availability the status keeps the title and acquisition changes just the symbol,
    // so the row expects "Partially available" beside the download arrow. The button stays enabled
    // although a download is running.
    MediaRequestSummary partial = summary(Status::partiallyAvailable, true, true);
    partial.acquisition = acquisition(AcquisitionStage::downloading);
    // Rows worth keeping apart: an available title is enabled when it has a library id to open,
    // and disabled without one. An unknown status reads as "Failed" and can be tapped. Someone
    // else's pending request looks exactly like no request at all, with no remove button.
    const struct {
        const char* name;
        std::optional<MediaRequestSummary> summary;
        bool enabled;
        const char* title;
        const char* symbol;
        bool remove;
    } cases[] = {
        {"none", std::nullopt, true, "Request", "plus", false},
        {"available with library id", summary(Status::available, false, true), true, "Available", "checkmark.circle.fill", false},
        {"available without library id", summary(Status::available, false), false, "Available", "checkmark.circle.fill", false},
        {"mine pending", summary(Status::pending, true), false, "Pending", "clock", true},
        {"mine failed", summary(Status::failed, true), true, "Failed", "exclamationmark.triangle.fill", true},
        {"mine unknown", summary(Status::unknown, true), true, "Failed", "exclamationmark.triangle.fill", true},
        {"mine downloading", summary(Status::downloading, true), false, "Downloading", "arrow.down.circle", true},
        {"mine acquiring", mineAcquiring, false, "Searching", "arrow.down.circle", true},
        {"someone else's pending", summary(Status::pending, false), true, "Request", "plus", false},
        {"mine partially available, acquiring", partial, true, "Partially available", "arrow.down.circle", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The state holds a pointer to the summary, not a copy, so the summary must outlive it.
        // Iterating by reference keeps the pointer aimed at the table row. A null pointer means
        // there is no summary.
        const Rules::RequestBoxState state{true, false, false, c.summary ? &*c.summary : nullptr};
        EXPECT_EQ(Rules::isPrimaryButtonEnabled(state), c.enabled);
        EXPECT_EQ(Rules::primaryButtonTitle(state), c.title);
        EXPECT_EQ(Rules::primaryButtonSymbol(state), c.symbol);
        EXPECT_EQ(Rules::shouldShowRemoveButton(state), c.remove);
    }
    const MediaRequestSummary mine = summary(Status::pending, true);
    // The second flag marks a submission in progress. It wins over the summary: the pending title
    // and clock give way to the progress text and arrow, and the remove button that this summary
    // would otherwise show is hidden.
    const Rules::RequestBoxState submitting{true, true, false, &mine};
    EXPECT_FALSE(Rules::isPrimaryButtonEnabled(submitting));
    EXPECT_EQ(Rules::primaryButtonTitle(submitting), "Requesting download…");
    EXPECT_EQ(Rules::primaryButtonSymbol(submitting), "arrow.down.circle");
    EXPECT_FALSE(Rules::shouldShowRemoveButton(submitting));
    // The third flag marks a removal in progress. The remove button stays visible, and its title
    // changes to report the progress.
    const Rules::RequestBoxState removing{true, false, true, &mine};
    EXPECT_TRUE(Rules::shouldShowRemoveButton(removing));
    EXPECT_EQ(Rules::removeButtonTitle(removing), "Removing request…");
    EXPECT_EQ(Rules::removeButtonTitle({true, false, false, &mine}), "Remove Request");
    // With the first flag false the button is disabled even without a summary, whereas the "none"
    // row, with that flag true, is enabled.
    EXPECT_FALSE(Rules::isPrimaryButtonEnabled({false, false, false, nullptr}));
}

// The release date matters beyond display: the request test expects it back in the POST body as
// midnight UTC.
const std::string movieDetailJSON =
    R"({"tmdbID":550,"title":"Fight Club","overview":"Soap.","poster_path":"/p.jpg","release_date":"1999-10-15",)"
    R"("runtime":139,"genres":[],"credits":[],"videos":[]})";
// Has no first air date, so a request made from this page has no date to send.
const std::string showDetailJSON = R"({"tmdbID":1399,"title":"Thrones","genres":[],"credits":[],"videos":[]})";

// Builds the reply for both lookup and create. `mine` adds the request id, and `library` adds the
// library item id while in_library stays false, so a test that opens the library page depends on
// the id and not on that flag. Arguments are inserted without escaping, so pass plain words.
std::string summaryJSON(const char* mediaType, int tmdbID, const char* status, bool mine, bool library = false)
{
    std::string json = std::string(R"({"media_type":")") + mediaType + R"(","tmdbID":)" + std::to_string(tmdbID) +
                       R"(,"title":"T","status":")" + status + R"(","in_library":false,"requested_by_current_user":)" +
                       (mine ? "true" : "false");
    if (mine) {
        json += R"(,"id":"0000000a-0000-0000-0000-000000000001")";
    }
    if (library) {
        json += R"(,"libraryItemID":"0000000b-0000-0000-0000-000000000002")";
    }
    return json + "}";
}

/// A movie-database page's model over the real catalog and requests repositories on the
/// loopback server.
template <class Model>
struct TMDBHarness {
    // Member order matters. The executor is built from the loop, so the loop must be declared
    // first. Destruction runs in reverse, so the server outlives the loop, and the loop outlives
    // the executor and the model.
    AccountTesting::LoopbackAPI api;
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<Model> model;

    // Leaving `requests` null gives the real repository on the authenticated client. Passing one
    // replaces just that part, and the catalog still talks to the loopback server.
    explicit TMDBHarness(std::int64_t tmdbID, bool uiTestMode = false, std::shared_ptr<RequestsRepository> requests = nullptr)
    {
        auto catalog = std::make_shared<RemoteCatalogRepository>(api.unauthenticatedClient(), nullptr, std::nullopt,
                                                                 AccountTesting::snakeCaseDecoder(),
                                                                 AccountTesting::plainDecoder());
        if (!requests) {
            requests = std::make_shared<RemoteRequestsRepository>(api.authenticatedClient(), AccountTesting::snakeCaseDecoder());
        }
        // The model is constructed inside the scope so that it finds the overridden use cases and
        // logger. Constructing it outside would leave it without these overrides.
        model = Architecture::DependencyContext()
                    .overriding([&](Architecture::DependencyValues& values) {
                        setMoviesUseCase(values, MoviesUseCase(catalog, logger));
                        setShowsUseCase(values, ShowsUseCase(catalog, logger));
                        values.set<RequestsUseCaseKey>(RequestsUseCase(requests, logger));
                        values.set<Architecture::LoggerKey>(logger);
                    })
                    .scope([&] { return std::make_shared<Model>(tmdbID, std::string("en"), uiTestMode); });
    }
    ~TMDBHarness()
    {
        // Drops the harness's reference first, then drains the loop, so that work still queued can
        // finish while the loop, executor and server exist.
        model.reset();
        loop.runUntilIdle();
    }
    // Blocks until the action completes, for at most 20 seconds, then drains whatever the action
    // left on the loop. Assertions placed after a send therefore see settled state.
    void send(TMDBDetailAction action)
    {
        Architecture::runUntilComplete(loop, model->submitActionAndWait(std::move(action)), std::chrono::seconds(20));
        loop.runUntilIdle();
    }
    std::size_t sent(const char* method, const std::string& path) const { return api.server.count(method, path); }
    // Returns bodies in the order the server recorded them. Method and path must match exactly,
    // and the query string is kept apart from the path, so leave it out.
    std::vector<std::string> bodies(const char* method, const std::string& path) const
    {
        std::vector<std::string> out;
        for (const auto& request : api.server.requests()) {
            if (request.method == method && request.path == path) {
                out.push_back(request.body);
            }
        }
        return out;
    }
    // Matching by prefix lets a test fix the wording and the id while ignoring the error text that
    // follows.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const
    {
        return DetailTesting::linesStartingWith(logger->lines(), prefix);
    }
};

TEST(TMDBDetailViewModelTest, ARequestIsCreatedOnceAndAFailedOneIsSentAgainAsItWas)
{
    DetailTesting::pinLocaleAndTimeZone();
    TMDBHarness<TMDBMovieDetailViewModel> harness(550);
    harness.api.server.on("GET", "/api/movies/tmdb/550", ScriptedReply::json(movieDetailJSON));
    harness.api.server.on("GET", "/api/requests/lookup", ScriptedReply::json(summaryJSON("movie", 550, "failed", true)));
    // Create also answers "failed", so the button is still enabled after the first tap and the
    // second tap sends the request again.
    harness.api.server.on("POST", "/api/requests", ScriptedReply::json(summaryJSON("movie", 550, "failed", true), 201));
    harness.send(TMDBDetailAction::load());
    ASSERT_TRUE(harness.model->detail->has_value());
    EXPECT_EQ(harness.model->primaryRequestButtonTitle(), "Failed");
    EXPECT_TRUE(harness.model->isPrimaryRequestButtonEnabled());

    harness.send(TMDBDetailAction::primaryRequestTapped());
    harness.send(TMDBDetailAction::primaryRequestTapped());
    const auto bodies = harness.bodies("POST", "/api/requests");
    ASSERT_EQ(bodies.size(), 2u);
    // A retry must repeat the first body exactly, which would break if the body held anything that
    // changes per attempt, such as the current time.
    EXPECT_EQ(bodies[0], bodies[1]);
    // The day "1999-10-15" from the detail becomes the start of that day in UTC.
    EXPECT_NE(bodies[0].find("\"releaseDate\":\"1999-10-15T00:00:00Z\""), std::string::npos) << bodies[0];
    EXPECT_NE(bodies[0].find("\"mediaType\":\"movie\""), std::string::npos) << bodies[0];

    // Now pending and mine: a tap does nothing.
    harness.api.server.on("POST", "/api/requests", ScriptedReply::json(summaryJSON("movie", 550, "pending", true), 201));
    harness.send(TMDBDetailAction::primaryRequestTapped());
    EXPECT_EQ(harness.model->primaryRequestButtonSystemImage(), "clock");
    harness.send(TMDBDetailAction::primaryRequestTapped());
    // Two attempts that came back failed plus the one that came back pending make three. The
    // fourth tap adds none.
    EXPECT_EQ(harness.sent("POST", "/api/requests"), 3u);
    EXPECT_FALSE(harness.model->isPrimaryRequestButtonEnabled());
    EXPECT_TRUE(harness.model->shouldShowRemoveRequestButton());
}

TEST(TMDBDetailViewModelTest, AnAvailableTitleOpensTheLibrarysPage)
{
    TMDBHarness<TMDBShowDetailViewModel> harness(1399);
    harness.api.server.on("GET", "/api/shows/tmdb/1399", ScriptedReply::json(showDetailJSON));
    harness.api.server.on("GET", "/api/requests/lookup",
                          ScriptedReply::json(summaryJSON("show", 1399, "available", false, true)));
    harness.send(TMDBDetailAction::load());
    // The lookup is the last request of a load, after the detail. Its query carries the page's
    // language, the media kind and the id, and the comparison is on the raw string, so parameter
    // order counts.
    EXPECT_EQ(harness.api.server.requests().back().rawQuery, "locale=en&mediaType=show&tmdbID=1399");
    harness.send(TMDBDetailAction::primaryRequestTapped());
    ASSERT_EQ(harness.model->pendingNavigationEvents().size(), 1u);
    // The route carries the library item's id from the summary, not the tmdbID 1399. The tap turns
    // into navigation, so no request is posted.
    EXPECT_EQ(harness.model->pendingNavigationEvents()[0].route(),
              (DetailNavigationRoute{DetailNavigationRoute::Show{libraryID, false}}));
    EXPECT_EQ(harness.sent("POST", "/api/requests"), 0u);
}

TEST(TMDBDetailViewModelTest, AWithdrawalWhoseLookupFailsShowsTheLocalPrediction)
{
    TMDBHarness<TMDBMovieDetailViewModel> harness(550);
    harness.api.server.on("GET", "/api/movies/tmdb/550", ScriptedReply::json(movieDetailJSON));
    // The first reply serves the load and the second serves the refresh that follows the delete.
    // With the refresh failing, the model has to work out the new summary by itself.
    harness.api.server.onSequence("GET", "/api/requests/lookup",
                                  {ScriptedReply::json(summaryJSON("movie", 550, "pending", true)),
                                   ScriptedReply::withStatus(500)});
    harness.api.server.on("DELETE", requestPath, ScriptedReply::withStatus(204));
    harness.send(TMDBDetailAction::load());
    ASSERT_TRUE(harness.model->shouldShowRemoveRequestButton());
    harness.send(TMDBDetailAction::removeRequestTapped());
    EXPECT_EQ(harness.sent("DELETE", requestPath), 1u);
    // The summary is kept but no longer counts as the user's own, which is enough to bring the
    // title back to "Request".
    ASSERT_TRUE(harness.model->requestSummary->has_value());
    EXPECT_FALSE((*harness.model->requestSummary)->requestedByCurrentUser);
    // The delete itself succeeded, so the failed refresh goes to the log and the user sees no
    // error.
    EXPECT_EQ(harness.model->requestErrorMessage.get(), std::nullopt);
    EXPECT_FALSE(*harness.model->isRemovingRequest);
    EXPECT_EQ(harness.model->primaryRequestButtonTitle(), "Request");
    EXPECT_EQ(harness.linesStartingWith("ERROR Failed refreshing TMDB movie request after delete tmdbID=550: ").size(), 1u);

    // A failed delete keeps the summary and shows the error.
    harness.api.server.on("GET", "/api/requests/lookup", ScriptedReply::json(summaryJSON("movie", 550, "pending", true)));
    harness.api.server.on("DELETE", requestPath, ScriptedReply::withStatus(500));
    // Loads again because the prediction above cleared the ownership. The fresh lookup makes the
    // request the user's again, so there is something to remove.
    harness.send(TMDBDetailAction::load());
    harness.send(TMDBDetailAction::removeRequestTapped());
    EXPECT_TRUE((*harness.model->requestSummary)->requestedByCurrentUser);
    EXPECT_TRUE(harness.model->requestErrorMessage->has_value());
}

/// Requests that fail the way the test says; everything else is unused.
class FailingRequests final : public RequestsRepository {
public:
    // Must be set before lookup runs, since rethrowing a null exception_ptr is undefined
    // behaviour.
    std::exception_ptr lookupFailure;
    Architecture::Task<MediaRequestDiscoveryResponse> discover(std::string, std::int64_t, std::int64_t, Locale,
                                                               std::vector<MediaRequestMediaType>) override
    {
        throw std::logic_error("unused");
    }
    Architecture::Task<MediaRequestSummary> lookup(MediaRequestMediaType, std::int64_t, Locale) override
    {
        // This is not a coroutine, so the exception leaves the call itself, before any task exists
        // to be awaited.
        std::rethrow_exception(lookupFailure);
    }
    Architecture::Task<MediaRequestSummary> create(CreateMediaRequest, Locale) override { throw std::logic_error("unused"); }
    Architecture::Task<std::vector<MediaRequestSummary>> fetchMine(Locale) override { throw std::logic_error("unused"); }
    Architecture::Task<void> deleteRequest(boost::uuids::uuid) override { throw std::logic_error("unused"); }
};

TEST(TMDBDetailViewModelTest, LookupFailuresAfterALoadAreLoggedUnlessCancelled)
{
    // A failed lookup must not spoil a page whose detail loaded: in both rounds the detail stays,
    // no error is shown and the button offers "Request". Cancellation differs in the log alone,
    // with no line where a real failure leaves one.
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "failed");
        auto requests = std::make_shared<FailingRequests>();
        requests->lookupFailure = cancelled ? std::make_exception_ptr(Architecture::CancellationError())
                                            : std::make_exception_ptr(std::runtime_error("lookup broke"));
        // A new harness per round gives a new logger, so the line counts do not add up across
        // rounds. Lookup needs no scripted reply because the injected repository answers it.
        TMDBHarness<TMDBMovieDetailViewModel> harness(550, false, requests);
        harness.api.server.on("GET", "/api/movies/tmdb/550", ScriptedReply::json(movieDetailJSON));
        harness.send(TMDBDetailAction::load());
        EXPECT_TRUE(harness.model->detail->has_value());
        EXPECT_EQ(harness.model->requestSummary.get(), std::nullopt);
        EXPECT_EQ(harness.model->errorMessage.get(), std::nullopt);
        EXPECT_EQ(harness.model->primaryRequestButtonTitle(), "Request");
        EXPECT_EQ(harness.linesStartingWith("ERROR Failed looking up TMDB movie request tmdbID=550: ").size(),
                  cancelled ? 0u : 1u);
    }
    // The opposite failure: when the detail itself fails, the error is shown and the lookup is not
    // attempted.
    TMDBHarness<TMDBMovieDetailViewModel> failed(550);
    failed.api.server.on("GET", "/api/movies/tmdb/550", ScriptedReply::withStatus(500));
    failed.send(TMDBDetailAction::load());
    EXPECT_TRUE(failed.model->errorMessage->has_value());
    EXPECT_FALSE(failed.model->isPrimaryRequestButtonEnabled());
    failed.send(TMDBDetailAction::primaryRequestTapped()); // no detail: nothing is created
    EXPECT_EQ(failed.sent("POST", "/api/requests"), 0u);
    EXPECT_EQ(failed.sent("GET", "/api/requests/lookup"), 0u);
}

TEST(TMDBDetailViewModelTest, UITestFixturesPredictRequestChangesWithoutAServer)
{
    // The last argument turns on UI test mode. No replies are scripted, and the empty request list
    // at the end proves that load, request and removal were all handled locally.
    TMDBHarness<TMDBMovieDetailViewModel> movie(9001, true);
    movie.send(TMDBDetailAction::load());
    ASSERT_TRUE(movie.model->detail->has_value());
    EXPECT_EQ(movie.model->primaryRequestButtonTitle(), "Request");
    EXPECT_TRUE(movie.model->isPrimaryRequestButtonEnabled());
    movie.send(TMDBDetailAction::primaryRequestTapped());
    EXPECT_EQ(movie.model->primaryRequestButtonTitle(), "Pending");
    EXPECT_EQ(movie.model->primaryRequestButtonSystemImage(), "clock");
    EXPECT_TRUE(movie.model->shouldShowRemoveRequestButton());
    movie.send(TMDBDetailAction::removeRequestTapped());
    EXPECT_EQ(movie.model->primaryRequestButtonTitle(), "Request");
    EXPECT_FALSE(movie.model->shouldShowRemoveRequestButton());
    EXPECT_TRUE(movie.api.server.requests().empty());

    TMDBHarness<TMDBShowDetailViewModel> show(9002, true);
    show.send(TMDBDetailAction::load());
    ASSERT_TRUE(*show.model->detail);
    // The fixture summary must describe the same title as the fixture detail.
    EXPECT_EQ((*show.model->requestSummary)->title, (*show.model->detail)->title);
    EXPECT_TRUE(show.api.server.requests().empty());

    // Each fixture id belongs to its own kind: a show page for 9001 asks the server.
    TMDBHarness<TMDBShowDetailViewModel> live(9001, true);
    // A 404 is enough here, because the check is that the request was sent, not what came back.
    live.api.server.on("GET", "/api/shows/tmdb/9001", ScriptedReply::withStatus(404));
    live.send(TMDBDetailAction::load());
    EXPECT_EQ(live.sent("GET", "/api/shows/tmdb/9001"), 1u);
}

TEST(TMDBDetailViewModelTest, InformationSectionsCastAndLogo)
{
    DetailTesting::pinLocaleAndTimeZone();
    TMDBHarness<TMDBMovieDetailViewModel> harness(550);
    // infoSections takes the detail as an argument, so the fixture can be altered freely and
    // nothing has to be loaded.
    TMDBMovieDetail detail = DetailUITestFixtures::tmdbMovieDetail(550);
    // Padding is trimmed before the date is parsed, giving "May 1, 2024". The next field cannot be
    // parsed as a date and is shown as written.
    detail.releaseDate = " 2024-05-01 ";
    detail.digitalReleaseDate = "TBA 2025";
    // Runtime stays in minutes even above an hour: 95 gives "95m".
    detail.runtime = 95;
    detail.status = " Released ";
    detail.homepage = "javascript:alert(1)";
    detail.imdbID = "tt0137523";
    const auto sections = harness.model->infoSections(detail);
    ASSERT_EQ(sections.size(), 2u);
    std::vector<std::pair<std::string, std::string>> facts;
    for (const auto& item : sections[0].items) {
        facts.emplace_back(item.id, item.value);
        EXPECT_EQ(item.lineLimit, 1);
        EXPECT_FALSE(item.isExpandable);
    }
    // Comparing whole vectors checks the order of the facts as well as their text.
    EXPECT_EQ(facts, (std::vector<std::pair<std::string, std::string>>{{"release-date", "May 1, 2024"},
                                                                       {"digital-release-date", "TBA 2025"},
                                                                       {"runtime", "95m"},
                                                                       {"status", "Released"}}));
    ASSERT_EQ(sections[1].items.size(), 3u);
    EXPECT_EQ(sections[1].items[0].value, "javascript:alert(1)");
    EXPECT_EQ(sections[1].items[0].url, std::nullopt); // shown, never opened
    // The movie database link comes last and is built from the tmdbID. The host is resolved
    // through the same settings as the application, so the test holds under another configured
    // host.
    EXPECT_EQ(sections[1].items[2].url->absoluteString(),
              "https://" + DeploymentHosts::resolve(DeploymentHosts::Setting::movieDatabaseSite).host + "/movie/550");

    // Shows that dates follow the language given to the constructor and not the locale pinned for
    // the process. Formatting needs no server, so a scope without overrides is enough.
    auto spanishModel = Architecture::DependencyContext().scope(
        [] { return std::make_shared<TMDBMovieDetailViewModel>(550, std::string("es"), false); });
    EXPECT_EQ(spanishModel->infoSections(detail)[0].items[0].value, "1 de mayo de 2024");

    TMDBShowDetail onlyID = DetailUITestFixtures::tmdbShowDetail(1399);
    onlyID.firstAirDate.reset();
    onlyID.lastAirDate.reset();
    onlyID.nextEpisodeReleaseDate.reset();
    // Zero seasons counts as nothing to show, just like the cleared fields. With no facts left,
    // their section is dropped instead of staying empty, and the links move to index 0.
    onlyID.numberOfSeasons = 0;
    onlyID.numberOfEpisodes.reset();
    onlyID.homepage.reset();
    onlyID.imdbID.reset();
    TMDBHarness<TMDBShowDetailViewModel> show(1399);
    const auto linksOnly = show.model->infoSections(onlyID);
    ASSERT_EQ(linksOnly.size(), 1u);
    ASSERT_EQ(linksOnly[0].items.size(), 1u);
    // Show links use /tv/ where movie links use /movie/.
    EXPECT_EQ(linksOnly[0].items[0].url->absoluteString(),
              "https://" + DeploymentHosts::resolve(DeploymentHosts::Setting::movieDatabaseSite).host + "/tv/1399");

    // The name is also passed into the credit, where the loop below reads it back as creditID to
    // identify each member.
    auto credit = [](std::optional<std::int64_t> order, const char* name) {
        return MoviePublicCredit(MovieCredit(std::nullopt, true, std::nullopt, order, std::nullopt, std::nullopt,
                                             name, std::nullopt),
                                 Person(std::nullopt, 1, name, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                        std::nullopt));
    };
    // Given out of order on purpose: 2, none, 1 must come out as one, two, none, so a credit
    // without an order sorts last.
    detail.credits = {credit(2, "two"), credit(std::nullopt, "none"), credit(1, "one")};
    std::vector<std::string> order;
    for (const auto& member : harness.model->castMembers(detail, 10)) {
        order.push_back(member.credit.creditID);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"one", "two", "none"}));
    // A limit of zero yields an empty list and does not mean unlimited.
    EXPECT_TRUE(harness.model->castMembers(detail, 0).empty());

    detail.logoPath = " /logo.png ";
    EXPECT_EQ(harness.model->requestAwareLogoPath(detail), "/logo.png");
    // A path that is blank after trimming counts as no logo.
    detail.logoPath = " ";
    EXPECT_EQ(harness.model->requestAwareLogoPath(detail), std::nullopt);
}

TEST(TMDBDetailViewModelTest, AShowRequestDatesFromTheFirstAirDayInUTC)
{
    // 1712275200 is 19818 days of 86400 seconds, which is midnight UTC on 5 April 2024. A
    // local-time conversion would shift it.
    EXPECT_EQ(TMDBShowDetailViewModel::requestDate(std::string("2024-04-05")),
              Architecture::Date(std::chrono::seconds(1712275200)));
    // A date without a day is rejected, not rounded to the first of the month.
    EXPECT_EQ(TMDBShowDetailViewModel::requestDate(std::string("2024-04")), std::nullopt);
    EXPECT_EQ(TMDBShowDetailViewModel::requestDate(std::string("")), std::nullopt);

    TMDBHarness<TMDBShowDetailViewModel> harness(1399);
    harness.api.server.on("GET", "/api/shows/tmdb/1399", ScriptedReply::json(showDetailJSON));
    // A lookup answered with 404 leaves the button usable, so the tap below still creates the
    // request.
    harness.api.server.on("GET", "/api/requests/lookup", ScriptedReply::withStatus(404));
    harness.api.server.on("POST", "/api/requests", ScriptedReply::json(summaryJSON("show", 1399, "pending", true), 201));
    harness.send(TMDBDetailAction::load());
    harness.send(TMDBDetailAction::primaryRequestTapped());
    const auto bodies = harness.bodies("POST", "/api/requests");
    ASSERT_EQ(bodies.size(), 1u);
    // With no air date in the detail the key is left out of the body altogether, not sent as null.
    EXPECT_EQ(bodies[0].find("releaseDate"), std::string::npos) << bodies[0];
    EXPECT_NE(bodies[0].find("\"mediaType\":\"show\""), std::string::npos) << bodies[0];
}

} // namespace TmdbDetailViewModelTests
} // namespace Vantrel
