#pragma once

// A private world for bootstraps: a drivable main executor, in-memory standard defaults and
// keychain, fixed folders in a scratch folder, no process environment, a captured console,
// no stream proxy, and the libcurl sessions against the loopback server.

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/config/APIConfiguration.h"
#include "client/config/DeviceInfo.h"
#include "client/config/PlatformCapabilities.h"
#include "client/defaults/UserDefaults.h"
#include "client/networking/ApplicationURLSession.h"
#include "client/session/SessionTokenStoring.h"
#include "platform/CurlApplicationURLSession.h"
#include "shell/composition/AppEnvironment.h"
#include "support/FakeServer.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::CompositionTesting {

class FixedDeviceInfo final : public DeviceInfoProviding {
public:
    explicit FixedDeviceInfo(std::optional<std::string> label) : label_(std::move(label)) {}
    std::optional<std::string> deviceLabel() const override { return label_; }

private:
    std::optional<std::string> label_;
};

/// The console's lines, from any thread.
struct ConsoleLines {
    std::mutex mutex;
    std::condition_variable added;
    std::vector<std::string> lines;

    std::vector<std::string> snapshot()
    {
        std::lock_guard lock(mutex);
        return lines;
    }
    /// The number of lines containing `text`, once there are at least `count` of them or 10 s
    /// have passed: the loggers write from their own executors.
    std::size_t waitForLinesContaining(const std::string& text, std::size_t count)
    {
        std::unique_lock lock(mutex);
        const auto matching = [&] {
            return static_cast<std::size_t>(std::count_if(
                lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
        };
        added.wait_for(lock, std::chrono::seconds(10), [&] { return matching() >= count; });
        return matching();
    }
};

struct World {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    Testing::ScratchFolder folder;
    Testing::FakeServer server;
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    std::shared_ptr<MacQualificationTokenStore> keychain = std::make_shared<MacQualificationTokenStore>();
    std::shared_ptr<ConsoleLines> console = std::make_shared<ConsoleLines>();
    /// The application's bundle information the compositions are given; none: the main bundle,
    /// read only when a composition is made (a test may install its own before that).
    std::optional<Bundle> bundle;

    World() { ApplicationURLSession::installSessionMaker(CurlApplicationURLSession::maker()); }
    /// Tasks of the compositions (start-up flushes, retirements, scheduled flushes) may still
    /// resume on the main executor after a test dropped them: drive it until every composition
    /// made here is gone, before the executor goes.
    ~World()
    {
        loop.runUntil(
            [&] {
                return std::all_of(made.begin(), made.end(), [](const auto& storage) { return storage.expired(); });
            },
            std::chrono::seconds(20));
    }

    APIConfiguration configuration() const { return APIConfiguration(VantrelNetwork::URL(server.baseURL())); }

    AppEnvironment::Platform platform() const
    {
        return AppEnvironment::Platform{
            defaults,
            keychain,
            environmentLookup({}),
            bundle ? *bundle : Bundle::main(),
            std::make_shared<FixedUserDirectories>(folder.path() / "support", folder.path() / "caches",
                                                   folder.path() / "tmp"),
            [console = console](const std::string& line) {
                std::lock_guard lock(console->mutex);
                console->lines.push_back(line);
                console->added.notify_all();
            },
            SessionStorage::StreamAuthorization{[] {}, [](const std::string&, const VantrelNetwork::URL&) {}}};
    }

    AppEnvironment bootstrap(std::optional<std::string> deviceLabel = "Laptop 14 · Linux 6.1.0")
    {
        return bootstrap(configuration(), std::move(deviceLabel));
    }

    AppEnvironment bootstrap(std::optional<APIConfiguration> configuration, std::optional<std::string> deviceLabel)
    {
        return bootstrap(std::move(configuration), std::make_shared<FixedDeviceInfo>(std::move(deviceLabel)),
                         std::make_shared<DefaultPlatformCapabilitiesProvider>(DefaultPlatformCapabilitiesProvider::live()));
    }

    AppEnvironment bootstrap(std::optional<APIConfiguration> configuration, std::shared_ptr<DeviceInfoProviding> device,
                             std::shared_ptr<PlatformCapabilitiesProviding> capabilities)
    {
        AppEnvironment environment = AppEnvironment::bootstrap(std::move(configuration), std::move(device),
                                                               std::move(capabilities), std::nullopt, platform());
        made.push_back(environment.sessionStorage);
        return environment;
    }

    /// The storage of every composition made here: the reporters, the relays and every task
    /// that holds one of them keep it.
    std::vector<std::weak_ptr<SessionStorage>> made;

    template <class T>
    T run(Architecture::Task<T> task)
    {
        return Architecture::runUntilComplete(loop, std::move(task));
    }
};

} // namespace Vantrel::CompositionTesting
