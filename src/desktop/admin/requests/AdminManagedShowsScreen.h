#pragma once

#include "architecture/runtime/Spawn.h"
#include "client/presentation/admin/operations/AutoDownloadShowsViewModel.h"
#include "desktop/bridge/ScreenList.h"
#include "desktop/screens/BrowseScreenRows.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <vector>

namespace Vantrel {
class MacAdminContentDestination;
} // namespace Vantrel

namespace Vantrel::Desktop {

inline const QUrl adminManagedShowsPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminManagedShowsPage.qml")};

/// A followed show's card: "showTitle" (null without one; the card's own `title` is final), "tmdbID" (plain digits), "created" (the
/// numeric date with the short time; null without one), "diagnostics" (JSON text).
std::vector<ListRole<AutoDownloadShow>> adminManagedShowRoles();

/// The followed shows page and its add form over the console's long-lived model (shared): the
/// cards in the model's order, the load and removal states, the removal of a show after its
/// confirmation and the add form. The form sends at most one add at a time: from its "Add show"
/// until the model has handled that add, further presses send nothing, so the answer the form
/// closes on, or the error it shows, is that of the one add it sent.
class AdminManagedShowsScreen : public VANTREL_SCREEN_ADAPTER(AutoDownloadShowsViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the admin console.")
    VANTREL_FIELD(bool, isLoading, isLoading)
    VANTREL_FIELD(bool, isAdding, isAdding)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QVariant, removalErrorMessage, removalErrorMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QVariant, addErrorMessage, addErrorMessage, optionalText)
    VANTREL_LIST(shows, shows, &AutoDownloadShow::id, adminManagedShowRoles())
    VANTREL_ACTION(refresh, AutoDownloadShowsAction::refresh())
    VANTREL_ACTION(beginAdding, AutoDownloadShowsAction::beginAdding())
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY showsChanged FINAL)
    /// The ids (lower-case texts) of the shows whose removal runs.
    Q_PROPERTY(QStringList removingIDs READ removingIDs NOTIFY removingChanged FINAL)
    /// The form's add was sent and the model has not handled it yet.
    Q_PROPERTY(bool addWaiting READ addWaiting NOTIFY addWaitingChanged FINAL)
    /// The movie database's TV search page.
    Q_PROPERTY(QString tvSearchURL READ tvSearchURL CONSTANT FINAL)

public:
    AdminManagedShowsScreen(std::shared_ptr<AutoDownloadShowsViewModel> model, ModelOwnership ownership,
                            std::function<void(const MacAdminContentDestination&)> openContent,
                            QObject* parent = nullptr);
    ~AdminManagedShowsScreen() override;

    bool isEmpty() const;
    QStringList removingIDs() const;
    bool addWaiting() const noexcept { return addWaiting_; }
    QString tvSearchURL() const;

    /// Opens the show's movie-database page.
    Q_INVOKABLE void openShow(const QString& id);
    /// Stops following the listed show with this id (by its movie-database id).
    Q_INVOKABLE void remove(const QString& id);
    /// The form's id rule and draft rule.
    Q_INVOKABLE static bool readsAsID(const QString& identifier);
    Q_INVOKABLE static bool hasDraft(const QString& identifier, const QString& title);
    /// "Add show": sends the add and reports `addFinished` once the model handled it; nothing
    /// while an add of the form waits or for text that reads as no id.
    Q_INVOKABLE void add(const QString& identifier, const QString& title);

    Q_SIGNAL void showsChanged();
    Q_SIGNAL void removingChanged();
    Q_SIGNAL void addWaitingChanged();
    /// `succeeded`: the model shows no add error after the add.
    Q_SIGNAL void addFinished(bool succeeded);

private:
    void setAddWaiting(bool waiting);

    std::function<void(const MacAdminContentDestination&)> openContent_;
    bool addWaiting_ = false;
    Architecture::TaskHandle<void> adding_;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
