#include "client/session/SessionCredentialStorageError.h"
#include "platform/LibsecretKeychain.h"

#include "client/session/session_test_support.h"
#include "support/ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The real Secret Service runs in a private session bus: the test starts its own executable
// again under dbus-run-session with a gnome-keyring-daemon unlocked in a temporary home, and
// once more with no reachable bus at all. The inner runs are told apart by
// VANTREL_KEYCHAIN_TEST_MODE.

namespace Vantrel {
namespace {

using Error = SessionCredentialStorageError;
using SessionTestSupport::errorOf;

std::optional<std::string> programPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= directories.size()) {
        const std::size_t end = std::min(directories.find(':', start), directories.size());
        const std::filesystem::path candidate = std::filesystem::path(directories.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        start = end + 1;
    }
    return std::nullopt;
}

int runChild(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        return -1;
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// The environment of this process without the variables that would reach a real session: the
/// user's folders (every XDG_ variable: the daemon keeps its keyrings in the data home) among them.
std::vector<std::string> baseEnvironment(const std::filesystem::path& home, const std::string& mode)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name == "HOME" || name.starts_with("XDG_") || name == "DISPLAY" || name == "WAYLAND_DISPLAY" ||
            name == "DBUS_SESSION_BUS_ADDRESS" || name == "VANTREL_KEYCHAIN_TEST_MODE" || name == "ASAN_OPTIONS") {
            continue;
        }
        environment.push_back(text);
    }
    environment.push_back("HOME=" + home.string());
    environment.push_back("XDG_RUNTIME_DIR=" + (home / "run").string());
    environment.push_back("VANTREL_KEYCHAIN_TEST_MODE=" + mode);
    // GLib keeps process-wide caches alive until exit by design.
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
    return environment;
}

void lockDefaultCollection()
{
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, nullptr);
    ASSERT_NE(service, nullptr);
    SecretCollection* collection =
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, nullptr);
    ASSERT_NE(collection, nullptr);
    GList objects{collection, nullptr, nullptr};
    secret_service_lock_sync(service, &objects, nullptr, nullptr, nullptr);
    EXPECT_TRUE(secret_collection_get_locked(collection));
    g_object_unref(collection);
    g_object_unref(service);
}

void storeRawSecret(const std::string& service, const std::string& account, const std::string& bytes)
{
    // The store's own schema, written directly to plant bytes the store would never write.
    SecretSchema schema{};
    schema.name = "org.vantrel.Vantrel2.SessionToken";
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    SecretValue* value = secret_value_new(bytes.data(), static_cast<gssize>(bytes.size()), "text/plain");
    GHashTable* attributes =
        secret_attributes_build(&schema, "service", service.c_str(), "account", account.c_str(), nullptr);
    GError* error = nullptr;
    const bool stored = secret_password_storev_binary_sync(&schema, attributes, SECRET_COLLECTION_DEFAULT, "planted",
                                                           value, nullptr, &error);
    g_hash_table_unref(attributes);
    secret_value_unref(value);
    EXPECT_TRUE(stored) << (error ? error->message : "");
    if (error) {
        g_error_free(error);
    }
}

void runAgainstTheRealService()
{
    auto store = makeKeychainSessionTokenStore("hvx.Vantrel2.macOS.session.portable-signed-v1",
                                               KeychainBackend::platformDefault, false);
    auto other = makeKeychainSessionTokenStore("hvx.Vantrel2.session", KeychainBackend::platformDefault, false);

    // Write, replace, read.
    EXPECT_EQ(store.readToken("account"), std::nullopt);
    store.writeToken("first", "account");
    EXPECT_EQ(store.readToken("account"), "first");
    store.writeToken("second ✓", "account");
    EXPECT_EQ(store.readToken("account"), "second ✓");

    // Insert only when absent; the first token stays.
    EXPECT_TRUE(store.insertTokenIfAbsent("kept", "inserted"));
    EXPECT_FALSE(store.insertTokenIfAbsent("ignored", "inserted"));
    EXPECT_EQ(store.readToken("inserted"), "kept");

    // Services never see each other's items.
    EXPECT_EQ(other.readToken("account"), std::nullopt);
    other.writeToken("other", "account");
    EXPECT_EQ(store.readToken("account"), "second ✓");
    other.deleteToken("account");
    EXPECT_EQ(store.readToken("account"), "second ✓");

    // Deleting is idempotent.
    store.deleteToken("inserted");
    EXPECT_EQ(store.readToken("inserted"), std::nullopt);
    EXPECT_NO_THROW(store.deleteToken("inserted"));

    // Bytes that are not UTF-8.
    storeRawSecret("hvx.Vantrel2.session", "raw", std::string("\xff\xfe\x00", 3));
    EXPECT_EQ(errorOf([&] { (void)other.readToken("raw"); }), Error::invalidData());

    // A locked collection is never unlocked when interaction is forbidden.
    lockDefaultCollection();
    EXPECT_EQ(errorOf([&] { (void)store.readToken("account"); }), Error::interactionNotAllowed());
    EXPECT_EQ(errorOf([&] { store.writeToken("third", "account"); }), Error::interactionNotAllowed());
    EXPECT_EQ(errorOf([&] { (void)store.insertTokenIfAbsent("new", "new-account"); }),
              Error::interactionNotAllowed());
}

void runWithoutABus()
{
    auto store = makeKeychainSessionTokenStore("hvx.Vantrel2.session", KeychainBackend::platformDefault, false);
    const auto expected = Error::unavailable(Error::statusNotAvailable);
    EXPECT_EQ(errorOf([&] { (void)store.readToken("account"); }), expected);
    EXPECT_EQ(errorOf([&] { store.writeToken("t", "account"); }), expected);
    EXPECT_EQ(errorOf([&] { store.deleteToken("account"); }), expected);
}

TEST(LibsecretKeychainTest, StoresReadsAndRefusesAgainstARealSecretService)
{
    if (const char* mode = std::getenv("VANTREL_KEYCHAIN_TEST_MODE")) {
        if (std::string(mode) == "service") {
            runAgainstTheRealService();
        } else {
            runWithoutABus();
        }
        return;
    }
    const auto dbusRunSession = programPath("dbus-run-session");
    const auto keyringDaemon = programPath("gnome-keyring-daemon");
    if (!dbusRunSession || !keyringDaemon) {
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is not installed";
    }

    // In the machine's /tmp: the daemon's sockets go into the home's runtime folder, and a
    // socket's path holds at most 107 bytes.
    std::string pattern = "/tmp/vantrel-keyring-XXXXXX";
    const std::filesystem::path home = ::mkdtemp(pattern.data());
    std::filesystem::create_directory(home / "run");
    ::chmod((home / "run").c_str(), 0700);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=LibsecretKeychainTest.StoresReadsAndRefusesAgainstARealSecretService";
    // A session that names its own folders (the user's keyrings are in its data home): the
    // daemon of the test keeps to the temporary home all the same.
    const std::filesystem::path session = home / "session";
    const Testing::ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", (session / "data").string());
    const Testing::ScopedEnvironmentVariable configHome("XDG_CONFIG_HOME", (session / "config").string());
    const Testing::ScopedEnvironmentVariable cacheHome("XDG_CACHE_HOME", (session / "cache").string());

    // The daemon leaves with the private bus when dbus-run-session ends.
    const std::string script = "echo vantrel-test | \"$1\" --unlock --components=secrets >/dev/null && exec \"$2\" \"$3\"";
    EXPECT_EQ(runChild({*dbusRunSession, "--", "/bin/sh", "-c", script, "sh", *keyringDaemon, self, filter},
                       baseEnvironment(home, "service")),
              0)
        << "the run against the real Secret Service failed (see its output above)";
    EXPECT_TRUE(std::filesystem::exists(home / ".local" / "share" / "keyrings"));
    EXPECT_FALSE(std::filesystem::exists(session)) << "the keyring went into the session's folders";

    std::vector<std::string> noBus = baseEnvironment(home, "no-bus");
    noBus.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (home / "no-bus").string());
    EXPECT_EQ(runChild({self, filter}, noBus), 0) << "the run without a session bus failed (see its output above)";

    std::filesystem::remove_all(home);
}

} // namespace
} // namespace Vantrel
