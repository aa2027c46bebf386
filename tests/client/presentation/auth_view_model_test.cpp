/*
 * Signs in through an AuthViewModel and checks what the server is sent, what the form shows, what
 * is logged and reported, and whether a session is stored. AuthHarness joins the model to the real
 * use case and repository; a request reaches a mock client that records its body and then asks the
 * replaceable `answer` for a response or an exception. Submitting through the harness drives its
 * run loop until the action has ended, so the checks that follow need no waiting, except for the
 * flush. A test that changes `answer` or the keychain does so before it submits.
 */
#include "client/presentation/auth/AuthViewModel.h"

#include "architecture/di/DependencyContext.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "client/account_test_support.h"
#include "client/config/DeviceInfo.h"
#include "client/data/remote/RemoteSessionRepository.h"
#include "client/telemetry/ClientErrorReport.h"
#include "client/defaults/UserDefaults.h"
#include "client/session/SessionPersistence.h"
#include "client/session/SessionStorage.h"
#include "client/session/SessionStore.h"
#include "client/session/session_test_support.h"
#include "client/usecases/AuthUseCase.h"
#include "network/core/URLError.h"
#include "network/mock/MockNetworkClient.h"
#include "support/LoopKeeper.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <boost/uuid/string_generator.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Architecture::Task;
using VantrelNetwork::Data;
using VantrelNetwork::HTTPURLResponse;
using VantrelNetwork::NetworkResponse;
using VantrelNetwork::URL;
using VantrelNetwork::URLRequest;

// The reply of a successful sign-in. Its e-mail and id matter to the checks: the stored session
// and the log line must name this e-mail even when a row types another one, and the report of a
// failed save must be owned by this id.
constexpr const char* signedInReply =
    R"({"user":{"id":"0000000A-0000-0000-0000-000000000001","email":"ada@example.com","is_admin":false},)"
    R"("access_token":{"token":"A"},"refresh_token":{"token":"R"}})";

/// Keeps the reports it is given; any thread.
class RecordingReporter final : public ErrorReporting {
public:
    Task<void> report(ClientErrorReport report) override
    {
        // Both overloads end in the same list. A missing owner is kept as nullopt, so a test can
        // tell a report made for a user from one made without.
        return this->report(std::move(report), std::nullopt);
    }
    Task<void> report(ClientErrorReport report, std::optional<boost::uuids::uuid> owner) override
    {
        // The body never suspends while it holds the lock, so the thread that took the lock also
        // releases it. A co_await added below this line could break that.
        std::lock_guard lock(mutex_);
        reports_.emplace_back(std::move(report), owner);
        co_return;
    }
    Task<void> flush() override
    {
        std::lock_guard lock(mutex_);
        // Only counted: the reports stay in the list after a flush, so a test may read both in
        // either order.
        ++flushes_;
        co_return;
    }
    std::vector<std::pair<ClientErrorReport, std::optional<boost::uuids::uuid>>> reports() const
    {
        // Copies the list under the lock, so a caller can walk the result while further reports
        // arrive.
        std::lock_guard lock(mutex_);
        return reports_;
    }
    int flushes() const
    {
        std::lock_guard lock(mutex_);
        return flushes_;
    }

private:
    // Mutable because the const getters lock it too.
    mutable std::mutex mutex_;
    std::vector<std::pair<ClientErrorReport, std::optional<boost::uuids::uuid>>> reports_;
    int flushes_ = 0;
};

class FixedDevice final : public DeviceInfoProviding {
public:
    explicit FixedDevice(std::optional<std::string> label) : label_(std::move(label)) {}
    // Handed over untrimmed, so a row with a blank or padded label shows what the sign-in makes of
    // it.
    std::optional<std::string> deviceLabel() const override { return label_; }

private:
    std::optional<std::string> label_;
};

/// What the sign-in endpoint does with one request.
using Answer = std::function<Task<NetworkResponse>(const URLRequest&)>;

Answer replyWith(int status, std::string body)
{
    // The coroutine reads status and body through this lambda object, and the request through a
    // reference, so both must live until the task has run. The harness keeps the lambda in
    // `answer`.
    return [status, body](const URLRequest& request) -> Task<NetworkResponse> {
        co_return NetworkResponse{Data(body), std::make_shared<HTTPURLResponse>(request.url(), status)};
    };
}

/// The model over the real use case and session repository, a mock network client, a session
/// store over an in-memory keychain, and recording reporter and logger, on a drivable loop.
struct AuthHarness {
    // Declared first because main and keeper are built on it. Members are destroyed in reverse
    // order, so the loop also outlives everything below it.
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    Testing::LoopKeeper keeper{loop};
    // Read anew at each request, so a test may replace it after construction. Left alone, it signs
    // the user in.
    Answer answer = replyWith(200, signedInReply);
    std::vector<boost::json::object> sentBodies;
    std::shared_ptr<SessionTestSupport::ScriptedTokenStore> keychain = std::make_shared<SessionTestSupport::ScriptedTokenStore>();
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<RecordingReporter> reporter = std::make_shared<RecordingReporter>();
    std::optional<std::string> appVersion;
    // Credentials are kept as one atomicSnapshot; that is the write the failing-storage row makes
    // the keychain refuse. The keeper watches the storage, and the destructor ends with the
    // keeper's wait.
    std::shared_ptr<SessionStorage> storage = keeper.watch(SessionStorage::make(
        SessionPersistence(std::make_shared<InMemoryUserDefaults>(), keychain, std::nullopt, {},
                           SessionPersistence::CredentialStorage::atomicSnapshot),
        {}, SessionStorage::StreamAuthorization{}));
    // A logger of its own keeps the store's lines out of `logger`, whose records the tests
    // compare.
    std::shared_ptr<SessionStore> store = SessionStore::make(storage, std::make_shared<AccountTesting::RecordingLogger>());
    std::shared_ptr<AuthViewModel> model;

    explicit AuthHarness(std::optional<std::string> deviceLabel = std::string("Desk"),
                         std::optional<std::string> version = std::string("2.1"))
        : appVersion(std::move(version))
    {
        auto client = std::make_shared<VantrelNetwork::MockNetworkClient>(
            URL("https://server.example.test"), [this](const URLRequest& request) -> Task<NetworkResponse> {
                if (request.httpBody()) {
                    // Recorded before the answer is asked for, so a request that then fails with
                    // an exception still leaves its body here. A request without a body adds
                    // nothing.
                    sentBodies.push_back(boost::json::parse(request.httpBody()->view()).as_object());
                }
                // This lambda is no coroutine: it hands on the answer's own task, and an exception
                // thrown by calling `answer` goes straight to the mock client.
                return answer(request);
            });
        auto repository = std::make_shared<RemoteSessionRepository>(client, client);
        const Architecture::DependencyContext context = Architecture::DependencyContext().overriding(
            [&](Architecture::DependencyValues& values) {
                setAuthUseCase(values, AuthUseCase(repository, logger));
                setDeviceInfoProvider(values, std::make_shared<FixedDevice>(deviceLabel));
                values.set<Architecture::LoggerKey>(logger);
                setErrorReporter(values, reporter);
            });
        // Built inside the scope so that the model is given the overrides set above. The callback
        // reads appVersion of this very harness when it is called, so the harness must stay in
        // place while the model lives.
        model = context.scope([&] { return std::make_shared<AuthViewModel>(store, [this] { return appVersion; }); });
    }
    ~AuthHarness()
    {
        // Released from user to used: the model was made with the store, and the store over the
        // storage. The wait comes last because until then the harness itself would still hold what
        // the keeper watches.
        model.reset();
        store.reset();
        storage.reset();
        keeper.wait();
    }

    void type(std::string email, std::string password)
    {
        model->email.set(std::move(email));
        model->password.set(std::move(password));
    }
    void submit()
    {
        // Waits for the action itself, then runs what it left queued on the loop.
        Architecture::runUntilComplete(loop, model->submitActionAndWait(AuthAction::submit()));
        loop.runUntilIdle();
    }
    /// The model's own log lines (the use case's are left out).
    std::vector<std::string> modelLines() const
    {
        std::vector<std::string> lines;
        for (const auto& record : logger->records()) {
            // The use case writes to the same logger, so the source function picks out the model's
            // lines. If the model's submit() were renamed, this list would come back empty.
            if (std::string(record.source.function) == "submit()") {
                lines.push_back(std::string(Architecture::label(record.level)) + " " + record.message);
            }
        }
        return lines;
    }
};

// An absent member gives nullopt, which the rows use for "not sent". A member that is present but
// no string makes as_string throw, so a null value cannot pass for an absent one.
std::optional<std::string> member(const boost::json::object& body, const char* key)
{
    const auto* value = body.if_contains(key);
    return value ? std::optional<std::string>(std::string(value->as_string())) : std::nullopt;
}

TEST(AuthViewModel, SignsInWithTheFieldsAsTheRulesSay)
{
    struct Row {
        const char* name;
        std::string email, password;
        std::optional<std::string> deviceLabel, appVersion;
        // What the server receives; absent members are not sent.
        std::string sentEmail, sentPassword;
        std::optional<std::string> sentLabel, sentVersion;
    };
    // The check for an empty field sees the text before it is trimmed. Three blanks therefore pass
    // it and reach the server as an empty string, while a field with nothing in it is refused, as
    // the failure table shows.
    const std::vector<Row> rows{
        {"fields as typed", "ada@example.com", "pw", "Desk", "2.1", "ada@example.com", "pw", "Desk", "2.1"},
        {"the e-mail trimmed, the password never", "  ada@example.com\n", " pw ", "Desk", "2.1", "ada@example.com",
         " pw ", "Desk", "2.1"},
        {"an e-mail of blanks passes the check", "   ", "pw", "Desk", "2.1", "", "pw", "Desk", "2.1"},
        {"a label of blanks is left out", "a@b.test", "pw", "  \t", "2.1", "a@b.test", "pw", std::nullopt, "2.1"},
        {"a label is trimmed", "a@b.test", "pw", " Desk ", "2.1", "a@b.test", "pw", "Desk", "2.1"},
        {"no label, no version", "a@b.test", "pw", std::nullopt, std::nullopt, "a@b.test", "pw", std::nullopt,
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AuthHarness h(row.deviceLabel, row.appVersion);
        h.type(row.email, row.password);
        h.submit();
        // Fatal, because front() on an empty vector is undefined.
        ASSERT_EQ(h.sentBodies.size(), 1u);
        const boost::json::object& body = h.sentBodies.front();
        EXPECT_EQ(member(body, "email"), row.sentEmail);
        EXPECT_EQ(member(body, "password"), row.sentPassword);
        EXPECT_EQ(member(body, "deviceLabel"), row.sentLabel);
        EXPECT_EQ(member(body, "appVersion"), row.sentVersion);
        // A stored sign-in: no error, the password emptied, the e-mail kept as typed.
        EXPECT_EQ(h.model->errorMessage.get(), std::nullopt);
        EXPECT_EQ(h.model->password.get(), "");
        EXPECT_EQ(h.model->email.get(), row.email);
        EXPECT_FALSE(h.model->isLoading.get());
        ASSERT_TRUE(h.store->session().get().has_value());
        // The user comes from the reply and not from the form: a row that types a different e-mail
        // still ends with the one in signedInReply.
        EXPECT_EQ(h.store->session().get()->user().email(), "ada@example.com");
        EXPECT_EQ(h.modelLines(), (std::vector<std::string>{"INFO Authenticated user: ada@example.com"}));
        EXPECT_TRUE(h.reporter->reports().empty());
        // The flush may come after the submit has ended, so the loop is driven until it is
        // counted, for five seconds at most.
        EXPECT_TRUE(h.loop.runUntil([&] { return h.reporter->flushes() == 1; }, std::chrono::seconds(5)));
    }
}

TEST(AuthViewModel, EveryFailureShowsItsText)
{
    struct Row {
        const char* name;
        std::string email, password;
        Answer answer;
        bool storageFails;
        // Unset when the text is the use case's own description; the test then checks how it
        // begins and not its wording.
        std::optional<std::string> shown;
        // Empty with `shown` set means that the model logs nothing. Empty with `shown` unset means
        // one line, which the test builds from the message on the form.
        std::vector<std::string> lines;
        // Whether a report is made, its code when the row names one, and whether the signed-in
        // user owns it.
        bool reported;
        std::optional<std::string> reportCode;
        bool ownedBySignedInUser;
    };
    const std::string cancelled = "Operation cancelled: CancellationError()";
    const std::vector<Row> rows{
        {"an empty password", "ada@example.com", "", replyWith(200, signedInReply), false,
         "Email and password are required.", {}, false, std::nullopt, false},
        {"an empty e-mail", "", "pw", replyWith(200, signedInReply), false, "Email and password are required.", {},
         false, std::nullopt, false},
        {"the server refuses", "ada@example.com", "wrong", replyWith(401, R"({"error":true,"reason":"Invalid credentials"})"),
         false, std::nullopt, {}, true, std::nullopt, false},
        {"the session cannot be stored", "ada@example.com", "pw", replyWith(200, signedInReply), true,
         "Unable to save your sign-in securely. Please try again.",
         {"INFO Authenticated user: ada@example.com",
          "INFO Authentication succeeded, but secure session persistence failed"},
         true, std::string("secure_session_persistence_failed"), true},
        {"a cancelled sign-in", "ada@example.com", "pw",
         [](const URLRequest&) -> Task<NetworkResponse> {
             // The co_return below is never reached, but it makes the lambda a coroutine. The
             // exception is then delivered to whoever awaits the task, and not thrown by the call
             // that creates it.
             throw Architecture::CancellationError();
             co_return NetworkResponse{};
         },
         false, cancelled, {"INFO Authentication failed: " + cancelled}, false, std::nullopt, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AuthHarness h;
        h.answer = row.answer;
        if (row.storageFails) {
            // Only the write under this key fails. The sign-in itself succeeds first, so this row
            // expects the "Authenticated user" line before the line about the failed save.
            h.keychain->failingWrites.insert("Vantrel2.session.atomicSnapshot");
        }
        h.type(row.email, row.password);
        h.submit();
        if (row.shown) {
            EXPECT_EQ(h.model->errorMessage.get(), row.shown);
        } else {
            // The use case's own description, without the log line's prefix.
            ASSERT_TRUE(h.model->errorMessage.get().has_value());
            // With a start position of 0, rfind looks at the beginning of the text only, so npos
            // means that the message does not start with the prefix.
            EXPECT_EQ(h.model->errorMessage.get()->rfind("Authentication failed", 0), std::string::npos);
        }
        if (!row.lines.empty() || row.shown) {
            EXPECT_EQ(h.modelLines(), row.lines);
        } else {
            ASSERT_EQ(h.modelLines().size(), 1u);
            EXPECT_EQ(h.modelLines().front(), "INFO Authentication failed: " + *h.model->errorMessage.get());
        }
        // Both fields keep their text; the form is no longer busy.
        EXPECT_EQ(h.model->email.get(), row.email);
        EXPECT_EQ(h.model->password.get(), row.password);
        EXPECT_FALSE(h.model->isLoading.get());
        const auto reports = h.reporter->reports();
        if (!row.reported) {
            EXPECT_TRUE(reports.empty());
            continue;
        }
        ASSERT_EQ(reports.size(), 1u);
        const ClientErrorReport& report = reports.front().first;
        if (row.reportCode) {
            EXPECT_EQ(report.code(), row.reportCode);
        }
        // When the save fails the user is already known, so the report has an owner but neither
        // details nor platform. The other reported row has no user; its report says where the
        // failure was met and on what device.
        if (row.ownedBySignedInUser) {
            EXPECT_EQ(report.type(), ClientErrorType::auth);
            EXPECT_EQ(reports.front().second, boost::uuids::string_generator()("0000000A-0000-0000-0000-000000000001"));
            EXPECT_EQ(report.message(), "Authentication succeeded, but secure session persistence failed");
            EXPECT_EQ(report.details(), std::nullopt);
            EXPECT_EQ(report.platform(), std::nullopt);
        } else {
            EXPECT_EQ(reports.front().second, std::nullopt);
            ASSERT_TRUE(report.details().has_value());
            EXPECT_EQ(report.details()->at("sourceFunction"), "submit()");
            EXPECT_EQ(report.details()->at("sourceFile"), "AuthViewModel.cpp");
            EXPECT_EQ(report.platform(), "macos");
            EXPECT_EQ(report.deviceLabel(), "Desk");
            EXPECT_EQ(report.appVersion(), "2.1");
        }
        // A completed sign-in flushes once, as the test above expects; a reported failure must not
        // flush.
        EXPECT_EQ(h.reporter->flushes(), 0);
    }
}

TEST(AuthViewModel, AFailureIsReportedWithTheDevicesLabelAndNoVersion)
{
    AuthHarness h(std::string(" Desk "), std::nullopt);
    // No coroutine this time: the timeout is thrown as `answer` is called. The body has been
    // recorded by then, which the last check relies on.
    h.answer = [](const URLRequest&) -> Task<NetworkResponse> { throw VantrelNetwork::URLError(VantrelNetwork::URLError::Code::timedOut); };
    h.type("ada@example.com", "pw");
    h.submit();
    const auto reports = h.reporter->reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.front().first.deviceLabel(), "Desk"); // the report's sanitizer trims its texts
    EXPECT_EQ(reports.front().first.appVersion(), std::nullopt);
    EXPECT_EQ(member(h.sentBodies.front(), "deviceLabel"), "Desk");
}

TEST(AuthViewModel, ALateResultOfAnOldContextWritesNothing)
{
    AuthHarness h;
    // Lives in the test, outside the answer, so the test decides when the server's reply arrives.
    std::optional<Architecture::Continuation<void>> held;
    h.answer = [&](const URLRequest& request) -> Task<NetworkResponse> {
        co_await Architecture::withContinuation<void>([&](Architecture::Continuation<void> continuation) { held = continuation; });
        co_return NetworkResponse{Data(std::string(signedInReply)), std::make_shared<HTTPURLResponse>(request.url(), 200)};
    };
    h.type("ada@example.com", "pw");
    // Sent without waiting: the harness's submit() would not return before the reply, and the
    // reply is held back here.
    h.model->submitAction(AuthAction::submit());
    ASSERT_TRUE(h.loop.runUntil([&] { return held.has_value(); }, std::chrono::seconds(5)));
    EXPECT_TRUE(h.model->isLoading.get());
    h.model->invalidateContext();
    EXPECT_FALSE(h.model->isLoading.get());
    held->resume();
    // The condition is never true, so the loop runs for the full 200 milliseconds. That gives the
    // late reply time to do harm before the checks look.
    h.loop.runUntil([&] { return false; }, std::chrono::milliseconds(200));
    // A sign-in that counts empties the password, so the kept text shows that the late success was
    // dropped.
    EXPECT_EQ(h.model->password.get(), "pw");
    EXPECT_EQ(h.model->errorMessage.get(), std::nullopt);
    EXPECT_FALSE(h.model->isLoading.get());
    EXPECT_FALSE(h.store->session().get().has_value()); // nothing stored for the old context
    EXPECT_EQ(h.modelLines(), std::vector<std::string>{});
}

} // namespace
} // namespace Vantrel
