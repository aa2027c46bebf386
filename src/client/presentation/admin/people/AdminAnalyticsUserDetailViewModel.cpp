/*
 * Loads one person for the admin screen, keeps the editable account fields and sends their changes
 * to the server. Actions enter through handleAction, which offers them to the collection handler
 * first and then picks the detail, account, password, session or deletion step. A loaded or saved
 * person goes into the shared detail, then into the inputs unless editing is under way, and into
 * the session store if that person is signed in here. Busy flags are raised before a request and
 * lowered after it, and the guards read them to stop overlapping work. Editing must begin with
 * beginAccountEditing, which takes the baseline for detecting unsaved changes.
 */
#include "client/presentation/admin/people/AdminAnalyticsUserDetailViewModel.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/admin/people/AdminUITestMode.h"
#include "client/presentation/admin/shared/AdminPersonAccountValidation.h"
#include "client/session/SessionStore.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"

#include <boost/uuid/string_generator.hpp>

#include <chrono>
#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;

namespace {

// Text of nothing but whitespace becomes no value, so an emptied input compares equal to a stored
// field that is absent. The result owns its text, while the trimmed view only points into the
// argument.
std::optional<std::string> trimmedOrNone(std::string_view text)
{
    const std::string_view trimmed = TextPatterns::trimmingWhitespace(text);
    return trimmed.empty() ? std::nullopt : std::optional<std::string>(trimmed);
}

// The generator throws on malformed text, so callers must pass a well-formed UUID; those here pass
// fixed literals.
boost::uuids::uuid detailFixtureID(const char* text) { return boost::uuids::string_generator()(text); }

} // namespace

// The fetch callbacks keep `this` and run later, so the model must stay at its address while its
// lists are in use. They write `this->userID` because the constructor's parameter hides the member
// of the same name.
AdminAnalyticsUserDetailViewModel::AdminAnalyticsUserDetailViewModel(boost::uuids::uuid userID,
                                                                     std::shared_ptr<SessionStore> sessionStore,
                                                                     EnvironmentLookup environment)
    : sessionStore_(std::move(sessionStore)), environment_(std::move(environment)), userID(userID),
      movieProgress(collectionRules("Failed to load admin analytics movie progress: "), logger_(),
                    [this](std::int64_t page, std::int64_t per) {
                        return adminUseCase_().fetchAnalyticsUserMovieProgress(this->userID, page, per);
                    }),
      episodeProgress(collectionRules("Failed to load admin analytics episode progress: "), logger_(),
                      [this](std::int64_t page, std::int64_t per) {
                          return adminUseCase_().fetchAnalyticsUserEpisodeProgress(this->userID, page, per);
                      }),
      watchlistMovies(collectionRules("Failed to load admin analytics movie watchlist: "), logger_(),
                      [this](std::int64_t page, std::int64_t per) {
                          return adminUseCase_().fetchAnalyticsUserMovieWatchlist(this->userID, page, per);
                      }),
      watchlistShows(collectionRules("Failed to load admin analytics show watchlist: "), logger_(),
                     [this](std::int64_t page, std::int64_t per) {
                         return adminUseCase_().fetchAnalyticsUserShowWatchlist(this->userID, page, per);
                     }),
      devices(collectionRules("Failed to load admin analytics user devices: "), logger_(),
              [this](std::int64_t page, std::int64_t per) {
                  return adminUseCase_().fetchAnalyticsUserDevices(this->userID, page, per);
              }),
      sessions(collectionRules("Failed to load admin user sessions: "), logger_(),
               [this](std::int64_t page, std::int64_t per) {
                   return adminUseCase_().fetchUserSessions(this->userID, page, per);
               },
               AnalyticsPagedList<UserSessionPage>::Fixtures{[this] { return AdminUITestMode::isEnabled(environment_); },
                                                             [this] { return fixtureSessions(); }})
{
}

// False when nobody is signed in.
bool AdminAnalyticsUserDetailViewModel::isInspectingCurrentUser() const
{
    const std::optional<UserSession>& session = sessionStore_->session().get();
    return session && session->user().id() == userID;
}

// No value means that the inputs pass; saveAccountChanges shows a returned message as it is.
std::optional<std::string> AdminAnalyticsUserDetailViewModel::accountValidationMessage() const
{
    return AdminPersonAccountValidation::message(emailInput.get(), displayNameInput.get(), profileImageURLInput.get());
}

// Also false when valid inputs hold no real change, because buildUpdateRequest then returns
// nothing.
bool AdminAnalyticsUserDetailViewModel::canSaveAccountChanges() const
{
    return detail->has_value() && !isSavingAccount.get() && !isUpdatingAdminAccess.get() && !isDeletingUser.get() &&
           !accountValidationMessage() && buildUpdateRequest().has_value();
}

// Compares the raw inputs, so an added trailing space counts as unsaved although
// buildUpdateRequest trims it and finds nothing to send. The field order must match the baseline
// stored in beginAccountEditing.
bool AdminAnalyticsUserDetailViewModel::hasUnsavedAccountChanges() const
{
    return isEditingAccount.get() &&
           accountDraftBaseline_ != std::vector<std::string>{emailInput.get(), displayNameInput.get(), profileImageURLInput.get()};
}

std::optional<AdminUserUpdateRequest> AdminAnalyticsUserDetailViewModel::buildUpdateRequest() const
{
    if (!detail->has_value()) {
        return std::nullopt;
    }
    const User& stored = (*detail)->user;
    const std::string email = TextPatterns::lowercased(TextPatterns::trimmingWhitespace(emailInput.get()));
    // The email cannot be cleared: a blank one stops the whole request, while a blank display name
    // or image URL removes the stored value.
    if (email.empty()) {
        return std::nullopt;
    }
    const std::optional<std::string> displayName = trimmedOrNone(displayNameInput.get());
    const std::optional<std::string> profileImageURL = trimmedOrNone(profileImageURLInput.get());
    // The stored email is trimmed and lowercased as well, so a difference in case or outer spaces
    // alone is not sent as a change.
    const bool sameEmail = email == TextPatterns::lowercased(TextPatterns::trimmingWhitespace(stored.email()));
    // Only differing fields are marked as set. With "Nova" stored, an input of " Nova " is trimmed
    // and stays unchanged, while an empty input sets the display name to no value, which clears
    // it.
    AdminUserUpdateRequest request(
        sameEmail ? FieldUpdate<std::string>::unchanged() : FieldUpdate<std::string>::set(email),
        displayName == stored.displayName() ? FieldUpdate<std::string>::unchanged()
                                            : FieldUpdate<std::string>::set(displayName),
        profileImageURL == stored.profileImageURL() ? FieldUpdate<std::string>::unchanged()
                                                    : FieldUpdate<std::string>::set(profileImageURL));
    if (!request.hasChanges()) {
        return std::nullopt;
    }
    return request;
}

Task<void> AdminAnalyticsUserDetailViewModel::loadDetail()
{
    // Test mode is decided before the busy check and makes no request.
    if (AdminUITestMode::isEnabled(environment_)) {
        co_await applyDetailFixture();
        co_return;
    }
    if (isLoadingDetail.get()) {
        co_return;
    }
    isLoadingDetail.set(true);
    detailErrorMessage.set(std::nullopt);
    std::optional<AdminUserDetail> loaded;
    // The failure is kept and handled after the try block, so that the success path needs no
    // nesting and its later awaits lie outside the catch.
    std::exception_ptr failure;
    try {
        loaded.emplace(co_await adminUseCase_().fetchAnalyticsUserDetail(userID));
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed refresh leaves the earlier detail and inputs in place. hasLoadedDetail_ is not
    // raised either, so after a failed first load the next Load action tries again.
    if (!loaded) {
        const std::string description = AppError(failure).description();
        logger_()->error([&] { return "Failed to load admin analytics user detail: " + description; });
        detailErrorMessage.set(description);
        isLoadingDetail.set(false);
        co_return;
    }
    // Copied before `loaded` is moved into the property, because the steps below still need the
    // person.
    const User user = loaded->user;
    detail.set(std::move(loaded));
    // A refresh during editing must not overwrite the draft.
    if (!isEditingAccount.get()) {
        syncEditableFields(user);
    }
    co_await updateCurrentSessionUserIfNeeded(user);
    hasLoadedDetail_ = true;
    isLoadingDetail.set(false);
}

Task<void> AdminAnalyticsUserDetailViewModel::applyDetailFixture()
{
    const Architecture::Date now = co_await clock_()->now();
    // The first date lies 2'592'000 seconds, or 30 days, before the current time of the model's
    // clock.
    User user(AdminUITestMode::fixturePersonID(), AdminUITestMode::fixturePersonEmail, std::string("UI Admin"), true,
              std::string("/profile-images/ui-admin.jpg"), now - std::chrono::seconds(2'592'000), now);
    AdminUserStats stats(now, now, now, 1, 1, 1, 1, 120, 45);
    AdminUserMovieSummary lastMovie(detailFixtureID("00000000-0000-0000-0000-00000000A010"), std::string("Fixture Movie"),
                                    120, now);
    AdminUserEpisodeSummary lastEpisode(detailFixtureID("00000000-0000-0000-0000-00000000A011"),
                                        std::string("Fixture Show"),
                                        detailFixtureID("00000000-0000-0000-0000-00000000A012"), 1, 2,
                                        std::string("Fixture Episode"), 45, now);
    // The person is copied in, not moved, since the inputs are filled from it on the next line.
    // Unlike loadDetail, this fills them even while editing.
    detail.set(AdminUserDetail(user, std::move(stats), std::move(lastMovie), std::move(lastEpisode)));
    syncEditableFields(user);
    hasLoadedDetail_ = true;
    detailErrorMessage.set(std::nullopt);
    isLoadingDetail.set(false);
}

// Absent values are shown as empty text, which trimmedOrNone later turns back into no value;
// untouched inputs therefore do not produce a change for absent fields.
void AdminAnalyticsUserDetailViewModel::syncEditableFields(const User& user)
{
    emailInput.set(user.email());
    displayNameInput.set(user.displayName().value_or(std::string()));
    profileImageURLInput.set(user.profileImageURL().value_or(std::string()));
}

Task<void> AdminAnalyticsUserDetailViewModel::updateCurrentSessionUserIfNeeded(const User& user)
{
    const std::optional<UserSession>& session = sessionStore_->session().get();
    // Compares the IDs so that inspecting someone else does not replace the signed-in person's own
    // data.
    if (session && session->user().id() == user.id()) {
        co_await sessionStore_->updateUserPersisted(user);
    }
}

Task<void> AdminAnalyticsUserDetailViewModel::applyUpdatedUser(const User& user)
{
    if (detail->has_value()) {
        // Changes a copy and sets it as a whole, so the property sees one complete new value. The
        // statistics and last watched entries stay as they were loaded.
        AdminUserDetail updated = **detail;
        updated.user = user;
        detail.set(std::move(updated));
    }
    // saveAccountChanges lowers the flag first, so the inputs take the values returned by the
    // server. A change of admin access during editing leaves the draft alone.
    if (!isEditingAccount.get()) {
        syncEditableFields(user);
    }
    co_await updateCurrentSessionUserIfNeeded(user);
}

void AdminAnalyticsUserDetailViewModel::beginAccountEditing()
{
    // A repeated call must not take the baseline again: the current draft would then count as
    // unchanged.
    if (isEditingAccount.get()) {
        return;
    }
    // The inputs are reset to the stored person before the baseline is taken, so a new edit starts
    // without unsaved changes.
    if (detail->has_value()) {
        syncEditableFields((*detail)->user);
    }
    accountDraftBaseline_ = {emailInput.get(), displayNameInput.get(), profileImageURLInput.get()};
    isEditingAccount.set(true);
}

void AdminAnalyticsUserDetailViewModel::discardAccountChanges()
{
    isEditingAccount.set(false);
    // Without a loaded detail there is nothing to return to, and the inputs stay as typed.
    if (detail->has_value()) {
        syncEditableFields((*detail)->user);
    }
    accountErrorMessage.set(std::nullopt);
}

Task<void> AdminAnalyticsUserDetailViewModel::saveAccountChanges()
{
    if (!detail->has_value()) {
        co_return;
    }
    // Runs before the request is built, so invalid input gets a message. Valid input without a
    // change ends below without one.
    if (std::optional<std::string> message = accountValidationMessage()) {
        accountErrorMessage.set(std::move(message));
        co_return;
    }
    // Built before the first await, so text typed while the save runs is not part of it.
    std::optional<AdminUserUpdateRequest> request = buildUpdateRequest();
    if (!request || isSavingAccount.get() || isDeletingUser.get()) {
        co_return;
    }
    isSavingAccount.set(true);
    accountErrorMessage.set(std::nullopt);
    passwordResetErrorMessage.set(std::nullopt);
    deleteUserErrorMessage.set(std::nullopt);
    toastMessage.set(std::nullopt);
    std::optional<User> saved;
    std::exception_ptr failure;
    try {
        saved.emplace(co_await adminUseCase_().updateUser(userID, std::move(*request)));
    } catch (...) {
        failure = std::current_exception();
    }
    if (saved) {
        // Lowered before applyUpdatedUser, which copies the saved person into the inputs only when
        // editing is over. On failure the flag stays up and the draft is kept.
        isEditingAccount.set(false);
        co_await applyUpdatedUser(*saved);
        toastMessage.set(LocalizedText::resolved("User account updated"));
    } else {
        const AppError error(failure);
        logFailure("Failed to update admin user detail id=", AccountCoding::uuidText(userID), error);
        accountErrorMessage.set(error.description());
    }
    isSavingAccount.set(false);
}

// `what` is expected to end in "id=", so that the entry reads as the action, the ID, a colon and
// the error's description.
void AdminAnalyticsUserDetailViewModel::logFailure(const std::string& what, const std::string& id, const AppError& error)
{
    logger_()->error([&] { return what + id + ": " + error.description(); });
}

Task<AdminAnalyticsUserDetailViewModel::SideEffect> AdminAnalyticsUserDetailViewModel::handleAction(Action action)
{
    // Keeps the model alive across the awaits below, even if its owner lets go meanwhile. The
    // model must therefore be owned by a shared_ptr; otherwise shared_from_this throws
    // std::bad_weak_ptr.
    const auto self = shared_from_this();
    // Passes a copy of the action, because the branches below still read it when the collection
    // handler returns false.
    if (co_await handleCollectionAction(action)) {
        co_return SideEffect::none();
    }
    if (std::holds_alternative<Action::LoadDetail>(action.value) || std::holds_alternative<Action::Load>(action.value)) {
        // Either load action fetches the detail once; RefreshDetail below skips this check.
        if (!hasLoadedDetail_) {
            co_await loadDetail();
        }
    } else if (std::holds_alternative<Action::RefreshDetail>(action.value)) {
        co_await loadDetail();
    } else if (std::holds_alternative<Action::BeginAccountEditing>(action.value)) {
        beginAccountEditing();
    } else if (std::holds_alternative<Action::DiscardAccountChanges>(action.value)) {
        discardAccountChanges();
    } else if (std::holds_alternative<Action::SaveAccountChanges>(action.value)) {
        co_await saveAccountChanges();
    } else if (std::holds_alternative<Action::ResetPassword>(action.value)) {
        co_await resetPassword();
    } else if (std::holds_alternative<Action::ToggleAdminAccess>(action.value)) {
        co_await toggleAdminAccess();
    } else if (const auto* revoke = std::get_if<Action::RevokeSession>(&action.value)) {
        co_await revokeSession(revoke->sessionID);
    } else if (std::holds_alternative<Action::RevokeAllSessions>(action.value)) {
        co_await revokeAllSessions();
    } else if (std::holds_alternative<Action::DeleteUser>(action.value)) {
        co_await deleteUser();
    } else if (std::holds_alternative<Action::DismissToast>(action.value)) {
        toastMessage.set(std::nullopt);
    }
    // The outcome is published through the model's properties, so the side effect is none for
    // every action. An action that matches no branch changes nothing.
    co_return SideEffect::none();
}

} // namespace Vantrel

// Generates the base template's members for this model in this source file, which requires the
// complete model and action types at this point.
template class Architecture::ViewModel<Vantrel::AdminAnalyticsUserDetailViewModel, Vantrel::AdminAnalyticsUserDetailAction>;
