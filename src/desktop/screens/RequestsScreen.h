#pragma once

#include "client/presentation/myvantrel/RequestsViewModel.h"
#include "desktop/bridge/ScreenList.h"
#include "desktop/screens/BrowseScreenRows.h"
#include "desktop/screens/RequestsPageRules.h"
#include "shell/model/MacContentRoute.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Desktop {

class SleepSignals;

QVariant requestsErrorText(const std::optional<std::string>& text);
/// A request row: "title", "mediaTypeText", "statusText", "statusColor" (a style table name),
/// "requesterText", "noticeText" (null for none), "hasAcquisition", "progress" (null when
/// unknown), "indeterminate", "stageText", "message", "retryText" (null for none),
/// "downloads" (one line each), "overview" (trimmed, null for none), "posterPath", "canOpen".
std::vector<ListRole<MediaRequestSummary>> requestRowRoles();

/// The requests page's adapter: the member's requests with their status and acquisition, the
/// page's activity reported to the model (the window's state, the server's reachability and the
/// machine's sleep), and each row's detail page handed to the window.
class RequestsScreen : public VANTREL_SCREEN_ADAPTER(RequestsViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the window's pages.")
    VANTREL_FIELD(bool, isLoading, isLoading)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, requestsErrorText)
    VANTREL_LIST(requests, requests, &MediaRequestSummary::id, requestRowRoles())
    VANTREL_ACTION(refresh, RequestsAction::refresh())
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY showsEmptyStateChanged FINAL)
    /// The empty state offers "Discover titles".
    Q_PROPERTY(bool canDiscover READ canDiscover CONSTANT FINAL)
    Q_PROPERTY(bool isAwake READ isAwake NOTIFY isAwakeChanged FINAL)

public:
    struct Inputs {
        std::function<void(const MacContentRoute&)> onNavigate;
        /// Shows the window's search page; none: no "Discover titles".
        std::function<void()> onSearch;
        /// The machine's sleep and wake; none: always awake.
        SleepSignals* sleep = nullptr;
    };

    RequestsScreen(std::shared_ptr<RequestsViewModel> model, ModelOwnership ownership, Inputs inputs, QObject* parent = nullptr);

    bool showsEmptyState() const noexcept { return showsEmptyState_; }
    bool canDiscover() const noexcept { return static_cast<bool>(inputs_.onSearch); }
    bool isAwake() const noexcept { return activity_.isAwake(); }

    /// The page's window state and the server's reachability, first when the page is shown and
    /// then on each change.
    Q_INVOKABLE void reportConditions(bool sceneActive, bool networkAvailable);
    /// The detail page of the row `itemId`; nothing for a row that opens none.
    Q_INVOKABLE void open(const QString& itemId);
    Q_INVOKABLE void discover();

    Q_SIGNAL void showsEmptyStateChanged();
    Q_SIGNAL void isAwakeChanged();

private:
    void sendActivity(const std::vector<bool>& values);
    void updateEmptyState();

    Inputs inputs_;
    RequestsPage::ActivityReport activity_;
    bool showsEmptyState_ = false;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
