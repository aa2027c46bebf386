#pragma once

#include "architecture/core/Clock.h"
#include "architecture/runtime/Spawn.h"
#include "client/presentation/admin/operations/AdminRequestsViewModel.h"
#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/screens/BrowseScreenRows.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>

namespace Vantrel {
class AdminNavigationRoute;
class MacAdminContentDestination;
} // namespace Vantrel

namespace Vantrel::Desktop {

inline const QUrl adminRequestDetailPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminRequestDetailPage.qml")};

/// One request's console page, in its request form (poster and summary, status, related links,
/// requesters, technical details) or its requesters form, over the console's long-lived requests
/// model (shared). It shows the first copy of the request the model lists, else the routed one,
/// and asks the model for nothing but `refreshVisible`: from "Refresh", Retry and its polling,
/// which runs while the page is shown and the application active (`setPolling`): one refresh at
/// once, then one every interval after the previous one ended while the shown copy still needs
/// acquisition polling. A change of either flag cancels the run and, when shown, starts another.
class AdminRequestDetailScreen : public VANTREL_SCREEN_ADAPTER(AdminRequestsViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the admin console.")
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    Q_PROPERTY(bool showsRequesters READ showsRequesters CONSTANT FINAL)
    Q_PROPERTY(QString requestTitle READ requestTitle NOTIFY currentChanged FINAL)
    /// The overview; null without one.
    Q_PROPERTY(QVariant overview READ overview NOTIFY currentChanged FINAL)
    Q_PROPERTY(QString posterKind READ posterKind NOTIFY currentChanged FINAL)
    Q_PROPERTY(QString posterId READ posterId NOTIFY currentChanged FINAL)
    Q_PROPERTY(QString posterPath READ posterPath NOTIFY currentChanged FINAL)
    /// `adminAcquisitionValue` of the acquisition's presentation; null without one.
    Q_PROPERTY(QVariant acquisition READ acquisition NOTIFY currentChanged FINAL)
    Q_PROPERTY(QString typeText READ typeText NOTIFY currentChanged FINAL)
    Q_PROPERTY(QString statusText READ statusText NOTIFY currentChanged FINAL)
    /// The availability notice's message; null without one.
    Q_PROPERTY(QVariant notice READ notice NOTIFY currentChanged FINAL)
    /// The linked server downloads, upper-case UUID texts, in order.
    Q_PROPERTY(QStringList downloadIDs READ downloadIDs NOTIFY currentChanged FINAL)
    /// The server's requester count, grouped in the application's locale.
    Q_PROPERTY(QString requesterCount READ requesterCount NOTIFY currentChanged FINAL)
    /// One map per requester: "id", "title" (display name, else e-mail), "subtitle" (e-mail).
    Q_PROPERTY(QVariantList requesters READ requesters NOTIFY currentChanged FINAL)
    /// The shown copy as the technical-details viewer's JSON text.
    Q_PROPERTY(QString diagnostics READ diagnostics NOTIFY currentChanged FINAL)
    /// How many refreshes the polling sent (for the page's tests).
    Q_PROPERTY(int pollCount READ pollCount NOTIFY pollCountChanged FINAL)

public:
    struct Inputs {
        /// The request as the route resolved it.
        MediaRequestSummary request;
        bool showsRequesters = false;
        std::function<void(const AdminNavigationRoute&)> navigate;
        std::function<void(const MacAdminContentDestination&)> openContent;
        /// The clock the polling sleeps on (the page's `ClockKey` value).
        std::shared_ptr<Architecture::Clock> clock;
        std::chrono::nanoseconds pollingInterval = std::chrono::seconds(15);
    };

    AdminRequestDetailScreen(std::shared_ptr<AdminRequestsViewModel> model, ModelOwnership ownership, Inputs inputs,
                             QObject* parent = nullptr);
    ~AdminRequestDetailScreen() override;

    /// The request shown: the first listed copy with the route's id, else the routed one.
    const MediaRequestSummary& current() const;

    bool showsRequesters() const noexcept { return inputs_.showsRequesters; }
    QString requestTitle() const;
    QVariant overview() const;
    QString posterKind() const;
    QString posterId() const;
    QString posterPath() const;
    QVariant acquisition() const;
    QString typeText() const;
    QString statusText() const;
    QVariant notice() const;
    QStringList downloadIDs() const;
    QString requesterCount() const;
    QVariantList requesters() const;
    QString diagnostics() const;
    int pollCount() const noexcept { return pollCount_; }

    /// "Refresh" and Retry: `refreshVisible`, not awaited.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openTitle();
    /// `id`: one of `downloadIDs`.
    Q_INVOKABLE void openDownload(const QString& id);
    Q_INVOKABLE void openRequesters();
    Q_INVOKABLE void openRequester(const QString& id);
    /// The page is shown and the application active; a change restarts the polling.
    Q_INVOKABLE void setPolling(bool shown, bool active);

    Q_SIGNAL void currentChanged();
    Q_SIGNAL void pollCountChanged();

protected:
    /// The page's appearances reach the shared model not at all: its own polling belongs to the
    /// requests list.
    Architecture::ViewLifecycleBinding makeLifecycleBinding() override;

private:
    static Architecture::Task<void> poll(std::weak_ptr<AdminRequestsViewModel> weak, MediaRequestSummary request,
                                         std::shared_ptr<Architecture::Clock> clock, std::chrono::nanoseconds interval,
                                         bool active, QPointer<AdminRequestDetailScreen> owner);

    Inputs inputs_;
    std::optional<bool> pollingShown_;
    std::optional<bool> pollingActive_;
    Architecture::TaskHandle<void> polling_;
    int pollCount_ = 0;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
