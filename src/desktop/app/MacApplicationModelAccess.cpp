/*
 * Implements the access interface on top of the real application model, adding a connection check
 * that belongs to the settings window alone. Commands and getters are forwarded to model_, so
 * apart from that check and the address it was made for, no application state is copied here.
 * Changes from the model's observables and from both connection checks are folded into the counter
 * revision_, and observe passes each step of it on as a plain callback. Listeners therefore learn
 * that something changed, not what, and read the getters again.
 */
#include "desktop/app/MacApplicationModelAccess.h"

#include "shell/model/MacApplicationModel.h"
#include "shell/window/MacWindowModel.h"

namespace Vantrel::Desktop {

namespace {

// The return after the switch covers a value outside the enumerators, which reads as idle.
std::string stateName(MacConnectionCheckState state)
{
    switch (state) {
    case MacConnectionCheckState::idle: return "idle";
    case MacConnectionCheckState::checking: return "checking";
    case MacConnectionCheckState::available: return "available";
    case MacConnectionCheckState::unavailable: return "unavailable";
    }
    return "idle";
}

} // namespace

MacApplicationModelAccess::MacApplicationModelAccess(std::shared_ptr<MacApplicationModel> model,
                                                     std::shared_ptr<MacConnectionChecking> settingsCheck)
    : model_(std::move(model)),
      settingsCheck_(settingsCheck ? std::move(settingsCheck) : MacApplicationCollaborators::standard().makeConnectionCheck())
{
    // The reported value is ignored. Adding one gives revision_ a value different from the last,
    // so each report counts as a change. The lambda captures this, so the subscriptions in
    // watching_ must not outlive the object.
    auto bump = [this](const auto&) { revision_.set(*revision_ + 1); };
    watching_.push_back(model_->session().observe(bump));
    watching_.push_back(model_->isBusy().observe(bump));
    watching_.push_back(model_->isRestoring().observe(bump));
    watching_.push_back(model_->credentialsAvailable().observe(bump));
    watching_.push_back(model_->error().observe(bump));
    watching_.push_back(model_->generation().observe(bump));
    watching_.push_back(model_->isShutdown().observe(bump));
    watching_.push_back(model_->configuration().observe([this](const APIConfiguration& configuration) {
        // The settings check's outcome holds for one server address. A new configuration with the
        // same base URL keeps it; a different one cancels the check, so an old result is not shown
        // for the new server. The cancel comes before the counter moves, so listeners woken by
        // that step read the state after it.
        if (configuration.baseURL().absoluteString() != checkedBaseURL_) {
            checkedBaseURL_ = configuration.baseURL().absoluteString();
            cancelSettingsConnection();
        }
        revision_.set(*revision_ + 1);
    }));
    // The starting point for the comparison above; without it, a first configuration change that
    // keeps the address would still look like a change of server.
    checkedBaseURL_ = model_->configuration().get().baseURL().absoluteString();
    if (settingsCheck_) {
        watching_.push_back(settingsCheck_->observe([this] { revision_.set(*revision_ + 1); }));
    }
    if (model_->connectionCheck()) {
        watching_.push_back(model_->connectionCheck()->observe([this] { revision_.set(*revision_ + 1); }));
    }
}

MacApplicationModelAccess::~MacApplicationModelAccess() = default;

void MacApplicationModelAccess::applicationActivityChanged(bool isActive, Architecture::Date now)
{
    model_->applicationActivityChanged(isActive, now);
}

Architecture::Task<void> MacApplicationModelAccess::prepareForTermination()
{
    // Hands back the model's own task instead of awaiting it in a coroutine here, so no coroutine
    // frame of this class depends on this staying alive. The other task-returning methods do the
    // same.
    return model_->prepareForTermination();
}

void MacApplicationModelAccess::shutdown()
{
    model_->shutdown();
}

Architecture::Task<void> MacApplicationModelAccess::start()
{
    return model_->start();
}

void MacApplicationModelAccess::setOnOpenLibraryWindow(std::function<void()> action)
{
    model_->setOnOpenLibraryWindow(std::move(action));
}

void MacApplicationModelAccess::checkConnectivityWhenIdle()
{
    const auto& check = model_->connectionCheck();
    // Only an idle check is started, so repeated calls neither restart one that is running nor
    // discard an outcome already reached. Without a check nothing happens.
    if (check && check->state() == MacConnectionCheckState::idle) {
        model_->checkConnectivity();
    }
}

void MacApplicationModelAccess::checkConnectivity() { model_->checkConnectivity(); }

bool MacApplicationModelAccess::isAuthenticated() const { return model_->isAuthenticated(); }
bool MacApplicationModelAccess::isBusy() const { return *model_->isBusy(); }
std::uint64_t MacApplicationModelAccess::generation() const { return *model_->generation(); }
std::string MacApplicationModelAccess::environmentTitle() const { return model_->selectedEnvironment().title(); }

std::string MacApplicationModelAccess::issueMessage() const
{
    // The model keeps an optional issue; no issue becomes the empty string the windows expect.
    const std::optional<MacApplicationIssue>& issue = model_->error().get();
    return issue ? std::string(message(*issue)) : std::string();
}

void MacApplicationModelAccess::checkSettingsConnection()
{
    if (settingsCheck_) {
        // The configuration is read at the moment of the call, so the check goes to the server in
        // use now, not the one known at construction.
        settingsCheck_->check(model_->configuration().get(), false);
    }
}

std::string MacApplicationModelAccess::settingsConnectionState() const
{
    // A missing check reads the same as one that was never started.
    return stateName(settingsCheck_ ? settingsCheck_->state() : MacConnectionCheckState::idle);
}

Architecture::Task<void> MacApplicationModelAccess::login(std::string email, std::string password)
{
    return model_->login(std::move(email), std::move(password));
}

std::vector<EnvironmentOption> MacApplicationModelAccess::environmentOptions() const
{
    return model_->environmentOptions();
}

EnvironmentOption MacApplicationModelAccess::selectedEnvironment() const
{
    return model_->selectedEnvironment();
}

Architecture::Task<void> MacApplicationModelAccess::selectEnvironment(EnvironmentOption option)
{
    return model_->selectEnvironment(option);
}

std::optional<std::string> MacApplicationModelAccess::accountEmail() const
{
    const std::optional<UserSession>& session = model_->session().get();
    // The address comes from the session itself, so it disappears together with the session on
    // sign-out.
    return session ? std::optional<std::string>(session->user().email()) : std::nullopt;
}

std::optional<Architecture::Date> MacApplicationModelAccess::settingsConnectionCompletedAt() const
{
    return settingsCheck_ ? settingsCheck_->completedAt() : std::nullopt;
}

void MacApplicationModelAccess::cancelSettingsConnection()
{
    // Reached both from outside and from the configuration observer in the constructor, so it has
    // to cope with there being no check.
    if (settingsCheck_) {
        settingsCheck_->cancel();
    }
}

bool MacApplicationModelAccess::isRestoring() const { return *model_->isRestoring(); }
bool MacApplicationModelAccess::credentialsAvailable() const { return *model_->credentialsAvailable(); }
bool MacApplicationModelAccess::hasFeatureEnvironment() const { return model_->featureEnvironment() != nullptr; }

MacConnectionCheckState MacApplicationModelAccess::connectionState() const
{
    const auto& check = model_->connectionCheck();
    // This is the model's own check; the settings window's is settingsCheck_ and can stand in a
    // different state at the same time.
    return check ? check->state() : MacConnectionCheckState::idle;
}

Architecture::Task<void> MacApplicationModelAccess::retryCredentialRestore()
{
    return model_->retryCredentialRestore();
}

std::shared_ptr<MacWindowModel> MacApplicationModelAccess::makeWindowModel()
{
    return MacWindowModel::make(model_);
}

Architecture::Subscription MacApplicationModelAccess::observe(std::function<void()> changed)
{
    // The new revision number is dropped, as it means nothing to callers. changed must hold a
    // callable, because an empty std::function throws when invoked.
    return revision_.observe([changed = std::move(changed)](std::uint64_t) { changed(); });
}

} // namespace Vantrel::Desktop
