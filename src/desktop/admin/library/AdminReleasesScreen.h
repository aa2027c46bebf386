#pragma once

#include "client/presentation/admin/acquisition/RorAravItemsViewModel.h"
#include "desktop/bridge/ScreenList.h"
#include "desktop/screens/BrowseScreenRows.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

namespace Vantrel::Desktop {

/// A release row: "releaseTitle", "subtitle" (the category; null for none), "posterKind" and
/// "posterId" (empty without a movie-database identity) and "badge" (the facts; null for none).
std::vector<ListRole<RorAravItem>> adminReleaseRowRoles();

/// The release feed's adapter: the header's Refresh, the list status, one row per item keyed by
/// its id, the paging status and "Load more" (only with page metadata and more to load).
class AdminReleasesScreen : public VANTREL_SCREEN_ADAPTER(RorAravItemsViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the admin console.")
    VANTREL_FIELD(bool, isLoadingInitial, isLoadingInitial)
    VANTREL_FIELD(bool, isLoadingMore, isLoadingMore)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QVariant, paginationErrorMessage, paginationErrorMessage, optionalText)
    VANTREL_LIST(items, items, &RorAravItem::id, adminReleaseRowRoles())
    VANTREL_ACTION(loadIfNeeded, RorAravItemsAction::loadIfNeeded())
    VANTREL_ACTION(refresh, RorAravItemsAction::refresh())
    VANTREL_ACTION(retryNextPage, RorAravItemsAction::retryNextPage())
    /// "Load more" is shown: metadata known and the paging rule says more exist.
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged FINAL)

public:
    AdminReleasesScreen(std::shared_ptr<RorAravItemsViewModel> model, ModelOwnership ownership,
                        std::function<void(const RorAravItem&)> onSelect, QObject* parent = nullptr);

    bool hasMore() const;
    /// Asks for the page after the last listed item.
    Q_INVOKABLE void loadMore();
    /// Opens the release of the row `itemId`.
    Q_INVOKABLE void open(const QString& itemId);

    Q_SIGNAL void hasMoreChanged();

private:
    std::function<void(const RorAravItem&)> onSelect_;
    ScreenWatches watches_{this};
};

/// One release: the item as it was opened (fixed), and its acquisition state, read live from the
/// feed's model. Links open only through `AdminAcquisition.openLink`.
class AdminReleaseScreen : public VANTREL_SCREEN_ADAPTER(RorAravItemsViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the admin console.")
    Q_PROPERTY(QString heading READ heading CONSTANT FINAL)
    /// {label, value} of each present metadata field, in order.
    Q_PROPERTY(QVariantList metadataRows READ metadataRows CONSTANT FINAL)
    /// {key, value} in byte order of the keys; empty for none.
    Q_PROPERTY(QVariantList descriptionRows READ descriptionRows CONSTANT FINAL)
    /// {label, value, opens} of each link block present.
    Q_PROPERTY(QVariantList links READ links CONSTANT FINAL)
    Q_PROPERTY(QVariant guid READ guid CONSTANT FINAL)
    Q_PROPERTY(QVariant rawDescription READ rawDescription CONSTANT FINAL)
    Q_PROPERTY(QString record READ record CONSTANT FINAL)
    /// "idle", "inProgress", "success" or "failure".
    Q_PROPERTY(QString acquisition READ acquisition NOTIFY acquisitionChanged FINAL)
    Q_PROPERTY(QString acquisitionError READ acquisitionError NOTIFY acquisitionChanged FINAL)

public:
    AdminReleaseScreen(std::shared_ptr<RorAravItemsViewModel> model, ModelOwnership ownership, RorAravItem item,
                       std::function<void(const TorrentDownload&)> onSelectDownload, QObject* parent = nullptr);

    QString heading() const;
    QVariantList metadataRows() const;
    QVariantList descriptionRows() const;
    QVariantList links() const;
    QVariant guid() const { return optionalText(item_.guid); }
    QVariant rawDescription() const { return optionalText(item_.rawDescription); }
    QString record() const;
    QString acquisition() const;
    QString acquisitionError() const;

    /// Starts the release's acquisition (also its Retry).
    Q_INVOKABLE void download();
    /// Opens the job the acquisition made.
    Q_INVOKABLE void viewDownload();

    Q_SIGNAL void acquisitionChanged();

private:
    RorAravItem item_;
    std::function<void(const TorrentDownload&)> onSelectDownload_;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
