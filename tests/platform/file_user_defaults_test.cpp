#include "platform/FileUserDefaults.h"

#include "client/session/SessionPersistence.h"
#include "client/session/session_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <poll.h>
#include <random>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Vantrel {
namespace {

using VantrelNetwork::Data;

class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-defaults-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

mode_t modeOf(const std::filesystem::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

TEST(FileUserDefaultsTest, StoresEachTypeAndReadsItBack)
{
    TemporaryFolder folder;
    FileUserDefaults defaults(folder.path(), "suite");

    const std::string binary("\x00\xff\n\x01 bytes", 10);
    EXPECT_TRUE(defaults.setData("data", Data(binary)));
    EXPECT_TRUE(defaults.setBoolean("flag", true));
    EXPECT_TRUE(defaults.setBoolean("off", false));
    EXPECT_TRUE(defaults.setInteger("number", -9'000'000'000));
    EXPECT_TRUE(defaults.setString("text", "Grüße\n"));
    EXPECT_TRUE(defaults.setString("empty", ""));

    // A fresh instance reads what the first one stored.
    FileUserDefaults reopened(folder.path(), "suite");
    EXPECT_EQ(reopened.data("data"), Data(binary));
    EXPECT_TRUE(reopened.boolean("flag"));
    EXPECT_FALSE(reopened.boolean("off"));
    EXPECT_EQ(reopened.integer("number"), -9'000'000'000);
    EXPECT_EQ(reopened.string("text"), "Grüße\n");
    EXPECT_EQ(reopened.string("empty"), "");

    // Absent keys, and values of another type.
    EXPECT_FALSE(reopened.boolean("missing"));
    EXPECT_EQ(reopened.integer("missing"), std::nullopt);
    EXPECT_EQ(reopened.string("data"), std::nullopt);
    EXPECT_EQ(reopened.data("text"), std::nullopt);
    EXPECT_EQ(reopened.integer("flag"), 1);
    EXPECT_TRUE(reopened.boolean("number"));

    // Replacing and removing; removing what is not there succeeds.
    EXPECT_TRUE(reopened.setString("text", "second"));
    EXPECT_EQ(defaults.string("text"), "second");
    EXPECT_TRUE(defaults.removeValue("text"));
    EXPECT_EQ(reopened.value("text"), std::nullopt);
    EXPECT_TRUE(defaults.removeValue("text"));
    EXPECT_TRUE(FileUserDefaults(folder.path(), "never-written").removeValue("key"));
}

TEST(FileUserDefaultsTest, KeepsOnePrivateFilePerKeyInsideItsSuite)
{
    TemporaryFolder folder;
    FileUserDefaults first(folder.path(), "Vantrel2.MacQualificationTests.1");
    FileUserDefaults second(folder.path(), "../escape");

    ASSERT_TRUE(first.setString("Vantrel2.session.portable-signed-v1.production", "a"));
    ASSERT_TRUE(first.setString("../../outside", "b"));
    ASSERT_TRUE(first.setString(".hidden", "c"));
    ASSERT_TRUE(second.setString("key", "d"));

    EXPECT_EQ(modeOf(first.directory()), 0700u);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        if (entry.is_regular_file()) {
            ++files;
            EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path();
            EXPECT_NE(entry.path().filename().string().front(), '.') << "temporary file left: " << entry.path();
        }
    }
    EXPECT_EQ(files, 4u);
    // Every name stays inside the root and suites do not see each other's keys.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_TRUE(entry.is_directory()) << entry.path();
    }
    EXPECT_EQ(second.string("../../outside"), std::nullopt);
    EXPECT_EQ(first.string("key"), std::nullopt);
    EXPECT_EQ(first.string(".hidden"), "c");
    EXPECT_EQ(FileUserDefaults::escapedName("a/b c.d"), "a%2Fb%20c.d");
    EXPECT_EQ(FileUserDefaults::escapedName(".."), "%2E.");
}

// A write interrupted between making its temporary file and renaming it leaves the file behind;
// opening the suite removes such files, but never one a write of this process is still using.
TEST(FileUserDefaultsTest, OpeningASuiteRemovesTemporaryFilesOfInterruptedWritesOnly)
{
    TemporaryFolder folder;
    FileUserDefaults defaults(folder.path(), "suite");
    ASSERT_TRUE(defaults.setString("queue", "kept"));
    ASSERT_TRUE(defaults.setString(".hidden", "kept too"));
    const std::filesystem::path directory = defaults.directory();
    for (const char* left : {".queue.tmp-0123456789abcdef", ".%2Ehidden.tmp-0", ".other.tmp-"}) {
        std::ofstream(directory / left) << "partial";
    }
    std::ofstream(directory / ".unrelated") << "not a temporary file";

    EXPECT_EQ(FileUserDefaults(folder.path(), "suite").string("queue"), "kept");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"queue", "%2Ehidden", ".unrelated"}));
    // A folder that does not exist yet opens without trouble.
    EXPECT_EQ(FileUserDefaults(folder.path(), "new").string("queue"), std::nullopt);

    // Suites opened while another thread writes large values never take its files away.
    const std::string large(1 << 20, 'x');
    std::atomic<bool> writing{true};
    std::thread opener([&] {
        while (writing) {
            FileUserDefaults opened(folder.path(), "suite");
        }
    });
    int failed = 0;
    for (int round = 0; round < 20; ++round) {
        failed += defaults.setString("large", large + std::to_string(round)) ? 0 : 1;
    }
    writing = false;
    opener.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(defaults.string("large"), large + "19");
}

TEST(FileUserDefaultsTest, FailedWritesReportFalseAndKeepWhatWasStored)
{
    TemporaryFolder folder;
    // A file where the suite's folder should be: no write can succeed, even as root.
    std::ofstream(folder.path() / "blocked") << "not a folder";
    FileUserDefaults blocked(folder.path(), "blocked");
    EXPECT_FALSE(blocked.setString("key", "value"));
    EXPECT_FALSE(blocked.setBoolean("flag", true));
    EXPECT_EQ(blocked.value("key"), std::nullopt);

    // A value that cannot be parsed reads as absent.
    FileUserDefaults defaults(folder.path(), "suite");
    ASSERT_TRUE(defaults.setInteger("number", 5));
    std::ofstream(defaults.directory() / "number", std::ios::trunc) << "Ifive";
    EXPECT_EQ(defaults.integer("number"), std::nullopt);
}

TEST(FileUserDefaultsTest, AReadFailsOnlyWhenAStoredFileCannotBeRead)
{
    TemporaryFolder folder;
    std::ofstream(folder.path() / "blocked") << "not a folder";
    FileUserDefaults defaults(folder.path(), "suite");
    ASSERT_TRUE(defaults.setInteger("damaged", 5));
    std::ofstream(defaults.directory() / "damaged", std::ios::trunc) << "Ifive";
    // A folder where the key's file belongs can be opened but not read (also as root).
    std::filesystem::create_directory(defaults.directory() / "unreadable");
    struct Case {
        const char* name;
        FileUserDefaults defaults;
        const char* key;
        bool failed;
    };
    const Case cases[] = {
        {"no suite folder", FileUserDefaults(folder.path(), "never-written"), "key", false},
        {"a file for the suite folder", FileUserDefaults(folder.path(), "blocked"), "key", false},
        {"no such key", defaults, "missing", false},
        {"a damaged value", defaults, "damaged", false},
        {"a key that cannot be read", defaults, "unreadable", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DefaultsRead read = c.defaults.read(c.key);
        EXPECT_EQ(read.failed, c.failed);
        EXPECT_FALSE(read.value.has_value());
        EXPECT_EQ(c.defaults.value(c.key), std::nullopt);
    }
}

TEST(FileUserDefaultsTest, LongNamesStoreUnderBoundedFileNamesOfTheirOwn)
{
    TemporaryFolder folder;
    // Names longer than a file name may be, also once escaped, and long names that differ only
    // at their end.
    const std::vector<std::string> keys = {std::string(300, 'k'), std::string(300, 'k') + "2",
                                           std::string(120, '/'), std::string(120, '/') + "k"};
    {
        FileUserDefaults defaults(folder.path(), std::string(400, 's'));
        for (std::size_t i = 0; i < keys.size(); ++i) {
            ASSERT_TRUE(defaults.setString(keys[i], std::to_string(i))) << i;
        }
    }
    FileUserDefaults reopened(folder.path(), std::string(400, 's'));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(reopened.string(keys[i]), std::to_string(i)) << i;
    }
    EXPECT_EQ(FileUserDefaults(folder.path(), std::string(401, 's')).string(keys[0]), std::nullopt);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        EXPECT_LE(entry.path().filename().string().size(), 200u) << entry.path();
    }

    // The session keys of a server whose address makes a long namespace: signing in sticks.
    const UserSession session = SessionTestSupport::makeSession(1, "access", "refresh");
    SessionPersistence persistence(std::make_shared<FileUserDefaults>(folder.path(), "standard"),
                                   std::make_shared<MacQualificationTokenStore>(),
                                   "portable-signed-v1.https-" + std::string(160, 'n'), {},
                                   SessionPersistence::CredentialStorage::atomicSnapshot);
    EXPECT_TRUE(persistence.save(session, {session}));
    EXPECT_EQ(persistence.loadState().activeSession, session);
}

TEST(FileUserDefaultsTest, DefaultRootFollowsTheConfigurationHome)
{
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", "/config-home", 1);
    EXPECT_EQ(FileUserDefaults::defaultRoot(), std::filesystem::path("/config-home/Vantrel/defaults"));
    if (previous) {
        ::setenv("XDG_CONFIG_HOME", previous->c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

TEST(FileUserDefaultsTest, DefaultRootNeverFallsBackToASharedFolder)
{
    using Variables = std::map<std::string, std::string, std::less<>>;
    using Path = std::filesystem::path;
    struct Case {
        Variables environment;
        std::optional<Path> accountHome;
        std::optional<Path> expected; // none: start-up fails
    };
    const Case cases[] = {
        {{{"XDG_CONFIG_HOME", "/config-home"}, {"HOME", "/home/ada"}}, Path("/home/bob"), Path("/config-home/Vantrel/defaults")},
        {{{"HOME", "/home/ada"}}, Path("/home/bob"), Path("/home/ada/.config/Vantrel/defaults")},
        {{}, Path("/home/bob"), Path("/home/bob/.config/Vantrel/defaults")},
        {{{"XDG_CONFIG_HOME", "config"}, {"HOME", "ada"}}, Path("/home/bob"), Path("/home/bob/.config/Vantrel/defaults")},
        {{}, std::nullopt, std::nullopt},
        {{{"HOME", ""}}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto accountHome = [&] { return c.accountHome; };
        if (c.expected) {
            EXPECT_EQ(FileUserDefaults::defaultRoot(environmentLookup(c.environment), accountHome), *c.expected);
        } else {
            EXPECT_THROW(FileUserDefaults::defaultRoot(environmentLookup(c.environment), accountHome), std::runtime_error);
        }
    }

    // The folders the store makes on the way to its root are private too.
    TemporaryFolder folder;
    const Path configHome = folder.path() / "config";
    FileUserDefaults defaults(FileUserDefaults::defaultRoot(environmentLookup({{"XDG_CONFIG_HOME", configHome.string()}})),
                              "standard");
    ASSERT_TRUE(defaults.setString("key", "value"));
    for (const Path& made : {configHome, configHome / "Vantrel", configHome / "Vantrel" / "defaults", defaults.directory()}) {
        EXPECT_EQ(modeOf(made), 0700u) << made;
    }
}

// Reads the numbers the child printed so far, waiting at most `timeout` for the first.
std::vector<long> readNumbers(int fd, std::string& pending, std::chrono::milliseconds timeout)
{
    std::vector<long> numbers;
    pollfd poller{fd, POLLIN, 0};
    if (::poll(&poller, 1, static_cast<int>(timeout.count())) <= 0) {
        return numbers;
    }
    char buffer[4096];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
        pending.append(buffer, static_cast<std::size_t>(count));
    }
    std::size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
        numbers.push_back(std::stol(pending.substr(0, end)));
        pending.erase(0, end + 1);
    }
    return numbers;
}

// The value must be the lines "1" to "n" in order; returns n, or -1 when it is not.
long countOfConsecutiveLines(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    long expected = 1;
    while (std::getline(lines, line)) {
        if (line != std::to_string(expected)) {
            return -1;
        }
        ++expected;
    }
    return text.empty() || text.back() == '\n' ? expected - 1 : -1;
}

TEST(FileUserDefaultsTest, AppendsSurviveSigkillAtRandomMoments)
{
    TemporaryFolder folder;
    std::mt19937 random(std::random_device{}());
    long acknowledged = 0;
    constexpr int rounds = 15;

    for (int round = 0; round < rounds; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        const std::string root = folder.path().string();
        std::vector<char*> argv{const_cast<char*>(VANTREL_DEFAULTS_APPEND_CHILD), const_cast<char*>(root.c_str()),
                                const_cast<char*>("suite"), const_cast<char*>("queue"), nullptr};
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, VANTREL_DEFAULTS_APPEND_CHILD, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);

        // Let it complete a few appends, then kill it somewhere inside a later one.
        const std::size_t wanted = std::uniform_int_distribution<std::size_t>(1, 4)(random);
        std::string pending;
        std::size_t seen = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (seen < wanted && std::chrono::steady_clock::now() < deadline) {
            for (const long number : readNumbers(pipeFds[0], pending, std::chrono::milliseconds(500))) {
                acknowledged = std::max(acknowledged, number);
                ++seen;
            }
        }
        ASSERT_GE(seen, wanted) << "the child made no progress";
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
        // Numbers printed before the kill count as acknowledged too.
        for (;;) {
            const std::vector<long> numbers = readNumbers(pipeFds[0], pending, std::chrono::milliseconds(0));
            if (numbers.empty()) {
                break;
            }
            for (const long number : numbers) {
                acknowledged = std::max(acknowledged, number);
            }
        }
        ::close(pipeFds[0]);

        const std::optional<std::string> stored = FileUserDefaults(folder.path(), "suite").string("queue");
        ASSERT_TRUE(stored.has_value()) << "round " << round << ": the value does not read";
        const long count = countOfConsecutiveLines(*stored);
        ASSERT_GE(count, 0) << "round " << round << ": damaged value";
        ASSERT_GE(count, acknowledged) << "round " << round << ": an acknowledged append was lost";
    }
}

} // namespace
} // namespace Vantrel
