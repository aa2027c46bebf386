/*
 * Drives the server-control page: it turns the model's shutdown status into localized texts, asks
 * before pausing new work, and keeps the status fresh by polling. Page visibility, application
 * activity and retirement all meet in updatePolling or stopPolling, which start or cancel a single
 * task held in polling_. The remove-show sheet has its own adapter, created by openRemoval and let
 * go by closeRemoval, and it is retired along with this screen. The polling task works on a weak
 * model and a shared clock, so it never touches the screen itself.
 */
#include "desktop/admin/people/AdminSystemScreen.h"

#include "architecture/core/Clock.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "desktop/admin/analytics/AdminAnalyticsPageRules.h"
#include "desktop/admin/people/AdminPeopleRules.h"
#include "desktop/admin/people/AdminSystemConfirmation.h"
#include "desktop/admin/people/AdminShowRemovalScreen.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/components/MacComponents.h"

#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickItem>

#include <exception>
#include <string>
#include <utility>

namespace Vantrel::Desktop {

namespace {

constexpr double systemStatusPollSeconds = 5;

/// Refreshes, waits for the model to have handled it, sleeps, and again, until cancelled. The
/// model is held only for a refresh, never across a sleep.
Architecture::Task<void> pollSystemStatus(std::weak_ptr<AdminViewModel> weak, std::shared_ptr<Architecture::Clock> clock)
{
    try {
        while (!Architecture::isCurrentTaskCancelled()) {
            {
                // Locked afresh on each round: once the model is gone, the loop ends here instead
                // of keeping it alive.
                const std::shared_ptr<AdminViewModel> model = weak.lock();
                if (!model) {
                    co_return;
                }
                co_await model->submitActionAndWait(AdminAction::refreshShutdownStatus());
            }
            // The pause begins after the refresh has been handled, so refreshes never overlap: one
            // that takes 2 s puts the next start 7 s after its own.
            co_await clock->sleep(systemStatusPollSeconds);
        }
    } catch (const Architecture::CancellationError&) {
        // Hidden, inactive or gone: the loop ends.
    }
}

} // namespace

bool adminSystemSafeToShutdown(const std::optional<ShutdownStatus>& status) { return status && status->safeToShutdown; }

AdminSystemScreen::AdminSystemScreen(std::shared_ptr<AdminViewModel> model, ModelOwnership ownership, Inputs inputs,
                                     QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), inputs_(std::move(inputs))
{
    // Must be settled before polling can start, since the task sleeps on this clock without
    // checking it.
    if (!inputs_.clock) {
        inputs_.clock = std::make_shared<Architecture::SystemClock>();
    }
    // The pause confirmation is the page's own: the bridge's alert over this adapter's field.
    confirmationBinding_ = bindAdapterConfirmation(this, confirmation_);

    // The signal below reports later changes, so the present state has to be read once here.
    applicationActive_ = QGuiApplication::applicationState() == Qt::ApplicationActive;
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        applicationActive_ = state == Qt::ApplicationActive;
        updatePolling();
    });
    // Retirement can come while the page is still shown, so polling is stopped here, and the
    // isRetired check in updatePolling keeps a later setShown(true) from restarting it.
    connect(this, &AdapterBase::retiredChanged, this, [this] {
        if (isRetired()) {
            stopPolling();
            if (removal_) {
                removal_->retire();
            }
        }
    });

    if (const AdminViewModel* shown = this->model()) {
        auto changed = [this](const auto&) { Q_EMIT statusTextsChanged(); };
        watches_.add(shown->shutdownStatus.observe(changed));
        watches_.add(shown->lastShutdownRefresh.observe(changed));
    }
}

// The model is shared and can outlive the screen, so the task's weak pointer may never expire; the
// loop is cancelled explicitly.
AdminSystemScreen::~AdminSystemScreen() { stopPolling(); }

QString AdminSystemScreen::activeJobs() const
{
    return statusCount([](const ShutdownStatus& status) { return std::optional<std::int64_t>(status.activeJobCount); });
}

QString AdminSystemScreen::recentPlayback() const
{
    return statusCount([](const ShutdownStatus& status) { return status.activePlaybackCount; });
}

// Takes a plain function pointer, which the callers' captureless lambdas convert to. Active jobs
// are wrapped in an optional to fit the same signature as the playback count, which can be absent.
QString AdminSystemScreen::statusCount(std::optional<std::int64_t> (*field)(const ShutdownStatus&)) const
{
    const AdminViewModel* shown = model();
    if (!shown || !shown->shutdownStatus->has_value()) {
        return {};
    }
    // The first dereference reaches the observable's value, the second the status inside the
    // optional, which the check above has shown to be present.
    return QString::fromStdString(AdminAnalyticsPageRules::count(field(**shown->shutdownStatus), inputs_.locale.toStdString()));
}

QVariant AdminSystemScreen::lastUpdated() const
{
    const AdminViewModel* shown = model();
    if (!shown || !shown->lastShutdownRefresh->has_value()) {
        return {};
    }
    return QString::fromStdString(
        AdminAnalyticsPageRules::dateTime(**shown->lastShutdownRefresh, inputs_.locale.toStdString()));
}

void AdminSystemScreen::askToPause()
{
    if (isRetired() || !model()) {
        return;
    }
    using Button = Architecture::AlertButtonState<AdminAction>;
    confirmation_.set(Architecture::AlertState<AdminAction>(
        "mac.admin.system.pause", "Prepare for shutdown?",
        Architecture::LocalizedStringResource(
            "New jobs will pause while existing jobs and recent playback drain. This does not terminate the server."),
        {Button("mac.admin.system.pause.confirm", "Pause new work", std::nullopt, AdminAction::prepareShutdown()),
         Button("mac.admin.system.pause.cancel", "Cancel", Architecture::AlertButtonRole::cancel)}));
}

void AdminSystemScreen::setShown(bool shown)
{
    shown_ = shown;
    updatePolling();
}

void AdminSystemScreen::followServer(QQuickItem* page)
{
    if (!page) {
        return;
    }
    const QString name = QString::fromStdString(AdminPeopleRules::serverName(ViewEnvironment::apiConfiguration(page).baseURL()));
    if (name != serverName_) {
        serverName_ = name;
        Q_EMIT serverNameChanged();
    }
}

void AdminSystemScreen::openRemoval()
{
    if (isRetired() || !inputs_.removalModel) {
        return;
    }
    std::shared_ptr<AdminRemoveShowViewModel> removalModel = inputs_.removalModel();
    if (!removalModel) {
        return;
    }
    if (removal_) {
        // Opening again over the same model keeps the present adapter and emits nothing; a
        // different model means the old adapter is let go and replaced.
        if (removal_->model() == removalModel.get()) {
            return;
        }
        removal_->retireAfterPages();
    }
    removal_ = new AdminShowRemovalScreen(std::move(removalModel), ModelOwnership::shared, this);
    Q_EMIT removalChanged();
}

void AdminSystemScreen::closeRemoval()
{
    if (!removal_) {
        return;
    }
    removal_->retireAfterPages();
    // Cleared before the signal, so that a handler reading removal gets null even while the old
    // adapter still waits for its pages.
    removal_ = nullptr;
    Q_EMIT removalChanged();
}

void AdminSystemScreen::updatePolling()
{
    const bool wanted = shown_ && applicationActive_ && !isRetired() && !MacComponents::snapshotTesting();
    if (!wanted) {
        stopPolling();
        return;
    }
    // A repeated setShown(true) ends here, so a second loop never runs beside the first.
    if (polling_) {
        return;
    }
    polling_ = Architecture::spawn(pollSystemStatus(weakModel(), inputs_.clock), &Architecture::mainExecutor());
}

void AdminSystemScreen::stopPolling()
{
    if (polling_) {
        polling_->cancel();
        // The handle's presence is what counts as polling, so without this reset updatePolling
        // would never start a new task after a cancel.
        polling_.reset();
    }
}

} // namespace Vantrel::Desktop
