#include "shell/qualification/MacQualificationResult.h"

#include "network/coding/JSONCoder.h"
#include "support/FakeServer.h"
#include "support/OwnLoopbackNetwork.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

// The self-test run as installers run it: the `vantrel` executable with the argument, a
// document on standard input, the result line read back from standard output. The loopback
// server of "localProduction" is the fixed port 3005: the program runs on a loopback of its own
// where the machine allows one (main.cpp), and its tests on the port claim it
// (`Testing::FixedLoopbackPort`), which on the machine's loopback waits for the other test
// runs' tests on it and checks that no other program holds it. The keychain is a real Secret
// Service: a gnome-keyring-daemon unlocked inside a private session bus (dbus-run-session) in a
// temporary home; or no session bus at all.

namespace Vantrel {
namespace {

using Code = MacQualificationFailure::Code;
using Stage = MacQualificationResult::Stage;
using Testing::FakeServer;
using Testing::ScratchFolder;
using Testing::ScriptedReply;

// A fixed port, as the behaviour under test names it: the self-test's local endpoint is
// http://127.0.0.1:3005.
constexpr int loopbackPort = 3005;
constexpr const char* userText = "0000000A-0000-0000-0000-0000000000B1";
constexpr const char* otherUserText = "0000000A-0000-0000-0000-0000000000B2";

std::optional<std::string> programPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream directories(path ? path : "/usr/bin:/bin");
    for (std::string directory; std::getline(directories, directory, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(directory) / name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return std::nullopt;
}

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// A token nobody else uses, to look for in everything the run leaves.
std::string canaryToken()
{
    std::random_device random;
    return "canary-" + std::to_string(random()) + "-" + std::to_string(random());
}

std::string document(const std::string& token, const std::string& user = userText,
                     const std::string& endpoint = "localProduction")
{
    return R"({"accessToken":")" + token + R"(","expectedUserID":")" + user + R"(","endpoint":")" + endpoint + R"("})";
}

enum class Keychain { realService, noSessionBus };
enum class StandardInput { document, devNull, openWithoutData };

struct SelfTestRun {
    int status = -1;
    std::string output;
    std::string errors;
    std::chrono::steady_clock::duration elapsed{};

    MacQualificationResult result() const
    {
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_TRUE(!output.empty() && output.back() == '\n') << output;
        return VantrelNetwork::JSONDecoder().decode<MacQualificationResult>(output);
    }
};

class QualificationProcessTest : public ::testing::Test {
protected:
    // The keyring daemon's sockets go into its runtime folder, in this home.
    ScratchFolder home = ScratchFolder::forSockets();
    // A session that names its own folders (the user's keyrings are in its data home): the
    // self-test and its keyring keep to `home` all the same.
    ScratchFolder session;
    Testing::ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", (session.path() / "data").string()};
    Testing::ScopedEnvironmentVariable configHome{"XDG_CONFIG_HOME", (session.path() / "config").string()};
    Testing::ScopedEnvironmentVariable cacheHome{"XDG_CACHE_HOME", (session.path() / "cache").string()};
    std::string token = canaryToken();

    void SetUp() override
    {
        std::filesystem::create_directories(home.path() / "run");
        ::chmod((home.path() / "run").c_str(), 0700);
        std::filesystem::create_directories(home.path() / "config");
    }

    static bool keyringAvailable() { return programPath("dbus-run-session") && programPath("gnome-keyring-daemon"); }

    std::vector<std::string> environment(Keychain keychain) const
    {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            // The user's folders (every XDG_ variable) are this run's own, under its home.
            if (name == "HOME" || name.starts_with("XDG_") || name == "DISPLAY" || name == "WAYLAND_DISPLAY" ||
                name == "DBUS_SESSION_BUS_ADDRESS" || name == "ASAN_OPTIONS") {
                continue;
            }
            environment.push_back(text);
        }
        environment.push_back("HOME=" + home.path().string());
        environment.push_back("XDG_RUNTIME_DIR=" + (home.path() / "run").string());
        environment.push_back("XDG_CONFIG_HOME=" + (home.path() / "config").string());
        if (keychain == Keychain::noSessionBus) {
            environment.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home.path() / "no-bus").string());
        }
        // GLib keeps process-wide caches until exit by design.
        const char* asan = std::getenv("ASAN_OPTIONS");
        environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
        return environment;
    }

    /// Runs the self-test and waits for it (at most a minute).
    SelfTestRun run(Keychain keychain, StandardInput input, const std::string& bytes = {}) const
    {
        std::vector<std::string> arguments;
        if (keychain == Keychain::realService) {
            // The daemon leaves with the private bus when the self-test ends.
            const std::string script =
                "echo vantrel-test | \"$1\" --unlock --components=secrets >/dev/null && exec \"$2\" --macos-qualification";
            arguments = {*programPath("dbus-run-session"), "--", "/bin/sh", "-c", script, "sh",
                         *programPath("gnome-keyring-daemon"), VANTREL_EXECUTABLE};
        } else {
            arguments = {VANTREL_EXECUTABLE, "--macos-qualification"};
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        const std::vector<std::string> variables = environment(keychain);
        std::vector<char*> envp;
        for (const std::string& variable : variables) {
            envp.push_back(const_cast<char*>(variable.c_str()));
        }
        envp.push_back(nullptr);

        const std::string outputFile = (home.path() / "stdout").string();
        const std::string errorFile = (home.path() / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int pipeEnds[2] = {-1, -1};
        if (input == StandardInput::devNull) {
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        } else {
            EXPECT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
            posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
        }
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

        SelfTestRun result;
        const auto started = std::chrono::steady_clock::now();
        pid_t child = 0;
        const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (pipeEnds[0] >= 0) {
            ::close(pipeEnds[0]);
        }
        if (spawned != 0) {
            ADD_FAILURE() << "the self-test could not be started";
            return result;
        }
        if (input == StandardInput::document) {
            // Inputs stay well under a pipe's buffer, so the write never waits for the reader.
            EXPECT_EQ(::write(pipeEnds[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
            ::close(pipeEnds[1]);
            pipeEnds[1] = -1;
        }
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() - started > std::chrono::minutes(1)) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                ADD_FAILURE() << "the self-test did not end within a minute";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        result.elapsed = std::chrono::steady_clock::now() - started;
        if (pipeEnds[1] >= 0) {
            ::close(pipeEnds[1]);
        }
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.output = readFile(outputFile);
        result.errors = readFile(errorFile);
        return result;
    }

    /// Nothing the run left behind holds the token, the test host's defaults suite is gone, and
    /// nothing went into the session's folders.
    void expectNothingLeftBehind(const SelfTestRun& run) const
    {
        EXPECT_TRUE(std::filesystem::is_empty(session.path())) << "the run wrote into the session's folders";
        EXPECT_EQ(run.output.find(token), std::string::npos);
        EXPECT_EQ(run.errors.find(token), std::string::npos) << run.errors;
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path(), error)) {
            if (entry.is_regular_file(error)) {
                EXPECT_EQ(readFile(entry.path()).find(token), std::string::npos) << entry.path();
            }
            EXPECT_EQ(entry.path().filename().string().find("Vantrel2.MacQualificationTests."), std::string::npos)
                << entry.path();
        }
    }

    static MacQualificationResult failedAt(Stage stage, Code code, std::optional<std::int64_t> systemCode = std::nullopt,
                                           bool keychainVerified = false, bool identityVerified = false)
    {
        MacQualificationResult result;
        result.stage = stage;
        result.endpoint = MacQualificationEndpoint::localProduction;
        result.keychainVerified = keychainVerified;
        result.identityVerified = identityVerified;
        result.record(MacQualificationFailure(code, systemCode));
        return result;
    }
};

/// The tests that reach the self-test's port: it is theirs from the start, and nothing listens
/// there until a test releases it to its fake server. When another program holds it the test
/// skips, naming the port and what to do, and fails under CI, where it must run.
class QualificationOnPortTest : public QualificationProcessTest {
protected:
    std::optional<Testing::FixedLoopbackPort> port;

    void SetUp() override
    {
        QualificationProcessTest::SetUp();
        port.emplace(loopbackPort);
        if (!port->held()) {
            if (Testing::underContinuousIntegration()) {
                FAIL() << port->problem();
            }
            GTEST_SKIP() << port->problem();
        }
    }
};

TEST_F(QualificationProcessTest, InputThatIsNotOneValidDocumentIsRefusedAtStageInput)
{
    const SelfTestRun closed = run(Keychain::noSessionBus, StandardInput::devNull);
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(closed.output,
              R"({"failureCode":"invalidInput","identityVerified":false,"keychainVerified":false,"stage":"input","success":false,"version":1})"
              "\n");

    std::string oversized = document(token);
    oversized.insert(1, std::string(8193 - oversized.size(), ' '));
    const std::vector<std::string> refused{
        oversized,
        R"({"accessToken":")" + token + R"(","expectedUserID":")" + userText +
            R"(","endpoint":"localProduction","extra":true})",
        document(token, userText, "LocalProduction"),
        document(token + " tail"),
    };
    MacQualificationResult expected;
    expected.record(MacQualificationFailure(Code::invalidInput));
    for (const std::string& input : refused) {
        const SelfTestRun refusal = run(Keychain::noSessionBus, StandardInput::document, input);
        EXPECT_EQ(refusal.status, 1);
        EXPECT_EQ(refusal.result(), expected) << input.substr(0, 200);
        expectNothingLeftBehind(refusal);
    }
}

TEST_F(QualificationProcessTest, AnOpenInputWithoutDataTimesOutAfterTenSeconds)
{
    const SelfTestRun silent = run(Keychain::noSessionBus, StandardInput::openWithoutData);
    EXPECT_EQ(silent.status, 1);
    MacQualificationResult expected;
    expected.record(MacQualificationFailure(Code::inputTimeout));
    EXPECT_EQ(silent.result(), expected);
    EXPECT_GE(silent.elapsed, std::chrono::milliseconds(9'900));
    EXPECT_LT(silent.elapsed, std::chrono::seconds(30));
}

TEST_F(QualificationOnPortTest, WithoutASessionBusTheKeychainIsUnavailableAndNothingIsAsked)
{
    port->release();
    FakeServer server(loopbackPort);
    server.on("GET", "/api/me", ScriptedReply::json(R"({"id":")" + std::string(userText) + R"(","email":"a@example.com"})"));
    const SelfTestRun unavailable = run(Keychain::noSessionBus, StandardInput::document, document(token));
    EXPECT_EQ(unavailable.status, 1);
    EXPECT_EQ(unavailable.result(), failedAt(Stage::keychain, Code::keychainUnavailable, -25291));
    EXPECT_TRUE(server.requests().empty());
    expectNothingLeftBehind(unavailable);
}

TEST_F(QualificationOnPortTest, ProfileFailuresAfterARealKeychainRoundTrip)
{
    if (!keyringAvailable()) {
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is not installed";
    }
    {
        // Nothing listens on the port: it is bound, so a connection is refused.
        const SelfTestRun refused = run(Keychain::realService, StandardInput::document, document(token));
        EXPECT_EQ(refused.status, 1) << refused.errors;
        EXPECT_EQ(refused.result(), failedAt(Stage::profile, Code::transport, -1004, true));
        expectNothingLeftBehind(refused);
    }

    port->release();
    FakeServer server(loopbackPort);
    ScriptedReply moved = ScriptedReply::withStatus(302);
    moved.headers = {{"Location", "/api/elsewhere"}};
    server.on("GET", "/api/elsewhere", ScriptedReply::json("{}"));
    const struct {
        ScriptedReply reply;
        int status;
    } cases[] = {
        {ScriptedReply::withStatus(401, R"({"error":true,"reason":"Unauthorized"})"), 401},
        {moved, 302},
    };
    for (const auto& answer : cases) {
        server.on("GET", "/api/me", answer.reply);
        const std::size_t before = server.requests().size();
        const SelfTestRun failed = run(Keychain::realService, StandardInput::document, document(token));
        EXPECT_EQ(failed.status, 1) << failed.errors;
        EXPECT_EQ(failed.result(), failedAt(Stage::profile, Code::http, answer.status, true));
        // One request: no refresh, no replay, no redirect followed.
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().path, "/api/me");
        expectNothingLeftBehind(failed);
    }
}

TEST_F(QualificationOnPortTest, TheTokensUserIsCheckedBeforeTheCatalog)
{
    if (!keyringAvailable()) {
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is not installed";
    }
    port->release();
    FakeServer server(loopbackPort);
    server.on("GET", "/api/me",
              ScriptedReply::json(R"({"id":")" + std::string(otherUserText) + R"(","email":"b@example.com"})"));
    server.on("GET", "/api/movies", ScriptedReply::json(R"({"items":[],"metadata":{"page":1,"per":1,"total":0}})"));
    const SelfTestRun mismatch = run(Keychain::realService, StandardInput::document, document(token));
    EXPECT_EQ(mismatch.status, 1) << mismatch.errors;
    EXPECT_EQ(mismatch.result(), failedAt(Stage::profile, Code::identityMismatch, std::nullopt, true));
    EXPECT_EQ(server.count("GET", "/api/movies"), 0u);
    expectNothingLeftBehind(mismatch);

    // The catalog check reads a page asked for one item; only its shape and its items count.
    server.on("GET", "/api/me", ScriptedReply::json(R"({"id":")" + std::string(userText) + R"(","email":"a@example.com"})"));
    const auto page = [](const std::string& items) {
        return R"({"items":[)" + items + R"(],"metadata":{"page":1,"per":1,"total":2,"page_count":2}})";
    };
    MacQualificationResult passed = failedAt(Stage::complete, Code::unexpected, std::nullopt, true, true);
    passed.success = true;
    passed.failureCode.reset();
    const auto passedWith = [&](std::int64_t count) {
        MacQualificationResult result = passed;
        result.movieCount = count;
        return result;
    };
    const struct {
        const char* name;
        std::string body;
        MacQualificationResult expected;
    } catalogs[] = {
        {"two items", page(R"({"title":"A"},{"title":"B"})"), failedAt(Stage::catalog, Code::catalogShape, std::nullopt, true, true)},
        {"empty", page(""), passedWith(0)},
        {"one item", page(R"({"title":"A"})"), passedWith(1)},
        {"malformed", R"({"items":[]})", failedAt(Stage::catalog, Code::decoding, std::nullopt, true, true)},
    };
    for (const auto& c : catalogs) {
        server.on("GET", "/api/movies", ScriptedReply::json(c.body));
        const SelfTestRun catalog = run(Keychain::realService, StandardInput::document, document(token));
        EXPECT_EQ(catalog.status, c.expected.success ? 0 : 1) << c.name << ": " << catalog.errors;
        EXPECT_EQ(catalog.result(), c.expected) << c.name << ": " << catalog.output;
        expectNothingLeftBehind(catalog);
    }
    EXPECT_EQ(
        catalogs[0].expected.encodedSummary(),
        R"({"endpoint":"localProduction","failureCode":"catalogShape","identityVerified":true,"keychainVerified":true,"stage":"catalog","success":false,"version":1})"
        "\n");

    // The profile request carries the token and nothing of the interactive client; the catalog
    // request asks for one English item.
    const auto requests = server.requests();
    ASSERT_GE(requests.size(), 2u);
    const Testing::RecordedRequest& profile = requests[requests.size() - 2];
    EXPECT_EQ(profile.path, "/api/me");
    EXPECT_EQ(profile.header("Authorization"), "Bearer " + token);
    for (const char* header : {"X-App-Version", "X-Platform", "X-Device-Label", "X-Vantrel-Expected-User-ID", "Cookie"}) {
        EXPECT_FALSE(profile.hasHeader(header)) << header;
    }
    EXPECT_EQ(requests.back().path, "/api/movies");
    EXPECT_EQ(requests.back().rawQuery, "locale=en&page=1&per=1");
}

} // namespace
} // namespace Vantrel
