/*
 * Presents one download job to QML in two layers. The destination screen watches a loader and,
 * when the job arrives, makes a single detail screen as its child. The detail screen reads the
 * view model afresh in each getter and turns the model's changes into signals. Retrying and
 * confirming pass through one guarded coroutine, whose busy flag holds back further pipeline
 * commands until the action has finished. Changed jobs travel back to the presentation store
 * through a separate callback that does not keep the store alive.
 */
#include "desktop/admin/library/AdminDownloadDetailScreen.h"

#include "client/presentation/admin/acquisition/DownloaderStatusTexts.h"
#include "client/presentation/admin/posters/AdminPosterSource.h"
#include "desktop/admin/analytics/AdminAnalyticsPageRules.h"
#include "desktop/admin/library/AcquisitionPageRules.h"
#include "desktop/admin/library/AdminAcquisition.h"
#include "shell/admin/MacAdminPresentationStore.h"

#include <QtCore/QCoreApplication>

#include <utility>

namespace Vantrel::Desktop {
namespace {

namespace AcquisitionRules = AcquisitionPageRules;

// The map keys "label", "value" and "selectable" are what QML reads, so renaming one here means
// changing the page as well.
QVariantList detailRowValues(const std::vector<AcquisitionRules::Row>& rows)
{
    QVariantList values;
    for (const AcquisitionRules::Row& row : rows) {
        values << QVariantMap{{"label", QString::fromStdString(row.label)},
                              {"value", QString::fromStdString(row.value)},
                              {"selectable", row.selectable}};
    }
    return values;
}

// Kind and id come from one description of the source, so the two getters that each take a half
// agree for the same job.
std::pair<QString, QString> detailPoster(const TorrentDownload& job)
{
    return adminPosterParts(AdminPosterSource::download(job));
}

} // namespace

// The callback holds the store weakly because the store caches the models that own such callbacks.
// It does nothing once the store is gone or retired, so a late answer cannot write into a store
// that is no longer in use.
std::function<void(const TorrentDownload&)> adminJobUpdates(std::weak_ptr<MacAdminPresentationStore> store)
{
    return [weak = std::move(store)](const TorrentDownload& updated) {
        const std::shared_ptr<MacAdminPresentationStore> owner = weak.lock();
        if (!owner || *owner->isRetired) {
            return;
        }
        // Replaces any older copy under the same id, so a loader made later for this job starts
        // from the updated state. The jobs list is then told separately, as it keeps its own data.
        owner->selectedDownloads.modify([&](auto& kept) { kept.insert_or_assign(updated.id, updated); });
        owner->downloads->submitAction(DownloaderStatusAction::updateDownload(updated));
    };
}

AdminDownloadDetailScreen::AdminDownloadDetailScreen(std::shared_ptr<TorrentDownloadDetailViewModel> model,
                                                     ModelOwnership ownership, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent)
{
    // The constructor's parameter has the same name and has already been moved from, so this-> is
    // needed to reach the adapter's accessor.
    if (TorrentDownloadDetailViewModel* shown = this->model()) {
        // What the controls allow can depend on the job itself, such as whether it can be retried,
        // so a new job sends both signals.
        watches_.add(shown->download.observe([this](const auto&) {
            Q_EMIT jobChanged();
            Q_EMIT controlsChanged();
        }));
        // These values leave the job's texts and rows alone, so they announce only the controls.
        const auto controls = [this](const auto&) { Q_EMIT controlsChanged(); };
        watches_.add(shown->isRefreshing.observe(controls));
        watches_.add(shown->isRetrying.observe(controls));
        watches_.add(shown->isForceRetrying.observe(controls));
        watches_.add(shown->isDeleting.observe(controls));
        watches_.add(shown->isCancellationAccepted.observe(controls));
        watches_.add(shown->pendingConfirmation.observe(controls));
    }
}

AdminDownloadDetailScreen::~AdminDownloadDetailScreen()
{
    // Stops the running coroutine with its screen; the coroutine also checks for itself that the
    // screen still exists before touching it.
    pipeline_.cancel();
}

QString AdminDownloadDetailScreen::titleText() const
{
    return model() ? QString::fromStdString(model()->titleText()) : QString();
}

QVariant AdminDownloadDetailScreen::subtitleText() const
{
    return model() ? optionalText(model()->subtitleText()) : QVariant();
}

QString AdminDownloadDetailScreen::posterKind() const
{
    return model() ? detailPoster(*model()->download).first : QString();
}

QString AdminDownloadDetailScreen::posterId() const
{
    return model() ? detailPoster(*model()->download).second : QString();
}

QString AdminDownloadDetailScreen::statusTitle() const
{
    if (!model()) {
        return {};
    }
    const TorrentDownload& job = *model()->download;
    return QString::fromStdString(TorrentDownloadDetailViewModel::statusTitle(job.status, job.effectiveStatusSeverity()));
}

bool AdminDownloadDetailScreen::statusIsWarning() const
{
    // Without a model the answer is false, as for the other yes-or-no getters here.
    return model() && AcquisitionRules::statusIsWarning(*model()->download);
}

QString AdminDownloadDetailScreen::sourceTitle() const
{
    return model() ? QString::fromStdString(TorrentDownloadDetailViewModel::sourceTitle(*model()->download)) : QString();
}

bool AdminDownloadDetailScreen::hasTorrentDetails() const
{
    return model() && model()->hasTorrentDetails();
}

QVariantList AdminDownloadDetailScreen::torrentRows() const
{
    return model() ? detailRowValues(AcquisitionRules::torrentRows(*model()->download)) : QVariantList();
}

bool AdminDownloadDetailScreen::hasTransferDetails() const
{
    return model() && model()->hasTransferDetails();
}

QVariant AdminDownloadDetailScreen::transferProgress() const
{
    const std::optional<double> value = model() ? model()->reportedTransferProgress() : std::nullopt;
    // No report gives an invalid QVariant, which QML sees as undefined, so a reported progress of
    // 0 stays distinct from none.
    return value ? QVariant(*value) : QVariant();
}

QVariant AdminDownloadDetailScreen::transferByteSummary() const
{
    return model() ? optionalText(model()->reportedTransferByteSummary()) : QVariant();
}

QVariant AdminDownloadDetailScreen::lastUpdated() const
{
    // Both the model and the time must be present; a job never seen in transfer gives no value
    // instead of a made-up date.
    if (!model() || !model()->download->transferLastSeenAt) {
        return {};
    }
    return QString::fromStdString(AdminAnalyticsPageRules::dateTime(*model()->download->transferLastSeenAt));
}

QVariantList AdminDownloadDetailScreen::directoryRows() const
{
    return model() ? detailRowValues(AcquisitionRules::directoryRows(*model()->download)) : QVariantList();
}

bool AdminDownloadDetailScreen::hasHLSDetails() const
{
    return model() && model()->hasHLSDetails();
}

QVariant AdminDownloadDetailScreen::hlsStatusTitle() const
{
    if (!model() || !model()->download->hlsStatus) {
        return {};
    }
    return QString::fromStdString(DownloaderStatusTexts::stageTitle(*model()->download->hlsStatus));
}

bool AdminDownloadDetailScreen::hasPackagingProgress() const
{
    return model() && model()->download->hlsProgress.has_value();
}

QVariant AdminDownloadDetailScreen::packagingSummary() const
{
    return model() ? optionalText(DownloaderStatusTexts::progressSummary(model()->download->hlsProgress)) : QVariant();
}

QVariantList AdminDownloadDetailScreen::trackMetrics() const
{
    QVariantList metrics;
    if (!model() || !model()->download->hlsProgress) {
        return metrics;
    }
    // Each metric carries a number for the bar and a text for its count: 3 completed of 5 reads "3
    // / 5" before translation.
    for (const auto& metric : TorrentDownloadDetailViewModel::trackProgressMetrics(*model()->download->hlsProgress)) {
        metrics << QVariantMap{{"label", QString::fromStdString(metric.label)},
                               {"value", metric.value},
                               {"count", QCoreApplication::translate("AdminAcquisition", "%1 / %2")
                                             .arg(metric.completed)
                                             .arg(metric.total)}};
    }
    return metrics;
}

QVariant AdminDownloadDetailScreen::lastError() const
{
    return model() ? optionalText(model()->download->lastError) : QVariant();
}

// Encodes the whole job again on every read, so the text always matches the job currently shown.
QString AdminDownloadDetailScreen::record() const
{
    return model() ? adminAcquisitionRecord(*model()->download) : QString();
}

// The busy flag is checked besides the model's own state. It is set before the action is handed
// over, so a second press is refused even if the model does not yet report an action.
bool AdminDownloadDetailScreen::retryEnabled() const
{
    const TorrentDownloadDetailViewModel* shown = model();
    return shown && !pipelineBusy_ &&
           AcquisitionRules::detailControls(shown->canRetry(), shown->canForceRetry(), shown->canCancelPipeline(),
                                 shown->isPerformingAction(), *shown->isRefreshing)
               .retry;
}

bool AdminDownloadDetailScreen::forceRetryEnabled() const
{
    const TorrentDownloadDetailViewModel* shown = model();
    return shown && !pipelineBusy_ &&
           AcquisitionRules::detailControls(shown->canRetry(), shown->canForceRetry(), shown->canCancelPipeline(),
                                 shown->isPerformingAction(), *shown->isRefreshing)
               .forceRetry;
}

// Follows the same gate as the two retries, since any one pipeline command must hold back the
// others.
bool AdminDownloadDetailScreen::cancelEnabled() const
{
    const TorrentDownloadDetailViewModel* shown = model();
    return shown && !pipelineBusy_ &&
           AcquisitionRules::detailControls(shown->canRetry(), shown->canForceRetry(), shown->canCancelPipeline(),
                                 shown->isPerformingAction(), *shown->isRefreshing)
               .cancelPipeline;
}

// The busy flag is left out on purpose of the shared rule: refreshing stays possible during a
// pipeline action and is held back only by a refresh already running.
bool AdminDownloadDetailScreen::refreshEnabled() const
{
    const TorrentDownloadDetailViewModel* shown = model();
    return shown && AcquisitionRules::detailControls(shown->canRetry(), shown->canForceRetry(), shown->canCancelPipeline(),
                                          shown->isPerformingAction(), *shown->isRefreshing)
                        .refresh;
}

QString AdminDownloadDetailScreen::pendingConfirmation() const
{
    const TorrentDownloadDetailViewModel* shown = model();
    // The first star reads the observable and the second the optional inside it. An empty text
    // means that no confirmation is waiting.
    if (!shown || !*shown->pendingConfirmation) {
        return {};
    }
    return **shown->pendingConfirmation == TorrentDownloadDetailViewModel::Confirmation::forceRetry
               ? QStringLiteral("forceRetry")
               : QStringLiteral("cancelPipeline");
}

QString AdminDownloadDetailScreen::confirmationMessage() const
{
    return model() ? QString::fromStdString(model()->confirmationMessage()) : QString();
}

void AdminDownloadDetailScreen::retry()
{
    sendPipeline(TorrentDownloadDetailAction::retry());
}

// The page does not say which action it confirms; the model knows that from its pending
// confirmation.
void AdminDownloadDetailScreen::confirmPendingAction()
{
    sendPipeline(TorrentDownloadDetailAction::confirmPendingAction());
}

void AdminDownloadDetailScreen::sendPipeline(TorrentDownloadDetailAction action)
{
    // Takes a strong reference for the coroutine, so the model outlives the wait even if the
    // screen goes away meanwhile.
    const std::shared_ptr<TorrentDownloadDetailViewModel> shown = weakModel().lock();
    // A command sent while another is running is dropped, not queued.
    if (!shown || pipelineBusy_) {
        return;
    }
    // Must be set before the coroutine starts. If the action finished at once, the coroutine would
    // clear the flag first, and setting it afterwards would leave the controls disabled for good.
    pipelineBusy_ = true;
    Q_EMIT controlsChanged();
    // Started at once, so the action is queued before anything the page sends after it (the
    // confirmation's dismissal follows its confirming button).
    pipeline_ = Architecture::spawnImmediately(
        [](std::shared_ptr<TorrentDownloadDetailViewModel> model, TorrentDownloadDetailAction sent,
           QPointer<AdminDownloadDetailScreen> self) -> Architecture::Task<void> {
            // The lambda captures nothing and takes its values as parameters, because parameters
            // are kept in the coroutine's frame, while captures would vanish with the temporary
            // lambda at the first suspension.
            co_await model->submitActionAndWait(std::move(sent));
            // Gives up the coroutine's hold on the model before any signal handlers run.
            model.reset();
            // The screen may have been destroyed during the wait; the QPointer is null then, and
            // nothing is left to update.
            if (self) {
                self->pipelineBusy_ = false;
                Q_EMIT self->controlsChanged();
            }
        }(shown, std::move(action), QPointer<AdminDownloadDetailScreen>(this)),
        &Architecture::mainExecutor());
}

AdminDownloadDestinationScreen::AdminDownloadDestinationScreen(std::shared_ptr<AdminDownloadLoaderViewModel> loader,
                                                               ModelOwnership ownership, DetailModel detailModel,
                                                               QObject* parent)
    : ScreenAdapter(std::move(loader), ownership, parent), detailModel_(std::move(detailModel))
{
    if (AdminDownloadLoaderViewModel* shown = model()) {
        watches_.add(shown->download.observe([this](const auto&) { showDetail(); }));
    }
    // The loader may already hold the job, for instance from the store's copy, and then no change
    // would announce it; hence the direct call besides the observer.
    showDetail();
}

AdminDownloadDestinationScreen::~AdminDownloadDestinationScreen()
{
    // As a child, the detail screen would be deleted along with this object. Clearing its parent
    // first prevents that and leaves its end to retireAfterPages.
    if (detail_) {
        // Its page may still hold it for a moment; it goes once that page is destroyed.
        detail_->setParent(nullptr);
        detail_->retireAfterPages();
    }
}

void AdminDownloadDestinationScreen::showDetail()
{
    const AdminDownloadLoaderViewModel* shown = model();
    // The detail screen is made once: later changes in the loader return here, and the page then
    // follows the detail model's own job. An absent job just means waiting for the next change.
    if (detail_ || !shown || !*shown->download || !detailModel_) {
        return;
    }
    std::shared_ptr<TorrentDownloadDetailViewModel> detail = detailModel_(**shown->download);
    // The maker returns null when the store is gone, and the page then stays without a detail.
    if (!detail) {
        return;
    }
    // Parenting ties the detail screen to this object for normal use; the destructor undoes that
    // tie before letting it go.
    detail_ = new AdminDownloadDetailScreen(std::move(detail), ModelOwnership::shared, this);
    Q_EMIT detailChanged();
}

} // namespace Vantrel::Desktop
