#pragma once

#include "client/presentation/admin/operations/AdminRequestsViewModel.h"
#include "desktop/bridge/ScreenList.h"
#include "desktop/screens/BrowseScreenRows.h"

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

namespace Vantrel {
class MacAdminBrowseState;
} // namespace Vantrel

namespace Vantrel::Desktop {

inline const QUrl adminRequestsPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminRequestsPage.qml")};

/// An admin request row: "requestTitle", "subtitle" (type · status), "posterKind" ("tmdbShow" or
/// "tmdbMovie"), "posterId", "posterPath", "detail" (the requesters, empty for none), "progress"
/// (null when the acquisition has none), "message" (null for none).
std::vector<ListRole<MediaRequestSummary>> adminRequestRowRoles();

/// The admin requests page's adapter over the console's long-lived requests model: the rows, the
/// filters the model applied (summary and menu toggles), the search text kept in the route's
/// browse state (typing sends nothing), and the chosen row handed to the console.
class AdminRequestsScreen : public VANTREL_SCREEN_ADAPTER(AdminRequestsViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the admin console.")
    VANTREL_FIELD(bool, isLoadingInitial, isLoadingInitial)
    VANTREL_FIELD(bool, isLoadingMore, isLoadingMore)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QVariant, pageErrorMessage, pageErrorMessage, optionalText)
    VANTREL_LIST(requests, requests, &MediaRequestSummary::id, adminRequestRowRoles())
    VANTREL_ACTION(refresh, AdminRequestsAction::refresh())
    VANTREL_ACTION(retryPage, AdminRequestsAction::retryPage())
    /// The applied filters as one line.
    Q_PROPERTY(QString summary READ summary NOTIFY filtersChanged FINAL)
    /// One entry per offered status, in menu order: {"key", "title", "checked"}.
    Q_PROPERTY(QVariantList statusMenu READ statusMenu NOTIFY filtersChanged FINAL)
    /// One entry per media type: {"key", "title", "checked"}.
    Q_PROPERTY(QVariantList typeMenu READ typeMenu NOTIFY filtersChanged FINAL)
    /// The search field's text, kept in the route's browse state.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged FINAL)
    /// "Load more" is offered: further pages and at least one row.
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY canLoadMoreChanged FINAL)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY canLoadMoreChanged FINAL)

public:
    struct Inputs {
        /// The route's browse state; none: the text lives in the adapter alone.
        std::shared_ptr<MacAdminBrowseState> browseState;
        std::function<void(const MediaRequestSummary&)> onSelect;
    };

    AdminRequestsScreen(std::shared_ptr<AdminRequestsViewModel> model, ModelOwnership ownership, Inputs inputs,
                        QObject* parent = nullptr);
    ~AdminRequestsScreen() override;

    QString summary() const;
    QVariantList statusMenu() const;
    QVariantList typeMenu() const;
    QString searchText() const;
    void setSearchText(const QString& text);
    bool canLoadMore() const noexcept { return canLoadMore_; }
    bool isEmpty() const noexcept { return isEmpty_; }

    /// Sends the search text as typed with the applied statuses and types.
    Q_INVOKABLE void applyQuery();
    /// Sends the applied query and statuses with `key` put in or taken out.
    Q_INVOKABLE void toggleStatus(const QString& key, bool on);
    Q_INVOKABLE void toggleType(const QString& key, bool on);
    /// Empties the search text, then sends no query, status or type.
    Q_INVOKABLE void clear();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void select(const QString& itemId);

    Q_SIGNAL void filtersChanged();
    Q_SIGNAL void searchTextChanged();
    Q_SIGNAL void canLoadMoreChanged();

private:
    void updatePaging();

    Inputs inputs_;
    std::string localText_;
    bool canLoadMore_ = false;
    bool isEmpty_ = true;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
