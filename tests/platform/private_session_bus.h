#pragma once

// Runs one test of this executable again under dbus-run-session, so that it meets the fakes it
// serves on a session bus of its own. The run sees `marker` set in its environment: the test
// checks for it, and does its work on the private bus when it is set.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

extern char** environ;

namespace Vantrel::Testing {

/// True in the run on the private bus.
inline bool onPrivateSessionBus(const char* marker) { return std::getenv(marker) != nullptr; }

/// Runs the current test again on a private session bus and checks that run passed; skips when
/// dbus-run-session is not installed.
inline void runCurrentTestOnPrivateSessionBus(const char* marker)
{
    if (::access("/usr/bin/dbus-run-session", X_OK) != 0) {
        GTEST_SKIP() << "dbus-run-session is not installed";
    }
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv(marker, "1", 1);
        const char* arguments[] = {"/usr/bin/dbus-run-session", "--", self.c_str(), filter.c_str(), nullptr};
        ::execve(arguments[0], const_cast<char* const*>(arguments), environ);
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run on a private bus failed (see above)";
}

/// One object of a fake service on the session bus, under a well-known name, answered on a
/// thread of its own until destroyed.
class FakeBusObject {
public:
    FakeBusObject(const char* name, const char* path, const std::string& interfaceXML,
                  const GDBusInterfaceVTable& vtable, void* self)
        : context_(g_main_context_new())
    {
        g_main_context_push_thread_default(context_);
        connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(("<node>" + interfaceXML + "</node>").c_str(), nullptr);
        registration_ =
            g_dbus_connection_register_object(connection_, path, node->interfaces[0], &vtable, self, nullptr, nullptr);
        g_dbus_node_info_unref(node);
        GVariant* reply = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", name, 0U),
                                                      nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        if (reply) {
            g_variant_unref(reply);
        }
        g_main_context_pop_thread_default(context_);
        loop_ = g_main_loop_new(context_, FALSE);
        thread_ = std::thread([this] {
            g_main_context_push_thread_default(context_);
            g_main_loop_run(loop_);
            g_main_context_pop_thread_default(context_);
        });
    }
    ~FakeBusObject()
    {
        g_main_loop_quit(loop_);
        thread_.join();
        g_dbus_connection_unregister_object(connection_, registration_);
        g_main_loop_unref(loop_);
        g_object_unref(connection_);
        g_main_context_unref(context_);
    }
    FakeBusObject(const FakeBusObject&) = delete;
    FakeBusObject& operator=(const FakeBusObject&) = delete;

    /// The fake's own bus connection (to emit its signals).
    GDBusConnection* connection() const noexcept { return connection_; }

private:
    GMainContext* context_;
    GDBusConnection* connection_ = nullptr;
    guint registration_ = 0;
    GMainLoop* loop_ = nullptr;
    std::thread thread_;
};

} // namespace Vantrel::Testing
