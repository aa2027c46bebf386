/*
 * Drives MacQualificationProbe through its stages (input, keychain, profile, catalog, complete)
 * with fake services and compares whole results. A run stops at the first failure, and its result
 * keeps the stage reached and what was proven before it. The fixture owns the run loop that the
 * tasks run on and one FakeServices, whose answers a test swaps between runs while its counters
 * keep adding up. Further tests feed the probe from a pipe in place of standard input, check that
 * the test host is retired before the result is returned, and check which command line asks for
 * the self-test.
 */
#include "shell/qualification/MacQualificationProbe.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/Spawn.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/session/SessionCredentialStorageError.h"
#include "client/session/SessionStorage.h"
#include "network/core/NetworkError.h"
#include "shell/services/MacApplicationServices.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace Vantrel {
namespace QualificationProbeTests {

using Architecture::Task;
using Code = MacQualificationFailure::Code;
using Stage = MacQualificationResult::Stage;

constexpr const char* userText = "0000000A-0000-0000-0000-0000000000B1";
// Differs from userText in the last digit only, so a comparison of just part of the identifier
// would miss it.
constexpr const char* otherUserText = "0000000A-0000-0000-0000-0000000000B2";

// The parse result is dereferenced unchecked, so the text has to be a valid UUID.
boost::uuids::uuid uuid(const char* text) { return *AccountCoding::parseUUID(text); }

MacQualificationInput input() { return MacQualificationInput("token", uuid(userText), MacQualificationEndpoint::localProduction); }

/// Services answering as told, counting their calls.
struct FakeServices {
    // The defaults let a run pass: the keychain check does nothing, the user is the one input()
    // expects, and the catalog holds one movie.
    std::function<void()> keychain = [] {};
    std::function<Task<boost::uuids::uuid>()> user = [] { return userOf(userText); };
    std::function<Task<std::int64_t>()> movies = [] { return countOf(1); };
    int userCalls = 0;
    int movieCalls = 0;
    int invalidations = 0;

    static Task<boost::uuids::uuid> userOf(const char* text) { co_return uuid(text); }
    static Task<std::int64_t> countOf(std::int64_t count) { co_return count; }
    static Task<boost::uuids::uuid> failing(std::exception_ptr error)
    {
        // There is no co_return here, so this await, which never suspends, is what makes the
        // function a coroutine. Without it the error would be thrown by the call itself instead of
        // being carried by the task.
        co_await std::suspend_never{};
        std::rethrow_exception(error);
    }

    // The lambdas hold this, so the FakeServices must outlive the services made from it. They look
    // up keychain, user and movies at each call, so an answer replaced later takes effect even in
    // services already made.
    MacQualificationServices make()
    {
        MacQualificationServices services;
        services.verifyKeychain = [this] { keychain(); };
        services.fetchCurrentUserID = [this] {
            // Counted when the request is made, before its task has produced anything, so a
            // request that never finishes counts too.
            ++userCalls;
            return user();
        };
        services.fetchMovieCount = [this] {
            ++movieCalls;
            return movies();
        };
        services.invalidate = [this] { ++invalidations; };
        return services;
    }
};

struct QualificationProbeRunTest : ::testing::Test {
    Architecture::RunLoop loop;
    // Declared after loop because it refers to it: members are built in this order and destroyed
    // in reverse.
    Architecture::ScopedMainExecutor main{loop};
    FakeServices fake;

    MacQualificationResult run() { return Architecture::runUntilComplete(loop, MacQualificationProbe::run(input(), fake.make())); }

    // The endpoint is the one input() uses. Success and the movie count keep their defaults, so a
    // passing case sets them itself.
    static MacQualificationResult expected(Stage stage, bool keychain, bool identity)
    {
        MacQualificationResult result;
        result.stage = stage;
        result.endpoint = MacQualificationEndpoint::localProduction;
        result.keychainVerified = keychain;
        result.identityVerified = identity;
        return result;
    }
    // Works on a copy and sets the failure through record(), so the caller's result stays as it
    // was.
    static MacQualificationResult failed(MacQualificationResult result, Code code,
                                         std::optional<std::int64_t> systemCode = std::nullopt)
    {
        result.record(MacQualificationFailure(code, systemCode));
        return result;
    }
};

TEST_F(QualificationProbeRunTest, PassesWithAOneItemOrEmptyCatalog)
{
    MacQualificationResult passed = expected(Stage::complete, true, true);
    passed.success = true;
    passed.movieCount = 1;
    EXPECT_EQ(run(), passed);

    fake.movies = [] { return FakeServices::countOf(0); };
    passed.movieCount = 0;
    EXPECT_EQ(run(), passed);
    // One invalidation for each of the two runs, since both used the same fake.
    EXPECT_EQ(fake.invalidations, 2);
}

TEST_F(QualificationProbeRunTest, StopsAtTheFirstFailureKeepingWhatWasProven)
{
    fake.keychain = [] { throw SessionCredentialStorageError::interactionNotAllowed(); };
    // The keychain stage failed, so neither flag is set, and the storage error's status is kept as
    // the system code.
    EXPECT_EQ(run(), failed(expected(Stage::keychain, false, false), Code::keychainDenied, -25308));
    EXPECT_EQ(fake.userCalls, 0);

    fake.keychain = [] {};
    fake.user = [] { return FakeServices::userOf(otherUserText); };
    // The request itself succeeded but named the other user. The keychain flag stays true, as that
    // stage had already passed.
    EXPECT_EQ(run(), failed(expected(Stage::profile, true, false), Code::identityMismatch));
    EXPECT_EQ(fake.movieCalls, 0);

    fake.user = [] {
        return FakeServices::failing(std::make_exception_ptr(VantrelNetwork::NetworkError::badStatus(401, std::nullopt)));
    };
    // For a bad HTTP status the system code holds the status, here 401.
    EXPECT_EQ(run(), failed(expected(Stage::profile, true, false), Code::http, 401));

    fake.user = [] { return FakeServices::userOf(userText); };
    fake.movies = [] { return FakeServices::countOf(2); };
    // A count of 2 is refused, while 0 and 1 pass in the test above. Both flags stay true because
    // the earlier stages succeeded.
    EXPECT_EQ(run(), failed(expected(Stage::catalog, true, true), Code::catalogShape));
    // Four runs, four invalidations: the services are invalidated even when a run stops at the
    // keychain stage.
    EXPECT_EQ(fake.invalidations, 4);
}

Task<boost::uuids::uuid> waitForever()
{
    // Far longer than the ten-second limits in the test, so only the cancellation can end this
    // wait in time.
    co_await Architecture::sleepFor(std::chrono::hours(1));
    co_return boost::uuids::uuid{};
}

TEST_F(QualificationProbeRunTest, CancellingWhileARequestIsInFlightIsCancelledAtThatStage)
{
    fake.user = [] { return waitForever(); };
    auto handle = Architecture::spawnDetached(MacQualificationProbe::run(input(), fake.make()), &loop);
    // Cancelling before the request is made could end the run at an earlier stage. A userCalls of
    // 1 shows that the profile stage has been reached.
    ASSERT_TRUE(loop.runUntil([&] { return fake.userCalls == 1; }, std::chrono::seconds(10)));
    handle.cancel();
    ASSERT_TRUE(loop.runUntil([&] { return handle.isFinished(); }, std::chrono::seconds(10)));
    // The handle is already finished, so waiting here doesn't need the loop to turn. Cancellation
    // arrives as an ordinary result with a failure code, not as an exception.
    EXPECT_EQ(Architecture::blockingWait(handle.value()), failed(expected(Stage::profile, true, false), Code::cancelled));
    EXPECT_EQ(fake.invalidations, 1);
}

/// The read end of a pipe that holds `bytes` and is closed for writing.
int pipeHolding(const std::string& bytes)
{
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    // Nobody reads yet, so the bytes must fit into the pipe's buffer or this write would block
    // forever. The short documents used here do.
    EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(ends[1]);
    // The caller has to close this descriptor. A reader gets the bytes and then end of file,
    // because the only write end is closed.
    return ends[0];
}

TEST_F(QualificationProbeRunTest, FromStandardInputFailuresBeforeTheStagesAreAtStageInput)
{
    const std::string valid =
        std::string(R"({"accessToken":"token","expectedUserID":")") + userText + R"(","endpoint":"localProduction"})";
    const auto runWith = [&](const std::string& bytes, bool requested, auto makeServices) {
        const int descriptor = pipeHolding(bytes);
        MacQualificationProbe::StandardInputRun parameters;
        parameters.qualificationRequested = requested;
        parameters.descriptor = descriptor;
        parameters.timeout = 5;
        parameters.makeServices = makeServices;
        // The descriptor stays open until the run has ended, since the task reads from it, and is
        // closed right after.
        MacQualificationResult result =
            Architecture::runUntilComplete(loop, MacQualificationProbe::runFromStandardInput(std::move(parameters)));
        ::close(descriptor);
        return result;
    };
    const auto live = [this](const MacQualificationInput&) { return fake.make(); };
    // The return type is spelled out because the body only throws and would otherwise be deduced
    // as void.
    const auto refusing = [](const MacQualificationInput&) -> MacQualificationServices {
        throw MacQualificationFailure(Code::invalidInput);
    };

    // Not asked for: nothing is read.
    EXPECT_EQ(runWith(valid, false, live), failed(MacQualificationResult(), Code::invalidInput));
    // A document that does not decode leaves the endpoint out.
    EXPECT_EQ(runWith("{}", true, live), failed(MacQualificationResult(), Code::invalidInput));
    // Later failures carry it.
    EXPECT_EQ(runWith(valid, true, refusing), failed(expected(Stage::input, false, false), Code::invalidInput));

    MacQualificationResult passed = expected(Stage::complete, true, true);
    passed.success = true;
    passed.movieCount = 1;
    EXPECT_EQ(runWith(valid, true, live), passed);
    EXPECT_EQ(MacQualificationProbe::exitStatus(passed), 0);
    // A result that was never marked as a success gives status 1.
    EXPECT_EQ(MacQualificationProbe::exitStatus(MacQualificationResult()), 1);
}

TEST_F(QualificationProbeRunTest, TheTestHostsSuiteIsGoneWhenTheResultIsHandedBack)
{
    const Testing::ScratchFolder root;
    // Counts the entries directly under the root, where the test host's suite appears as one.
    const auto suites = [&root] {
        return std::distance(std::filesystem::directory_iterator(root.path()), std::filesystem::directory_iterator());
    };
    const std::string valid =
        std::string(R"({"accessToken":"token","expectedUserID":")") + userText + R"(","endpoint":"localProduction"})";
    // One document that fails to decode and one that passes: the suite has to be gone either way.
    for (const std::string& bytes : {std::string("{}"), valid}) {
        // The test host has used its suite.
        MacApplicationServices host = MacApplicationServices::testing(APIConfiguration::production(), root.path());
        UserSession session(User(uuid(userText), "host@example.com", std::nullopt, false, std::nullopt, std::nullopt,
                                 std::nullopt),
                            TokenEnvelope("access", std::nullopt), TokenEnvelope("refresh", std::nullopt));
        // Storing a session puts the suite on disk. The check for one entry below matters because
        // a count of 0 at the end would otherwise prove nothing.
        ASSERT_TRUE(Architecture::runUntilComplete(loop, host.storage->setSession(std::move(session))));
        ASSERT_EQ(suites(), 1);

        const int descriptor = pipeHolding(bytes);
        MacQualificationProbe::StandardInputRun parameters;
        parameters.qualificationRequested = true;
        parameters.descriptor = descriptor;
        parameters.makeServices = [this](const MacQualificationInput&) { return fake.make(); };
        bool resultWasHandedBack = false;
        parameters.retireTestHost = [&] {
            // The flag is set only after runUntilComplete has returned, so a retirement that came
            // later than the result would fail here.
            EXPECT_FALSE(resultWasHandedBack);
            host.retire();
        };
        const MacQualificationResult result =
            Architecture::runUntilComplete(loop, MacQualificationProbe::runFromStandardInput(std::move(parameters)));
        resultWasHandedBack = true;
        ::close(descriptor);
        EXPECT_EQ(result.success, bytes == valid);
        EXPECT_EQ(suites(), 0) << bytes;
    }
}

TEST(QualificationProbeTest, OnlyTheExactArgumentAsksForTheSelfTest)
{
    // Unlike a real argv, the array has no null pointer at its end, so the count alone must bound
    // the search.
    const auto requested = [](std::vector<const char*> arguments) {
        return MacQualificationProbe::isRequested(static_cast<int>(arguments.size()), arguments.data());
    };
    EXPECT_TRUE(requested({"vantrel", "--macos-qualification"}));
    EXPECT_TRUE(requested({"vantrel", "--other", "--macos-qualification"}));
    EXPECT_FALSE(requested({"vantrel"}));
    EXPECT_FALSE(requested({"vantrel", "--macos-qualification=1"}));
    EXPECT_FALSE(requested({"vantrel", "--MACOS-QUALIFICATION"}));
    EXPECT_FALSE(requested({"vantrel", " --macos-qualification"}));
    // The first entry is the program's own name and doesn't count, even when it equals the option.
    EXPECT_FALSE(requested({"--macos-qualification"}));
}

} // namespace QualificationProbeTests
} // namespace Vantrel
