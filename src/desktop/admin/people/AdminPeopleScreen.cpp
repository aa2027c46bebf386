/*
 * Connects the people list and its new-person sheet to their view models. Model changes arrive
 * through watches and are passed on as grouped signals, `formChanged` for the sheet and
 * `pagingChanged` for the list. The list screen makes the sheet as its child and gives it a
 * callback that reloads the list. A successful creation runs that callback to its end before
 * `finished` is sent, and `closeRegistration` then detaches the sheet before retiring it.
 */
#include "desktop/admin/people/AdminPeopleScreen.h"

#include "client/presentation/admin/analytics/AdminAnalyticsText.h"
#include "desktop/admin/analytics/AdminAnalyticsPageRules.h"
#include "desktop/admin/people/AdminPeopleRules.h"
#include "desktop/bridge/QtValues.h"

#include <boost/uuid/uuid_io.hpp>

#include <utility>

namespace Vantrel::Desktop {

std::vector<ListRole<AdminUserListItem>> adminPeopleRowRoles()
{
    using Row = AdminUserListItem;
    // Title, subtitle, symbol and badge all go through this one rule, so they cannot disagree
    // about a person.
    const auto shown = [](const Row& row) { return AdminPeopleRules::personRow(row.user.email(), row.user.displayName(), row.user.isAdmin()); };
    return {
        {"personTitle", [shown](const Row& row) -> QVariant { return toQt(shown(row).title); }},
        {"subtitle", [shown](const Row& row) -> QVariant { return toQt(shown(row).subtitle); }},
        {"symbol", [shown](const Row& row) -> QVariant { return toQt(shown(row).symbol); }},
        {"badge", [shown](const Row& row) -> QVariant { return toQt(shown(row).badge.value_or(std::string())); }},
        {"detail", [](const Row& row) -> QVariant {
             if (!row.stats.lastSeenAt) {
                 return QString();
             }
             // `date` is a named string because the view passed to `formatted` must not outlive
             // its text.
             const std::string date = AdminAnalyticsPageRules::dateTime(*row.stats.lastSeenAt);
             return toQt(AdminAnalyticsText::formatted("Last seen \u00B7 %@", {std::string_view(date)}));
         }},
    };
}

AdminNewPersonScreen::AdminNewPersonScreen(std::shared_ptr<AdminUserRegistrationViewModel> model, Created onCreated,
                                           QObject* parent)
    : ScreenAdapter(std::move(model), ModelOwnership::owned, parent), onCreated_(std::move(onCreated))
{
    // The `model` parameter was moved into the base class, so the pointer has to be read back
    // through `this->model()`.
    if (AdminUserRegistrationViewModel* shown = this->model()) {
        // The generic parameter lets one callback serve string, flag and created-user fields
        // alike; the new value is ignored because the form's properties read the model again.
        auto changed = [this](const auto&) { Q_EMIT formChanged(); };
        watches_.add(shown->email.observe(changed));
        watches_.add(shown->displayName.observe(changed));
        watches_.add(shown->password.observe(changed));
        watches_.add(shown->passwordConfirmation.observe(changed));
        watches_.add(shown->isRegistering.observe(changed));
        watches_.add(shown->createdUser.observe(changed));
    }
}

// Cancels a creation still running when the sheet is destroyed.
AdminNewPersonScreen::~AdminNewPersonScreen() { creation_.cancel(); }

bool AdminNewPersonScreen::hasDraft() const
{
    const AdminUserRegistrationViewModel* shown = model();
    return shown && (!shown->email->empty() || !shown->displayName->empty() || !shown->password->empty() ||
                     !shown->passwordConfirmation->empty());
}

QVariant AdminNewPersonScreen::validationMessage() const
{
    const AdminUserRegistrationViewModel* shown = model();
    if (!shown) {
        return {};
    }
    return optionalText(AdminUserRegistrationViewModel::validationMessage(*shown->email, *shown->password,
                                                                          *shown->passwordConfirmation,
                                                                          *shown->displayName));
}

// `creating_` covers more than the model's `isRegistering`: it is set at the press and still holds
// while the list reloads. `createdUser` keeps the button off once a person exists.
bool AdminNewPersonScreen::canCreate() const
{
    const AdminUserRegistrationViewModel* shown = model();
    return shown && !isRetired() && !creating_ && !*shown->isRegistering && !shown->createdUser->has_value() &&
           validationMessage().isNull();
}

void AdminNewPersonScreen::create()
{
    // The strong reference is handed to the task, so the model stays alive until the registration
    // ends even if the sheet goes first.
    const std::shared_ptr<AdminUserRegistrationViewModel> shown = weakModel().lock();
    if (!shown || isRetired() || creating_) {
        return;
    }
    creating_ = true;
    Q_EMIT formChanged();
    QPointer<AdminNewPersonScreen> self(this);
    // The lambda captures nothing and takes all it needs as by-value parameters. Those are copied
    // into the coroutine's frame, whereas captures would vanish with the temporary lambda at the
    // first suspension.
    creation_ = Architecture::spawn(
        [](std::shared_ptr<AdminUserRegistrationViewModel> model, Created onCreated,
           QPointer<AdminNewPersonScreen> sheet) -> Architecture::Task<void> {
            co_await model->submitActionAndWait(AdminUserRegistrationAction::registerPerson());
            // Success is judged by `createdUser` alone. Without one, `creating_` is cleared so
            // that the user can correct the form and press again; after a success it stays set,
            // which blocks a second registration.
            if (!model->createdUser->has_value()) {
                if (sheet) {
                    sheet->creating_ = false;
                    Q_EMIT sheet->formChanged();
                }
                co_return;
            }
            if (onCreated) {
                // `onCreated` lives in this coroutine's frame, so whatever the callback captured
                // remains valid while its own task is suspended.
                co_await onCreated();
            }
            // The sheet may have been destroyed or retired during either wait, so it is checked
            // again before the signal.
            if (sheet && !sheet->isRetired()) {
                Q_EMIT sheet->finished();
            }
        }(shown, onCreated_, self),
        &Architecture::mainExecutor());
}

AdminPeopleScreen::AdminPeopleScreen(std::shared_ptr<AdminAnalyticsUsersViewModel> model, ModelOwnership ownership,
                                     Inputs inputs, QObject* parent)
    : ScreenAdapter(std::move(model), ownership, parent), inputs_(std::move(inputs))
{
    setWindowRefresh(AdminAnalyticsUsersAction::refresh());
    if (AdminAnalyticsUsersViewModel* shown = this->model()) {
        auto paging = [this](const auto&) { updatePaging(); };
        watches_.add(shown->list.items.observe(paging));
        watches_.add(shown->list.metadata.observe(paging));
        watches_.add(shown->list.isLoading.observe(paging));
        watches_.add(shown->list.isRefreshing.observe(paging));
        watches_.add(shown->list.isLoadingMore.observe(paging));
        watches_.add(shown->list.errorMessage.observe(paging));
    }
    // Sets the first values from what the shared model already holds, which may be a loaded list.
    updatePaging();
}

AdminPeopleScreen::~AdminPeopleScreen()
{
    // Retires an open sheet while this screen still exists; as a QObject child it is deleted only
    // later, by the base destructor.
    if (registration_) {
        registration_->retire();
    }
}

// Works out both paging flags together and signals only when one differs, so a burst of model
// changes that leaves them alone causes no updates in the page. A missing model counts as an empty
// list.
void AdminPeopleScreen::updatePaging()
{
    const AdminAnalyticsUsersViewModel* shown = model();
    const bool empty = !shown || shown->list.items->empty();
    const bool more = shown && !empty && shown->canLoadMore();
    if (empty == isEmpty_ && more == canLoadMore_) {
        return;
    }
    isEmpty_ = empty;
    canLoadMore_ = more;
    Q_EMIT pagingChanged();
}

void AdminPeopleScreen::loadMore()
{
    const AdminAnalyticsUsersViewModel* shown = model();
    if (shown && !shown->list.items->empty()) {
        // The last row's id tells the model where the list ends; an empty list has none, hence the
        // check above.
        send(AdminAnalyticsUsersAction::loadNextPageIfNeeded(shown->list.items->back().id()));
    }
}

void AdminPeopleScreen::select(const QString& itemId)
{
    // Row ids reach the page as text; one that does not convert back to a UUID is ignored.
    const std::optional<boost::uuids::uuid> id = fromQt<boost::uuids::uuid>(QVariant(itemId));
    if (id && inputs_.onSelect && !isRetired()) {
        inputs_.onSelect(*id);
    }
}

void AdminPeopleScreen::openRegistration()
{
    if (isRetired() || !inputs_.makeRegistration) {
        return;
    }
    // The new model is made before the open sheet is closed, so when none can be made the current
    // sheet stays as it is.
    std::shared_ptr<AdminUserRegistrationViewModel> made = inputs_.makeRegistration();
    if (!made) {
        return;
    }
    closeRegistration();
    // Held weakly so that a running creation does not keep the list's model alive. If the list is
    // gone, the reload does nothing and the creation still completes.
    std::weak_ptr<AdminAnalyticsUsersViewModel> list = weakModel();
    auto reload = [list]() -> Architecture::Task<void> {
        if (std::shared_ptr<AdminAnalyticsUsersViewModel> shown = list.lock()) {
            co_await shown->submitActionAndWait(AdminAnalyticsUsersAction::refresh());
        }
    };
    registration_ = new AdminNewPersonScreen(std::move(made), std::move(reload), this);
    Q_EMIT registrationChanged();
}

void AdminPeopleScreen::closeRegistration()
{
    if (!registration_) {
        return;
    }
    // Clearing `registration_` loses the pointer, so it is kept here first. The signal goes out
    // with `registration` already null, letting the page drop the sheet before its adapter is
    // retired.
    AdminNewPersonScreen* closing = registration_.data();
    registration_.clear();
    Q_EMIT registrationChanged();
    closing->retireAfterPages();
}

} // namespace Vantrel::Desktop
