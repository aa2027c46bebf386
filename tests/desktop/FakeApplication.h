/*
 * Stands in for the application behind the windows: public fields hold the answers, the getters
 * hand them out, and requests are logged in `calls` or counted. The fields announce nothing
 * themselves, so a test that alters one while a window is watching must call `changed()`, which
 * moves `revision` and runs the callbacks given to `observe`. `login`, `selectEnvironment` and
 * `prepareForTermination` do that on their own.
 */
#pragma once

// An application for the window and screen tests: it records what the windows ask of it, shows
// what the test sets, and its termination preparation lasts until the test moves its clock on.

#include "architecture/core/ManualClock.h"
#include "architecture/presentation/Observable.h"
#include "architecture/runtime/Task.h"
#include "client/config/EnvironmentOption.h"
#include "desktop/app/MacApplicationAccess.h"
#include "shell/model/MacConnectionChecking.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FakeApplication final : public Vantrel::Desktop::MacApplicationAccess {
public:
    using Task = Architecture::Task<void>;

    // Only `prepareForTermination` sleeps on it here; until the test advances it by one second,
    // that task stays suspended.
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    std::vector<std::string> calls;
    // Not lowered when a preparation ends, so `isBusy()` stays true from the first one on,
    // whatever `busy` says.
    int preparations = 0;
    bool authenticated = false;
    bool busy = false;
    std::string issue;
    std::vector<Vantrel::EnvironmentOption> options{Vantrel::EnvironmentOption::production,
                                                    Vantrel::EnvironmentOption::localProduction,
                                                    Vantrel::EnvironmentOption::offlineDownloadsOnly};
    Vantrel::EnvironmentOption selected = Vantrel::EnvironmentOption::production;
    // May stay set while signed out; `accountEmail()` gives it only when `authenticated` is true.
    std::optional<std::string> email;
    std::string settingsState = "checking";
    std::optional<Architecture::Date> settingsCheckedAt;
    bool restoring = false;
    bool credentials = true;
    bool composition = false;
    Vantrel::MacConnectionCheckState connection = Vantrel::MacConnectionCheckState::idle;
    int credentialRetries = 0;
    /// What a sign-in does once it is asked for: by default it signs in.
    std::function<void(const std::string& email, const std::string& password)> answerLogin =
        [this](const std::string& address, const std::string&) {
            authenticated = true;
            email = address;
        };
    Architecture::Observable<int> revision{0};

    void applicationActivityChanged(bool isActive, Architecture::Date) override
    {
        calls.push_back(isActive ? "active" : "inactive");
    }
    Task prepareForTermination() override
    {
        // Raised before `changed()`, so that an observer asking `isBusy()` from its callback
        // already gets true.
        ++preparations;
        changed(); // busy now, as the application model tells its windows
        co_await clock->sleep(std::chrono::seconds(1));
    }
    void shutdown() override { calls.push_back("shutdown"); }
    Task start() override
    {
        calls.push_back("start");
        co_return;
    }
    void setOnOpenLibraryWindow(std::function<void()> action) override { openLibraryWindow = std::move(action); }
    void checkConnectivityWhenIdle() override { calls.push_back("checkConnectivity"); }
    bool isAuthenticated() const override { return authenticated; }
    bool isBusy() const override { return busy || preparations > 0; }
    std::uint64_t generation() const override { return 0; }
    std::string environmentTitle() const override { return selected.title(); }
    std::string issueMessage() const override { return issue; }
    void checkSettingsConnection() override { calls.push_back("settingsCheck"); }
    std::string settingsConnectionState() const override { return settingsState; }
    Task login(std::string address, std::string password) override
    {
        // Logged before the answer runs, as "login:address|password". A test can replace
        // `answerLogin` with one that sets `issue` and leaves `authenticated` false; observers are
        // told either way.
        calls.push_back("login:" + address + "|" + password);
        answerLogin(address, password);
        changed();
        co_return;
    }
    std::vector<Vantrel::EnvironmentOption> environmentOptions() const override { return options; }
    Vantrel::EnvironmentOption selectedEnvironment() const override { return selected; }
    Task selectEnvironment(Vantrel::EnvironmentOption option) override
    {
        calls.push_back("select:" + std::string(option.rawValue()));
        // Set before `changed()`, so observers read the new environment and its title. The option
        // is not checked against `options`.
        selected = option;
        changed();
        co_return;
    }
    std::optional<std::string> accountEmail() const override { return authenticated ? email : std::nullopt; }
    std::optional<Architecture::Date> settingsConnectionCompletedAt() const override { return settingsCheckedAt; }
    void cancelSettingsConnection() override { calls.push_back("settingsCancel"); }
    bool isRestoring() const override { return restoring; }
    bool credentialsAvailable() const override { return credentials; }
    bool hasFeatureEnvironment() const override { return composition; }
    Vantrel::MacConnectionCheckState connectionState() const override { return connection; }
    Task retryCredentialRestore() override
    {
        // Counted only: nothing goes into `calls` and observers are not told, so a test sets the
        // outcome itself.
        ++credentialRetries;
        co_return;
    }
    Architecture::Subscription observe(std::function<void()> changed) override
    {
        // Inside the lambda `changed` is the caller's callback, which hides the member function of
        // that name. The revision number is dropped, as observers read the getters again.
        return revision.observe([changed = std::move(changed)](int) { changed(); });
    }
    // Adds one, so each call publishes a value unlike the one before.
    void changed() { revision.set(*revision + 1); }

    // Empty until a window registers its action; a test checks or calls it to play the
    // application's part.
    std::function<void()> openLibraryWindow;
};
