/*
 * Turns the application model's state into values a recovery screen can bind to, and the screen's
 * requests into model calls. The getters keep no copies: they read the model afresh, and one
 * shared signal tells QML to read them all again. Each request checks for a busy model itself, so
 * one that arrives late is dropped whatever the screen still shows.
 */
#include "desktop/app/StartupRecovery.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "desktop/bridge/QtValues.h"
#include "shell/model/MacApplicationModel.h"

#include <QtCore/QVariantMap>

namespace Vantrel::Desktop {

StartupRecovery::StartupRecovery(std::shared_ptr<MacApplicationModel> application, std::function<void()> continueOffline,
                                 QObject* parent)
    : QObject(parent), application_(std::move(application)), continueOffline_(std::move(continueOffline))
{
    // `this->` is needed because the local lambda bears the signal's name. It takes and ignores
    // the value an observable passes; the connection check's callback takes no argument, hence the
    // separate lambda below.
    auto changed = [this](const auto&) { Q_EMIT this->changed(); };
    observing_.push_back(application_->isBusy().observe(changed));
    observing_.push_back(application_->error().observe(changed));
    observing_.push_back(application_->configuration().observe(changed));
    if (application_->connectionCheck()) {
        observing_.push_back(application_->connectionCheck()->observe([this] { Q_EMIT this->changed(); }));
    }
}

StartupRecovery::~StartupRecovery() = default;

QString StartupRecovery::environmentTitle() const
{
    return toQt(application_->selectedEnvironment().title());
}

QString StartupRecovery::environmentDetail() const
{
    return toQt(application_->selectedEnvironment().detail());
}

QString StartupRecovery::message() const
{
    const std::optional<MacApplicationIssue>& issue = application_->error().get();
    return issue ? toQt(Vantrel::message(*issue)) : QStringLiteral("The server could not be reached. Please try again.");
}

bool StartupRecovery::busy() const
{
    return application_->isBusy().get();
}

bool StartupRecovery::checking() const
{
    // The model may have no connection check; that counts as not checking, so retry stays
    // possible.
    return application_->connectionCheck() && application_->connectionCheck()->isChecking();
}

QVariantList StartupRecovery::options() const
{
    QVariantList options;
    for (const EnvironmentOption& option : application_->environmentOptions()) {
        if (option == EnvironmentOption::offlineDownloadsOnly) {
            continue;
        }
        options.push_back(QVariantMap{{QStringLiteral("id"), toQt(option.id())},
                                      {QStringLiteral("title"), toQt(option.title())},
                                      {QStringLiteral("detail"), toQt(option.detail())}});
    }
    return options;
}

void StartupRecovery::retry()
{
    if (!busy() && !checking()) {
        application_->checkConnectivity();
    }
}

void StartupRecovery::continueOffline()
{
    // Unlike a retry, this is allowed while a server check runs; only a busy model or an empty
    // action stops it.
    if (!busy() && continueOffline_) {
        continueOffline_();
    }
}

void StartupRecovery::selectEnvironment(const QString& id)
{
    const std::optional<EnvironmentOption> option = EnvironmentOption::fromRawValue(id.toStdString());
    if (!option || *option == EnvironmentOption::offlineDownloadsOnly || busy()) {
        return;
    }
    // A well-formed id is not enough: the model must offer that server now, as the list on screen
    // may be older than the model's. An id it does not offer falls through and changes nothing.
    for (const EnvironmentOption& offered : application_->environmentOptions()) {
        if (offered == *option) {
            Architecture::spawn(application_->selectEnvironment(*option), &Architecture::mainExecutor());
            return;
        }
    }
}

} // namespace Vantrel::Desktop
