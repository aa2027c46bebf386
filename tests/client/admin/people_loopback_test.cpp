// The people models over the loopback admin server, through the real repository and use case.

#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/admin/people_test_world.h"

#include "architecture/logging/ConsoleLogger.h"
#include "client/app/ReportingLogger.h"
#include "client/data/remote/RemoteAdminRepository.h"
#include "client/presentation/admin/people/AdminAnalyticsUserDetailViewModel.h"
#include "client/presentation/admin/people/AdminAnalyticsUsersViewModel.h"
#include "support/AdminAPIServer.h"

#include <gtest/gtest.h>


namespace Vantrel::PeopleTesting {
namespace {

using Testing::RecordedRequest;

// Runs the people models against a loopback server, with the real repository and use case in
// between, and then checks what the server received and what the log and the reporter were given.
// A test builds a model with `make`, drives it with `send`, which turns the shared run loop until
// the action is done, and then reads `requests` or `consoleLines`. The members depend on one
// another in declaration order: the server comes before its admin routes, the loop before its
// executor and keeper, and the reporter before the logger. Moving one above what it uses would
// hand it an object that is not built yet.
struct PeopleLoopback {
    AccountTesting::LoopbackAPI api;
    Testing::AdminAPIServer admin{api.server};
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    Testing::LoopKeeper keeper{loop};
    /// The console's lines; shared with the console logger, whose worker may write after the
    /// logger object is gone.
    struct Console {
        // Guards `lines`, which the logger's worker appends to while a test may be reading.
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    // The sink below copies this pointer, so the lines and their mutex live as long as the last
    // logger callback that may still use them.
    std::shared_ptr<Console> console = std::make_shared<Console>();
    std::shared_ptr<PeopleRecordingReporter> reporter = std::make_shared<PeopleRecordingReporter>();
    // One logger feeds both the console sink and the reporter, so a test can look for the same
    // failure in both outputs. The console level is debug, so that the searches cover the
    // low-level lines too.
    std::shared_ptr<Architecture::Logger> logger = std::make_shared<ReportingLogger>(
        std::make_shared<Architecture::ConsoleLogger>(
            std::make_shared<Architecture::SystemClock>(), Architecture::LogLevel::debug, true,
            [console = console](const std::string& line) {
                std::lock_guard lock(console->mutex);
                console->lines.push_back(line);
            }),
        reporter, [] { return std::optional<std::string>("linux"); }, [] { return std::optional<std::string>("box"); },
        [] { return std::optional<boost::uuids::uuid>(); }, [] { return std::optional<std::string>("1.0"); });
    std::shared_ptr<RemoteAdminRepository> repository = std::make_shared<RemoteAdminRepository>(
        api.authenticatedClient(),
        VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                           VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase),
        AccountTesting::snakeCaseDecoder(), UserPublicDTOMapper(), [] { return true; });

    PeopleLoopback() { admin.allowAdministratorToken("stored-active"); }
    /// Lets the session stores the test released end their observation on this loop.
    ~PeopleLoopback()
    {
        // The body of a destructor runs before the members are destroyed, so the loop and its
        // executor still exist while the remaining work finishes. Left to member destruction, that
        // work could run after the loop is gone.
        keeper.wait();
        loop.runUntilIdle();
    }

    // The model is created inside `scope`, so it is built while the overridden use case and logger
    // are in force. Both come from this fixture, which is why the model's traffic reaches `api`
    // and its log lines reach `console`. The arguments are taken by value, and the lambda refers
    // to them only during this call.
    template <class Model, class... Arguments>
    std::shared_ptr<Model> make(Arguments... arguments)
    {
        return Architecture::DependencyContext()
            .overriding([&](Architecture::DependencyValues& values) {
                setAdminUseCase(values, AdminUseCase(repository, logger));
                values.set<Architecture::LoggerKey>(logger);
            })
            .scope([&] { return std::make_shared<Model>(arguments...); });
    }
    // Returns once the action has completed, so a test can check the model and the server on the
    // next line. The loop has to be run here because the model's work is scheduled on it; the 20
    // seconds bound an action that does not finish.
    template <class Model, class Action>
    void send(const std::shared_ptr<Model>& model, Action action)
    {
        Architecture::runUntilComplete(loop, model->submitActionAndWait(std::move(action)), std::chrono::seconds(20));
    }
    // Compares method and path exactly and keeps the server's order, so `sent[0]` is the earliest
    // match. The query is held apart from the path, so requests that differ just in their query
    // are all returned.
    std::vector<RecordedRequest> requests(const std::string& method, const std::string& path) const
    {
        std::vector<RecordedRequest> matching;
        for (const RecordedRequest& request : api.server.requests()) {
            if (request.method == method && request.path == path) {
                matching.push_back(request);
            }
        }
        return matching;
    }
    std::vector<std::string> consoleLines()
    {
        // Lines are written by a worker, so the flush has to finish before they are read. A search
        // without it could pass merely because a line had not arrived yet.
        Architecture::runUntilComplete(loop, logger->flush(), std::chrono::seconds(20));
        std::lock_guard lock(console->mutex);
        // The copy is made while the lock is still held, so the caller can go through it without
        // locking.
        return console->lines;
    }
};

// Gives the first value under `key`. A missing parameter yields no value, while one sent empty
// yields an empty string, and the tests depend on that difference.
std::optional<std::string> queryValue(const RecordedRequest& request, const std::string& key)
{
    for (const auto& [name, value] : request.query) {
        if (name == key) {
            return value;
        }
    }
    return std::nullopt;
}

TEST(AdminPeopleLoopback, ThePeopleListSendsPagePerAndTheTrimmedQuery)
{
    PeopleLoopback world;
    const auto model = world.make<AdminAnalyticsUsersViewModel>(AdminAnalyticsUsersViewModel::PageLoader{},
                                                                 environmentLookup({}));
    world.send(model, AdminAnalyticsUsersAction::load());
    // "  ada \n" has to reach the server as "ada". The single blank set afterwards trims to
    // nothing, so that search has to leave the parameter out instead of sending it empty.
    model->queryInput.set("  ada \n");
    world.send(model, AdminAnalyticsUsersAction::submitSearch());
    model->queryInput.set(" ");
    world.send(model, AdminAnalyticsUsersAction::submitSearch());

    const std::vector<RecordedRequest> sent = world.requests("GET", "/api/admin/analytics/users");
    // Asserted, not just expected, because the lines below index all three requests: the first
    // load, the search for "ada" and the blank search.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(queryValue(sent[0], "page"), "1");
    EXPECT_EQ(queryValue(sent[0], "per"), "20");
    EXPECT_EQ(queryValue(sent[0], "query"), std::nullopt);
    EXPECT_EQ(queryValue(sent[1], "query"), "ada");
    EXPECT_EQ(queryValue(sent[2], "query"), std::nullopt);
    EXPECT_EQ(model->errorMessage.get(), std::nullopt);
    EXPECT_TRUE(model->metadata->has_value());
}

TEST(AdminPeopleLoopback, SavingAnAccountPatchesOnlyTheChangedFields)
{
    PeopleLoopback world;
    const std::string id = world.admin.addPerson("ada@example.test", false, std::string("Ada"));
    const auto model = world.make<AdminAnalyticsUserDetailViewModel>(*AccountCoding::parseUUID(id),
                                                                      memorySessionStore(world.keeper), environmentLookup({}));
    world.send(model, AdminAnalyticsUserDetailAction::load());
    // Editing starts from the loaded account, so a failed load would make the later checks
    // meaningless; the test stops here and prints the load error.
    ASSERT_TRUE(model->detail->has_value()) << model->detailErrorMessage->value_or("");
    world.send(model, AdminAnalyticsUserDetailAction{AdminAnalyticsUserDetailAction::BeginAccountEditing{}});
    model->displayNameInput.set("  Countess  ");
    world.send(model, AdminAnalyticsUserDetailAction{AdminAnalyticsUserDetailAction::SaveAccountChanges{}});

    const std::vector<RecordedRequest> sent = world.requests("PATCH", "/api/admin/users/" + id);
    ASSERT_EQ(sent.size(), 1u);
    // The name is sent trimmed: "  Countess  " becomes "Countess".
    EXPECT_NE(sent[0].body.find(R"("displayName":"Countess")"), std::string::npos) << sent[0].body;
    // The word must not occur anywhere in the body. An unchanged field is left out altogether, not
    // sent again with its old value or as null.
    EXPECT_EQ(sent[0].body.find("email"), std::string::npos) << sent[0].body;
    EXPECT_EQ(sent[0].body.find("profile"), std::string::npos) << sent[0].body;
    EXPECT_EQ(model->toastMessage.get(), "User account updated");
    // After the save the input shows the stored name, without the blanks that were typed.
    EXPECT_EQ(model->displayNameInput.get(), "Countess");
}

TEST(AdminPeopleLoopback, DotSegmentSessionIdsAreRefusedBeforeAnythingIsSent)
{
    PeopleLoopback world;
    const std::string id = world.admin.addPerson("ada@example.test", false);
    world.admin.addSession(id, "kept");
    const auto model = world.make<AdminAnalyticsUserDetailViewModel>(*AccountCoding::parseUUID(id),
                                                                      memorySessionStore(world.keeper), environmentLookup({}));
    // "." and ".." are dot segments, which URL handling may resolve away: a path ending in
    // "/a/b/.." means "/a/", so a request for a session could land on the resource above it. An
    // empty id also leaves no session segment. The model has to refuse all three itself.
    for (const std::string session : {"..", ".", ""}) {
        SCOPED_TRACE("[" + session + "]");
        world.send(model, AdminAnalyticsUserDetailAction{AdminAnalyticsUserDetailAction::RevokeSession{session}});
        EXPECT_TRUE(model->sessions.errorMessage->has_value());
        EXPECT_EQ(model->toastMessage.get(), std::nullopt);
    }
    // Goes through all recorded requests, whatever their path, because a misdirected DELETE would
    // not show up under the path one would search for.
    for (const RecordedRequest& request : world.api.server.requests()) {
        EXPECT_NE(request.method, "DELETE") << request.path;
    }
    // Checks the outcome on the server as well: both the person and the one session are still
    // there.
    EXPECT_TRUE(world.admin.hasPerson(id));
    EXPECT_EQ(world.admin.sessionsOf(id), std::vector<std::string>{"kept"});
}

TEST(AdminPeopleLoopback, TheNewPasswordIsInNoLineAndNoReport)
{
    const std::string canary = "canary-Pa55-7f3e";
    PeopleLoopback world;
    const std::string id = world.admin.addPerson("ada@example.test", false);
    // The reset is made to fail because the failure path is the one that writes an error line and
    // a report, where a password could slip in.
    world.admin.failWith("POST", "/api/admin/users/" + id + "/password/reset", 500,
                         R"({"error":true,"reason":"Reset failed"})");
    const auto model = world.make<AdminAnalyticsUserDetailViewModel>(*AccountCoding::parseUUID(id),
                                                                      memorySessionStore(world.keeper), environmentLookup({}));
    world.send(model, AdminAnalyticsUserDetailAction::load());
    ASSERT_TRUE(model->detail->has_value());
    // Both inputs hold the same long enough text, so the model's own checks pass and the request
    // is really sent.
    model->newPasswordInput.set(canary);
    model->confirmNewPasswordInput.set(canary);
    world.send(model, AdminAnalyticsUserDetailAction{AdminAnalyticsUserDetailAction::ResetPassword{}});
    ASSERT_TRUE(model->passwordResetErrorMessage->has_value());
    EXPECT_EQ(model->passwordResetErrorMessage.get()->find(canary), std::string::npos);

    const std::vector<RecordedRequest> sent = world.requests("POST", "/api/admin/users/" + id + "/password/reset");
    ASSERT_EQ(sent.size(), 1u);
    // Without this the searches below would prove little, since a password that was never sent
    // could not turn up in a log either.
    EXPECT_NE(sent[0].body.find(canary), std::string::npos) << "the password did reach the server";
    const std::vector<std::string> lines = world.consoleLines();
    bool failureLogged = false;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(canary), std::string::npos) << line;
        // Remembers whether the expected failure line came by. With no such line, the search for
        // the password would succeed on output that says nothing about the reset.
        failureLogged = failureLogged || line.find("Failed to reset admin user password id=") != std::string::npos;
    }
    EXPECT_TRUE(failureLogged);
    const std::vector<std::string> reports = world.reporter->messages();
    // An empty list would let the loop below pass without checking anything.
    EXPECT_FALSE(reports.empty());
    for (const std::string& report : reports) {
        EXPECT_EQ(report.find(canary), std::string::npos) << report;
    }
}

} // namespace
} // namespace Vantrel::PeopleTesting
