#pragma once

#include "architecture/runtime/Spawn.h"
#include "client/presentation/admin/acquisition/AdminDownloadLoaderViewModel.h"
#include "client/presentation/admin/acquisition/TorrentDownloadDetailViewModel.h"
#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/screens/BrowseScreenRows.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace Vantrel {
class MacAdminPresentationStore;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// What a job page's model does with each newer copy of its job: the store keeps it as its copy
/// of the job and hands it to the console's job list, which replaces the job's row or drops it
/// when it no longer matches the list's filters. Nothing once the store is gone or retired.
std::function<void(const TorrentDownload&)> adminJobUpdates(std::weak_ptr<MacAdminPresentationStore> store);

/// One job's page: its identity, status, torrent, transfer and packaging groups, the last error
/// and the record, and its pipeline controls. The values the model derives from the job and its
/// flags are read again whenever the job or a flag changes (`jobChanged`, `controlsChanged`).
///
/// A pipeline control (Retry, and confirming a forced retry or a cancellation) sends one action
/// and no other until the model has handled it: a double click queues both clicks before the
/// model starts the first, and the model's own guard lets the second run once the first ended.
class AdminDownloadDetailScreen : public VANTREL_SCREEN_ADAPTER(TorrentDownloadDetailViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the admin console.")
    VANTREL_FIELD(bool, isLoading, isLoading)
    VANTREL_FIELD(bool, isRefreshing, isRefreshing)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QVariant, toastMessage, toastMessage, optionalText)
    VANTREL_ACTION(refresh, TorrentDownloadDetailAction::refresh())
    VANTREL_ACTION(requestForceRetry, TorrentDownloadDetailAction::requestForceRetry())
    VANTREL_ACTION(requestCancellation, TorrentDownloadDetailAction::requestCancellation())
    VANTREL_ACTION(dismissConfirmation, TorrentDownloadDetailAction::dismissConfirmation())
    Q_PROPERTY(QString titleText READ titleText NOTIFY jobChanged FINAL)
    /// Null for none.
    Q_PROPERTY(QVariant subtitleText READ subtitleText NOTIFY jobChanged FINAL)
    Q_PROPERTY(QString posterKind READ posterKind NOTIFY jobChanged FINAL)
    Q_PROPERTY(QString posterId READ posterId NOTIFY jobChanged FINAL)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY jobChanged FINAL)
    Q_PROPERTY(bool statusIsWarning READ statusIsWarning NOTIFY jobChanged FINAL)
    Q_PROPERTY(QString sourceTitle READ sourceTitle NOTIFY jobChanged FINAL)
    Q_PROPERTY(bool hasTorrentDetails READ hasTorrentDetails NOTIFY jobChanged FINAL)
    /// {label, value, selectable} of the "Torrent" group.
    Q_PROPERTY(QVariantList torrentRows READ torrentRows NOTIFY jobChanged FINAL)
    Q_PROPERTY(bool hasTransferDetails READ hasTransferDetails NOTIFY jobChanged FINAL)
    Q_PROPERTY(QVariant transferProgress READ transferProgress NOTIFY jobChanged FINAL)
    Q_PROPERTY(QVariant transferByteSummary READ transferByteSummary NOTIFY jobChanged FINAL)
    /// The job's own last transfer report, in the locale's date and short time; null for none.
    Q_PROPERTY(QVariant lastUpdated READ lastUpdated NOTIFY jobChanged FINAL)
    Q_PROPERTY(QVariantList directoryRows READ directoryRows NOTIFY jobChanged FINAL)
    Q_PROPERTY(bool hasHLSDetails READ hasHLSDetails NOTIFY jobChanged FINAL)
    Q_PROPERTY(QVariant hlsStatusTitle READ hlsStatusTitle NOTIFY jobChanged FINAL)
    Q_PROPERTY(bool hasPackagingProgress READ hasPackagingProgress NOTIFY jobChanged FINAL)
    Q_PROPERTY(QVariant packagingSummary READ packagingSummary NOTIFY jobChanged FINAL)
    /// {label, value, count} of each packaging bar, in order.
    Q_PROPERTY(QVariantList trackMetrics READ trackMetrics NOTIFY jobChanged FINAL)
    /// Null without one; an empty error is the empty text.
    Q_PROPERTY(QVariant lastError READ lastError NOTIFY jobChanged FINAL)
    /// The whole job as JSON text.
    Q_PROPERTY(QString record READ record NOTIFY jobChanged FINAL)
    Q_PROPERTY(bool retryEnabled READ retryEnabled NOTIFY controlsChanged FINAL)
    Q_PROPERTY(bool forceRetryEnabled READ forceRetryEnabled NOTIFY controlsChanged FINAL)
    Q_PROPERTY(bool cancelEnabled READ cancelEnabled NOTIFY controlsChanged FINAL)
    Q_PROPERTY(bool refreshEnabled READ refreshEnabled NOTIFY controlsChanged FINAL)
    /// "forceRetry", "cancelPipeline" or "" (nothing pending).
    Q_PROPERTY(QString pendingConfirmation READ pendingConfirmation NOTIFY controlsChanged FINAL)
    Q_PROPERTY(QString confirmationMessage READ confirmationMessage NOTIFY controlsChanged FINAL)
    /// A pipeline action sent and not yet handled.
    Q_PROPERTY(bool pipelineBusy READ pipelineBusy NOTIFY controlsChanged FINAL)

public:
    AdminDownloadDetailScreen(std::shared_ptr<TorrentDownloadDetailViewModel> model, ModelOwnership ownership,
                              QObject* parent = nullptr);
    ~AdminDownloadDetailScreen() override;

    QString titleText() const;
    QVariant subtitleText() const;
    QString posterKind() const;
    QString posterId() const;
    QString statusTitle() const;
    bool statusIsWarning() const;
    QString sourceTitle() const;
    bool hasTorrentDetails() const;
    QVariantList torrentRows() const;
    bool hasTransferDetails() const;
    QVariant transferProgress() const;
    QVariant transferByteSummary() const;
    QVariant lastUpdated() const;
    QVariantList directoryRows() const;
    bool hasHLSDetails() const;
    QVariant hlsStatusTitle() const;
    bool hasPackagingProgress() const;
    QVariant packagingSummary() const;
    QVariantList trackMetrics() const;
    QVariant lastError() const;
    QString record() const;
    bool retryEnabled() const;
    bool forceRetryEnabled() const;
    bool cancelEnabled() const;
    bool refreshEnabled() const;
    QString pendingConfirmation() const;
    QString confirmationMessage() const;
    bool pipelineBusy() const noexcept { return pipelineBusy_; }

    /// Sends `retry`, unless a pipeline action is still being handled.
    Q_INVOKABLE void retry();
    /// Sends `confirmPendingAction`, unless a pipeline action is still being handled.
    Q_INVOKABLE void confirmPendingAction();

    Q_SIGNAL void jobChanged();
    Q_SIGNAL void controlsChanged();

private:
    void sendPipeline(TorrentDownloadDetailAction action);

    bool pipelineBusy_ = false;
    Architecture::TaskHandle<void> pipeline_;
    ScreenWatches watches_{this};
};

/// The page of a job route: the job page once the job is known (at once from a kept copy),
/// before that the loading page over the job's loader, with its error and Retry. The job page's
/// adapter is made once, when the loader first holds the job, over the model `detailModel`
/// gives for it.
class AdminDownloadDestinationScreen : public VANTREL_SCREEN_ADAPTER(AdminDownloadLoaderViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the admin console.")
    VANTREL_FIELD(bool, isLoading, isLoading)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_ACTION(load, AdminDownloadLoaderAction::load())
    Q_PROPERTY(bool hasDownload READ hasDownload NOTIFY detailChanged FINAL)
    /// The job page's adapter; null until the job is known.
    Q_PROPERTY(Vantrel::Desktop::AdminDownloadDetailScreen* detail READ detail NOTIFY detailChanged FINAL)

public:
    using DetailModel = std::function<std::shared_ptr<TorrentDownloadDetailViewModel>(const TorrentDownload&)>;

    AdminDownloadDestinationScreen(std::shared_ptr<AdminDownloadLoaderViewModel> loader, ModelOwnership ownership,
                                   DetailModel detailModel, QObject* parent = nullptr);
    ~AdminDownloadDestinationScreen() override;

    bool hasDownload() const noexcept { return detail_ != nullptr; }
    AdminDownloadDetailScreen* detail() const noexcept { return detail_.data(); }

    Q_SIGNAL void detailChanged();

private:
    void showDetail();

    DetailModel detailModel_;
    QPointer<AdminDownloadDetailScreen> detail_;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
