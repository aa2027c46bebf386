#pragma once

#include "desktop/app/MacApplicationAccess.h"

#include <memory>
#include <vector>

namespace Vantrel {
class MacApplicationModel;
class MacConnectionChecking;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// The windows' and delegate's access to the application model (tests may override what it
/// reads).
class MacApplicationModelAccess : public MacApplicationAccess {
public:
    /// Access to `model`; `settingsCheck` is the settings window's own connection check, made
    /// like the model's (the standard collaborators' when null). A change of the model's server
    /// address cancels the settings check, so an outcome for the old server never shows.
    explicit MacApplicationModelAccess(std::shared_ptr<MacApplicationModel> model,
                                       std::shared_ptr<MacConnectionChecking> settingsCheck = nullptr);
    ~MacApplicationModelAccess() override;

    const std::shared_ptr<MacApplicationModel>& model() const noexcept { return model_; }

    void applicationActivityChanged(bool isActive, Architecture::Date now) override;
    Architecture::Task<void> prepareForTermination() override;
    void shutdown() override;
    Architecture::Task<void> start() override;
    void setOnOpenLibraryWindow(std::function<void()> action) override;
    void checkConnectivityWhenIdle() override;
    void checkConnectivity() override;
    bool isAuthenticated() const override;
    bool isBusy() const override;
    std::uint64_t generation() const override;
    std::string environmentTitle() const override;
    std::string issueMessage() const override;
    void checkSettingsConnection() override;
    std::string settingsConnectionState() const override;
    Architecture::Task<void> login(std::string email, std::string password) override;
    std::vector<EnvironmentOption> environmentOptions() const override;
    EnvironmentOption selectedEnvironment() const override;
    Architecture::Task<void> selectEnvironment(EnvironmentOption option) override;
    std::optional<std::string> accountEmail() const override;
    std::optional<Architecture::Date> settingsConnectionCompletedAt() const override;
    void cancelSettingsConnection() override;
    bool isRestoring() const override;
    bool credentialsAvailable() const override;
    bool hasFeatureEnvironment() const override;
    MacConnectionCheckState connectionState() const override;
    Architecture::Task<void> retryCredentialRestore() override;
    std::shared_ptr<MacWindowModel> makeWindowModel() override;
    Architecture::Subscription observe(std::function<void()> changed) override;

private:
    std::shared_ptr<MacApplicationModel> model_;
    std::shared_ptr<MacConnectionChecking> settingsCheck_;
    Architecture::Observable<std::uint64_t> revision_{0};
    std::vector<Architecture::Subscription> watching_;
    std::string checkedBaseURL_;
};

} // namespace Vantrel::Desktop
