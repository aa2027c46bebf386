#pragma once

#include "architecture/presentation/AlertState.h"
#include "architecture/runtime/Spawn.h"
#include "client/presentation/admin/operations/AdminViewModel.h"
#include "desktop/admin/AdminHomeScreen.h"
#include "desktop/admin/people/AdminShowRemovalScreen.h"
#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/screens/BrowseScreenRows.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QQuickItem;

namespace Architecture {
class Clock;
} // namespace Architecture

namespace Vantrel::Desktop {

bool adminSystemSafeToShutdown(const std::optional<ShutdownStatus>& status);

/// The system page's adapter over the console's server-control model (shared: the console's
/// store keeps it): the server's name, the job admission and drain status with its texts, the
/// pause confirmation (its "Pause new work" sends `prepareShutdown`), resuming and refreshing, the
/// status polling and the remove-show sheet's adapter.
///
/// Polling: while the page is shown (`setShown`) and the application is active, a task sends
/// `refreshShutdownStatus`, waits until the model has handled it, then sleeps 5 s on the clock it
/// was given, and again; hiding the page or the application turning inactive cancels it, and
/// becoming active again starts it anew (so it refreshes at once). In snapshot runs
/// ("ARCHITECTURE_SNAPSHOT_TESTING" exactly "1") it never polls.
class AdminSystemScreen : public VANTREL_SCREEN_ADAPTER(AdminViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The admin console makes the system page's adapter.")
    VANTREL_PROJECTED_FIELD(bool, hasStatus, shutdownStatus, adminHomeHasStatus)
    VANTREL_PROJECTED_FIELD(bool, acceptingJobs, shutdownStatus, adminHomeAcceptingJobs)
    VANTREL_PROJECTED_FIELD(bool, safeToShutdown, shutdownStatus, adminSystemSafeToShutdown)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, shutdownErrorMessage, optionalText)
    VANTREL_FIELD(bool, isPreparing, isPreparingShutdown)
    VANTREL_FIELD(bool, isResuming, isResumingShutdown)
    VANTREL_FIELD(bool, isRefreshing, isRefreshingShutdown)
    /// The active jobs as a grouped whole number; empty without a status.
    Q_PROPERTY(QString activeJobs READ activeJobs NOTIFY statusTextsChanged FINAL)
    /// The people with recent playback, grouped, or "Not recorded"; empty without a status.
    Q_PROPERTY(QString recentPlayback READ recentPlayback NOTIFY statusTextsChanged FINAL)
    /// When the last status arrived (numeric date, short time), or null before any.
    Q_PROPERTY(QVariant lastUpdated READ lastUpdated NOTIFY statusTextsChanged FINAL)
    /// The host of the server the page's window talks to, else its whole address.
    Q_PROPERTY(QString serverName READ serverName NOTIFY serverNameChanged FINAL)
    /// The remove-show sheet's adapter while the sheet is open, else null.
    Q_PROPERTY(Vantrel::Desktop::AdminShowRemovalScreen* removal READ removal NOTIFY removalChanged FINAL)
    VANTREL_ACTION(resume, AdminAction::resumeShutdown())
    VANTREL_ACTION(refresh, AdminAction::refreshShutdownStatus())
    VANTREL_ACTION(retry, AdminAction::refreshShutdownStatus())

public:
    struct Inputs {
        /// The clock the polling sleeps on (none: the system clock).
        std::shared_ptr<Architecture::Clock> clock;
        /// The locale counts and dates are written in ("en_US"; empty: the process's).
        QString locale;
        /// The removal model the sheet shows, asked for each time the sheet opens (none: no sheet).
        std::function<std::shared_ptr<AdminRemoveShowViewModel>()> removalModel;
    };

    AdminSystemScreen(std::shared_ptr<AdminViewModel> model, ModelOwnership ownership, Inputs inputs,
                      QObject* parent = nullptr);
    ~AdminSystemScreen() override;

    QString activeJobs() const;
    QString recentPlayback() const;
    QVariant lastUpdated() const;
    QString serverName() const { return serverName_; }
    AdminShowRemovalScreen* removal() const { return removal_; }
    bool isPolling() const noexcept { return polling_.has_value(); }

    /// Asks "Prepare for shutdown?"; its "Pause new work" sends `prepareShutdown`.
    Q_INVOKABLE void askToPause();
    /// The page is shown (true) or hidden: polling follows.
    Q_INVOKABLE void setShown(bool shown);
    /// Reads the server the window of `page` talks to.
    Q_INVOKABLE void followServer(QQuickItem* page);
    /// Makes the sheet's adapter over the removal model (the same model as last time unless the
    /// store let it go); `closeRemoval` lets the adapter go once the sheet's page has.
    Q_INVOKABLE void openRemoval();
    Q_INVOKABLE void closeRemoval();

    Q_SIGNAL void statusTextsChanged();
    Q_SIGNAL void serverNameChanged();
    Q_SIGNAL void removalChanged();

private:
    using Confirmation = std::optional<Architecture::AlertState<AdminAction>>;

    /// A count of the status in the page's locale ("Not recorded" when absent); empty without one.
    QString statusCount(std::optional<std::int64_t> (*field)(const ShutdownStatus&)) const;
    void updatePolling();
    void stopPolling();

    Inputs inputs_;
    bool shown_ = false;
    bool applicationActive_ = false;
    std::optional<Architecture::TaskHandle<void>> polling_;
    QString serverName_;
    QPointer<AdminShowRemovalScreen> removal_;
    Architecture::Observable<Confirmation> confirmation_;
    Architecture::Subscription confirmationBinding_;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
