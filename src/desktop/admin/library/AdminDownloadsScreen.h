#pragma once

#include "client/presentation/admin/acquisition/DownloaderStatusViewModel.h"
#include "desktop/bridge/ScreenList.h"
#include "desktop/screens/BrowseScreenRows.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Vantrel::Desktop {

/// A job card: "jobTitle", "jobSubtitle", "posterKind" and "posterId" (empty without a poster),
/// "progress" (the transfer bar's fraction, null for none) and "summary" (the packaging line,
/// null for none).
std::vector<ListRole<TorrentDownload>> adminDownloadRowRoles();
/// The raw values of a status set, in the set's order.
QStringList adminStatusValues(const std::set<TorrentDownload::Status>& statuses);
QStringList adminMediaTypeValues(const std::set<TorrentDownload::MediaType>& types);

/// The jobs page's adapter, also serving one history category: the list, its status and paging,
/// the two filter menus (each switch sends the complete new sets; the menus show the model's
/// sets once it applied them), the summary and the category heading.
class AdminDownloadsScreen : public VANTREL_SCREEN_ADAPTER(DownloaderStatusViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the admin console.")
    VANTREL_FIELD(bool, isLoading, isLoading)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_FIELD(bool, isLoadingMore, isLoadingMore)
    VANTREL_PROJECTED_FIELD(QVariant, paginationErrorMessage, paginationErrorMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QStringList, selectedStatuses, selectedStatuses, adminStatusValues)
    VANTREL_PROJECTED_FIELD(QStringList, selectedMediaTypes, selectedMediaTypes, adminMediaTypeValues)
    VANTREL_LIST(downloads, downloads, &TorrentDownload::id, adminDownloadRowRoles())
    VANTREL_ACTION(refresh, DownloaderStatusAction::refresh())
    VANTREL_ACTION(retry, DownloaderStatusAction::retry())
    VANTREL_ACTION(retryNextPage, DownloaderStatusAction::retryNextPage())
    VANTREL_ACTION1(loadNextPage, DownloaderStatusAction::loadNextPage, std::int64_t)
    /// {value, title} of each offered status and media type, in menu order.
    Q_PROPERTY(QVariantList statusOptions READ statusOptions CONSTANT FINAL)
    Q_PROPERTY(QVariantList mediaTypeOptions READ mediaTypeOptions CONSTANT FINAL)
    Q_PROPERTY(QString filterSummary READ filterSummary NOTIFY filtersChanged FINAL)
    Q_PROPERTY(bool hasActiveFilters READ hasActiveFilters NOTIFY filtersChanged FINAL)
    /// The category heading; null on the jobs page.
    Q_PROPERTY(QVariant heading READ heading NOTIFY filtersChanged FINAL)
    /// The page "Load more" asks for; null while it is absent.
    Q_PROPERTY(QVariant nextPageToLoad READ nextPageToLoad NOTIFY nextPageToLoadChanged FINAL)
    Q_PROPERTY(bool hasHistory READ hasHistory CONSTANT FINAL)

public:
    struct Inputs {
        /// Opens a job (the console records it and pushes its route).
        std::function<void(const TorrentDownload&)> onSelect;
        /// Opens the download history; none on a category page.
        std::function<void()> onHistory;
        /// The category a history page shows; none on the jobs page.
        std::optional<TorrentDownload::Status> historyCategory;
    };

    AdminDownloadsScreen(std::shared_ptr<DownloaderStatusViewModel> model, ModelOwnership ownership, Inputs inputs,
                         QObject* parent = nullptr);

    static QVariantList statusOptions();
    static QVariantList mediaTypeOptions();
    QString filterSummary() const;
    bool hasActiveFilters() const;
    QVariant heading() const;
    QVariant nextPageToLoad() const noexcept { return nextPage_; }
    bool hasHistory() const noexcept { return static_cast<bool>(inputs_.onHistory); }

    /// Sends the model's status set with `value` switched `on`, and its media types unchanged.
    Q_INVOKABLE void switchStatus(const QString& value, bool on);
    /// Sends the model's media-type set with `value` switched `on`, and its statuses unchanged.
    Q_INVOKABLE void switchMediaType(const QString& value, bool on);
    /// Sends two empty sets.
    Q_INVOKABLE void clearFilters();
    /// Opens the job of the row `itemId`.
    Q_INVOKABLE void open(const QString& itemId);
    Q_INVOKABLE void openHistory();

    Q_SIGNAL void filtersChanged();
    Q_SIGNAL void nextPageToLoadChanged();

private:
    void updateNextPage();

    Inputs inputs_;
    QVariant nextPage_;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
