#pragma once

#include "client/presentation/admin/operations/AdminViewModel.h"
#include "desktop/bridge/ScreenAdapter.h"
#include "architecture/runtime/Spawn.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <boost/uuid/uuid.hpp>

#include <optional>

namespace Vantrel::Desktop {

class AdminConsoleScreen;

bool adminHomeHasStatus(const std::optional<ShutdownStatus>& status);
bool adminHomeAcceptingJobs(const std::optional<ShutdownStatus>& status);
double adminHomeActiveJobCount(const std::optional<ShutdownStatus>& status);
QVariant adminHomeError(const std::optional<std::string>& message);
bool adminHomeHasError(const std::optional<std::string>& message);

/// The console home over the console's server-control model (shared: the console's store keeps
/// it): the job admission state, its retry, and the section cards' and quick links' routes,
/// which go to the console with the context the home was made for. While shown it loads the
/// status once (`startLoading`, awaited) and stops waiting when hidden.
class AdminHomeScreen : public VANTREL_SCREEN_ADAPTER(AdminViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The admin console makes its home.")
    VANTREL_PROJECTED_FIELD(bool, hasStatus, shutdownStatus, adminHomeHasStatus)
    VANTREL_PROJECTED_FIELD(bool, acceptingJobs, shutdownStatus, adminHomeAcceptingJobs)
    VANTREL_PROJECTED_FIELD(double, activeJobCount, shutdownStatus, adminHomeActiveJobCount)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, shutdownErrorMessage, adminHomeError)
    VANTREL_PROJECTED_FIELD(bool, hasError, shutdownErrorMessage, adminHomeHasError)
    VANTREL_ACTION(retry, AdminAction::refreshShutdownStatus())
    Q_PROPERTY(QString localeName READ localeName CONSTANT FINAL)

public:
    AdminHomeScreen(std::shared_ptr<AdminViewModel> model, AdminConsoleScreen* console, boost::uuids::uuid contextID,
                    QString localeName, QObject* parent = nullptr);
    ~AdminHomeScreen() override;

    QString localeName() const { return localeName_; }

    /// Opens the section with this raw value ("library", "activity", "people", "system").
    Q_INVOKABLE void openSection(const QString& section);
    /// Opens a quick link: "activityFeed", "downloads", "requests" or "system".
    Q_INVOKABLE void openLink(const QString& link);
    /// The home is on screen: asks for the status and waits for it; `stopLoading` stops waiting.
    Q_INVOKABLE void startLoading();
    Q_INVOKABLE void stopLoading();

private:
    QPointer<AdminConsoleScreen> console_;
    boost::uuids::uuid contextID_;
    QString localeName_;
    Architecture::TaskHandle<void> loading_;
};

} // namespace Vantrel::Desktop
