#pragma once

#include "architecture/core/Clock.h"
#include "architecture/presentation/Observable.h"
#include "architecture/runtime/Task.h"
#include "client/config/EnvironmentOption.h"
#include "desktop/app/MacApplicationDelegate.h"
#include "shell/model/MacConnectionChecking.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class MacWindowModel;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// What the windows show of the application, read as one value.
struct MacApplicationShown {
    bool authenticated = false;
    bool busy = false;
    std::string environmentTitle;
    std::string issueMessage;
    std::string settingsConnectionState = "idle";
    // Sign-in and settings.
    /// The server choices offered, as raw values and titles, in the same order.
    std::vector<std::string> environmentIDs;
    std::vector<std::string> environmentTitles;
    /// The choice in use (raw value), its place among the choices offered (-1 when it is not
    /// one of them), and its server address or description.
    std::string environmentID;
    int environmentIndex = -1;
    std::string environmentDetail;
    /// The signed-in account's e-mail, empty when nobody is signed in.
    std::string accountEmail;
    /// When the settings window's check last landed.
    std::optional<Architecture::Date> settingsCheckedAt;
    // The root view's choice of screen.
    bool restoring = false;
    bool credentialsAvailable = true;
    bool hasFeatureEnvironment = false;
    MacConnectionCheckState connection = MacConnectionCheckState::idle;
    std::uint64_t generation = 0;
    bool operator==(const MacApplicationShown&) const = default;
};

/// What the windows, menus and delegate use of the one application model of the process.
/// `MacApplicationModelAccess` is the model's; tests give their own.
class MacApplicationAccess : public MacApplicationLifecycle {
public:
    /// Restores the stored session and follows the storage; the model runs it once.
    virtual Architecture::Task<void> start() = 0;
    virtual void setOnOpenLibraryWindow(std::function<void()> action) = 0;
    /// Checks the server when the model's connection check is idle.
    virtual void checkConnectivityWhenIdle() = 0;
    /// Checks the server again, whatever its check's state (after the machine woke).
    virtual void checkConnectivity() {}

    virtual bool isAuthenticated() const = 0;
    virtual bool isBusy() const = 0;
    virtual std::uint64_t generation() const = 0;
    /// The title of the server environment in use.
    virtual std::string environmentTitle() const = 0;
    /// The issue the windows show, or empty.
    virtual std::string issueMessage() const = 0;

    /// The settings window's own connection check (not the model's): a new check of the
    /// current server; `settingsConnectionState` reads "idle", "checking", "available" or
    /// "unavailable".
    virtual void checkSettingsConnection() = 0;
    virtual std::string settingsConnectionState() const = 0;

    // Sign-in and settings. The defaults show and do nothing (accesses without a model).
    /// Signs in; the outcome shows in `isAuthenticated`, `isBusy` and `issueMessage`.
    virtual Architecture::Task<void> login(std::string email, std::string password);
    /// The server choices the signed-in user (or a signed-out one) may pick, in order.
    virtual std::vector<EnvironmentOption> environmentOptions() const { return {}; }
    virtual EnvironmentOption selectedEnvironment() const { return EnvironmentOption::production; }
    /// Switches the server; ignored while the model is busy.
    virtual Architecture::Task<void> selectEnvironment(EnvironmentOption option);
    /// The signed-in account's e-mail, none when signed out.
    virtual std::optional<std::string> accountEmail() const { return std::nullopt; }
    /// When the settings window's check last landed; none before and after a cancellation.
    virtual std::optional<Architecture::Date> settingsConnectionCompletedAt() const { return std::nullopt; }
    /// Stops the settings window's check and forgets its outcome (the window closed).
    virtual void cancelSettingsConnection() {}

    /// What the root view reads besides: the stored session still being restored, the stored
    /// credentials readable, a composition of services present (absent in the test host), and
    /// where the model's own server check stands.
    virtual bool isRestoring() const { return false; }
    virtual bool credentialsAvailable() const { return true; }
    virtual bool hasFeatureEnvironment() const { return false; }
    virtual MacConnectionCheckState connectionState() const { return MacConnectionCheckState::idle; }
    /// Reads the stored credentials again after they could not be read.
    virtual Architecture::Task<void> retryCredentialRestore() { co_return; }

    /// A new library window's model, attached to the application model; none where there is no
    /// real application model.
    virtual std::shared_ptr<MacWindowModel> makeWindowModel() { return nullptr; }

    /// Calls `changed` after each change of what the windows and menus show.
    [[nodiscard]] virtual Architecture::Subscription observe(std::function<void()> changed) = 0;

    /// What the windows show, as last read by `refreshShown`.
    const Architecture::Observable<MacApplicationShown>& shown() const noexcept { return shown_; }
    /// Reads what the windows show again (after a change); its observers hear of a difference.
    void refreshShown();

private:
    Architecture::Observable<MacApplicationShown> shown_;
};

} // namespace Vantrel::Desktop
