#pragma once

#include "architecture/runtime/Spawn.h"
#include "client/presentation/admin/operations/AdminUserRegistrationViewModel.h"
#include "client/presentation/admin/people/AdminAnalyticsUsersViewModel.h"
#include "desktop/admin/analytics/AdminAnalyticsScreenLinks.h"
#include "desktop/admin/analytics/AdminAnalyticsCatalogScreen.h"
#include "desktop/admin/people/AdminPeopleInputs.h"
#include "desktop/bridge/ScreenList.h"
#include "desktop/screens/BrowseScreenRows.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <boost/uuid/uuid.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Desktop {

inline const QUrl adminPeoplePageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminPeoplePage.qml")};

/// A people row: "personTitle" (the display name, else the e-mail), "subtitle" (the e-mail), "symbol",
/// "badge" ("Admin" or empty) and "detail" ("Last seen · <date>", empty for a person never seen).
std::vector<ListRole<AdminUserListItem>> adminPeopleRowRoles();

inline const auto& adminPeopleUsers(const AdminAnalyticsUsersViewModel& m) { return m.list.items; }
inline const auto& adminPeopleLoading(const AdminAnalyticsUsersViewModel& m) { return m.list.isLoading; }
inline const auto& adminPeopleLoadingMore(const AdminAnalyticsUsersViewModel& m) { return m.list.isLoadingMore; }
inline const auto& adminPeopleError(const AdminAnalyticsUsersViewModel& m) { return m.list.errorMessage; }

/// The new-person sheet's adapter over a registration model made for this sheet alone (owned:
/// closing the sheet retires it). "Create" and Return start one creation at a time: a press while
/// one is under way is ignored, so two Returns send one registration, reload the list once and
/// close the sheet once. After a creation it awaits `onCreated` (the list's reload), then signals
/// `finished`.
class AdminNewPersonScreen : public VANTREL_SCREEN_ADAPTER(AdminUserRegistrationViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The people page opens the new-person sheet.")
    VANTREL_MODEL_INPUT(email, Email, email)
    VANTREL_MODEL_INPUT(displayName, DisplayName, displayName)
    VANTREL_MODEL_INPUT(password, Password, password)
    VANTREL_MODEL_INPUT(passwordConfirmation, PasswordConfirmation, passwordConfirmation)
    VANTREL_FIELD(bool, isRegistering, isRegistering)
    VANTREL_PROJECTED_FIELD(QVariant, errorMessage, errorMessage, optionalText)
    VANTREL_PROJECTED_FIELD(QVariant, successMessage, successMessage, optionalText)
    /// Something is typed in any field (a lone space counts).
    Q_PROPERTY(bool hasDraft READ hasDraft NOTIFY formChanged FINAL)
    /// The form's first failing rule, null when it may be sent.
    Q_PROPERTY(QVariant validationMessage READ validationMessage NOTIFY formChanged FINAL)
    /// "Create" is offered: valid, nothing created yet, no creation under way.
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY formChanged FINAL)

public:
    using Created = std::function<Architecture::Task<void>()>;

    AdminNewPersonScreen(std::shared_ptr<AdminUserRegistrationViewModel> model, Created onCreated,
                         QObject* parent = nullptr);
    ~AdminNewPersonScreen() override;

    bool hasDraft() const;
    QVariant validationMessage() const;
    bool canCreate() const;

    /// Starts a creation unless one is under way or the form cannot be sent.
    Q_INVOKABLE void create();

    /// A person was created and the list reloaded: the sheet closes.
    Q_SIGNAL void finished();
    Q_SIGNAL void formChanged();

private:
    Created onCreated_;
    bool creating_ = false;
    Architecture::TaskHandle<void> creation_;
    ScreenWatches watches_{this};
};

/// The people page's adapter over the list model the console caches for the route (shared): the
/// rows, the search text (typing writes the model's input and sends nothing), Search, Refresh,
/// Retry, "Load more" with the last row, the chosen person handed to `onSelect`, and the new-person
/// sheet, whose registration model `makeRegistration` makes for each opening.
class AdminPeopleScreen : public VANTREL_SCREEN_ADAPTER(AdminAnalyticsUsersViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the admin console.")
    VANTREL_NESTED_LIST(users, AdminUserListItem, &adminPeopleUsers, adminPeopleRowRoles())
    VANTREL_NESTED_FIELD(bool, isLoading, &adminPeopleLoading, [](bool value) { return value; })
    VANTREL_NESTED_FIELD(bool, isLoadingMore, &adminPeopleLoadingMore, [](bool value) { return value; })
    VANTREL_NESTED_FIELD(QVariant, errorMessage, &adminPeopleError, &optionalText)
    VANTREL_MODEL_INPUT(query, Query, queryInput)
    VANTREL_ACTION(submitSearch, AdminAnalyticsUsersAction::submitSearch())
    VANTREL_ACTION(refresh, AdminAnalyticsUsersAction::refresh())
    VANTREL_ACTION(retry, AdminAnalyticsUsersAction::retry())
    /// "Load more" is offered: a page arrived, more exist, no request runs and a row is listed.
    Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY pagingChanged FINAL)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY pagingChanged FINAL)
    /// The open new-person sheet's adapter, null while none is open.
    Q_PROPERTY(Vantrel::Desktop::AdminNewPersonScreen* registration READ registration NOTIFY registrationChanged FINAL)

public:
    struct Inputs {
        std::function<void(const boost::uuids::uuid&)> onSelect;
        /// A new registration model (the console's store makes it in its context).
        std::function<std::shared_ptr<AdminUserRegistrationViewModel>()> makeRegistration;
    };

    AdminPeopleScreen(std::shared_ptr<AdminAnalyticsUsersViewModel> model, ModelOwnership ownership, Inputs inputs,
                      QObject* parent = nullptr);
    ~AdminPeopleScreen() override;

    bool canLoadMore() const noexcept { return canLoadMore_; }
    bool isEmpty() const noexcept { return isEmpty_; }
    AdminNewPersonScreen* registration() const { return registration_.data(); }

    /// Asks for the page after the last row.
    Q_INVOKABLE void loadMore();
    /// Opens the person of the row `itemId`.
    Q_INVOKABLE void select(const QString& itemId);
    /// Opens the new-person sheet over a new, empty registration model.
    Q_INVOKABLE void openRegistration();
    /// The sheet closed: its adapter and model are retired once its page is gone.
    Q_INVOKABLE void closeRegistration();

    Q_SIGNAL void pagingChanged();
    Q_SIGNAL void registrationChanged();

private:
    void updatePaging();

    Inputs inputs_;
    bool canLoadMore_ = false;
    bool isEmpty_ = true;
    QPointer<AdminNewPersonScreen> registration_;
    ScreenWatches watches_{this};
};

} // namespace Vantrel::Desktop
