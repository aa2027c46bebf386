/*
 * Turns each action of the profile page into one coroutine flow and publishes the outcome through
 * observables. handleAction picks the flow. Loading, saving the name, changing the password and
 * uploading a photo share one shape: refuse a second start, raise the busy flag, record the
 * context, await the use case, keep a failure as an exception pointer, check the context, publish,
 * lower the flag. A changed user goes both to the page and to the session store. Sign-out differs:
 * it works on a session captured at its start and makes no context check.
 */
#include "client/presentation/profile/ProfileViewModel.h"

#include "architecture/core/AppError.h"
#include "architecture/presentation/MainThread.h"
#include "client/config/PlatformCapabilities.h"
#include "client/config/ProcessEnvironment.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/account/UserAccountError.h"
#include "client/downloads/SnapshotAssetSupport.h"
#include "client/session/SessionStore.h"
#include "client/text/LocalizedText.h"
#include "client/text/TextPatterns.h"
#include "client/usecases/AuthUseCase.h"
#include "client/usecases/UserUseCase.h"
#include "network/support/Text.h"

#include <exception>
#include <utility>

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;

namespace {

std::string profileText(const char* english)
{
    return LocalizedText::resolved(Architecture::LocalizedStringResource(english));
}

bool uiTestModeFromEnvironment()
{
    return processEnvironment()("VANTREL2_UI_TEST_MODE") == std::optional<std::string>("1");
}

/// A load failure that means the session is gone: a network error naming 401 or
/// "unauthorized" (any case). Narrower on purpose than every authentication failure.
bool isUnauthorizedLoadFailure(const AppError& error)
{
    const AppError::Network* network = error.asNetwork();
    if (network == nullptr) {
        return false;
    }
    // Lowercasing first lets one pattern match "Unauthorized" as well as "UNAUTHORIZED".
    const std::string lowered = TextPatterns::lowercased(network->description);
    return lowered.find("401") != std::string::npos || lowered.find("unauthorized") != std::string::npos;
}

/// The account error a failure carries, if it is one.
std::optional<UserAccountError> accountErrorOf(const std::exception_ptr& failure)
{
    // Rethrowing is how the type behind an exception pointer is found. The pointer must not be
    // null, because rethrowing a null one is undefined behaviour.
    try {
        std::rethrow_exception(failure);
    } catch (const UserAccountError& error) {
        return error;
    } catch (...) {
        return std::nullopt;
    }
}

/// The text a section shows for an account error other than `unauthorized`.
std::string sectionText(const UserAccountError& error, const char* unsupportedMediaText)
{
    if (const auto* validation = error.asValidation()) {
        return validation->message;
    }
    if (const auto* network = error.asNetwork()) {
        return network->error.description();
    }
    // What is left gets the caller's wording, so the photo section can ask for a PNG or JPEG image
    // where the other sections show a general text.
    return profileText(unsupportedMediaText);
}

} // namespace

// A given value wins even when it is false; the environment is read only when none is given, and
// only here, so a later change to it has no effect on this model.
ProfileViewModel::ProfileViewModel(std::shared_ptr<SessionStore> sessionStore, std::optional<bool> isUITestModeEnabled)
    : sessionStore_(std::move(sessionStore)),
      isUITestModeEnabled_(isUITestModeEnabled ? *isUITestModeEnabled : uiTestModeFromEnvironment())
{
}

ProfileViewModel::~ProfileViewModel() = default;

std::optional<VantrelNetwork::URL> ProfileViewModel::profileImageURL(const User& user, const VantrelNetwork::URL& baseURL)
{
    return SnapshotAssetSupport::resolvedURL(user.profileImageURL(), baseURL);
}

Task<ProfileViewModel::SideEffect> ProfileViewModel::handleAction(ProfileAction action)
{
    // The visitor is itself a coroutine that uses its captures and a reference into `action`. Both
    // outlive it: the closure lasts until the end of this full expression, which includes the
    // await, and `action` is handleAction's own parameter. Splitting the visit from its co_await
    // would leave the closure destroyed while the task still needs it. Disappear matches no branch
    // and does nothing.
    co_await std::visit(
        [this](auto& value) -> Task<void> {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Case, ProfileAction::Load> || std::is_same_v<Case, ProfileAction::Appear> ||
                          std::is_same_v<Case, ProfileAction::Refresh>) {
                co_await loadProfile();
            } else if constexpr (std::is_same_v<Case, ProfileAction::Logout>) {
                co_await performLogout();
            } else if constexpr (std::is_same_v<Case, ProfileAction::SaveDisplayName>) {
                co_await saveDisplayName();
            } else if constexpr (std::is_same_v<Case, ProfileAction::ChangePassword>) {
                co_await changePassword();
            } else if constexpr (std::is_same_v<Case, ProfileAction::UploadProfileImage>) {
                // Support is asked for at each upload. Without it no flow starts, so the busy flag
                // stays down and only the section's error changes.
                if (platformCapabilitiesProvider_()->supportsProfileImageUpload()) {
                    // The visitor takes its value by non-const reference so that the photo's bytes
                    // can be moved out of the action instead of copied.
                    co_await uploadProfileImage(std::move(value));
                } else {
                    uploadError.set(profileText("Profile photo upload is not available on this platform."));
                }
            } else if constexpr (std::is_same_v<Case, ProfileAction::DismissToast>) {
                toastMessage.set(std::nullopt);
            } else if constexpr (std::is_same_v<Case, ProfileAction::InvalidateContext>) {
                invalidateContext();
            }
        },
        action.value);
    co_return SideEffect::none();
}

void ProfileViewModel::invalidateContext()
{
    Architecture::presentation::requireMainThread(typeName, "invalidateContext");
    // Outdates every context recorded so far. A load that recorded generation 4 finds 5 on its
    // return and publishes nothing.
    ++contextGeneration_; // unsigned: wraps at the top
    user.set(std::nullopt);
    displayNameInput.set("");
    currentPassword.set("");
    newPassword.set("");
    confirmPassword.set("");
    errorMessage.set(std::nullopt);
    displayNameError.set(std::nullopt);
    passwordError.set(std::nullopt);
    uploadError.set(std::nullopt);
    toastMessage.set(std::nullopt);
    // Outdated flows return without lowering their flags, so they are lowered here. isLoggingOut
    // is left out because performLogout ignores the context and lowers its own flag.
    isLoading.set(false);
    isSavingDisplayName.set(false);
    isChangingPassword.set(false);
    isUploadingImage.set(false);
}

ProfileViewModel::RecordedContext ProfileViewModel::recordContext() const
{
    // Being signed out is recorded as no owner, so a sign-in during a call makes the context
    // outdated just as a change of user does.
    const std::optional<UserSession>& session = *sessionStore_->session();
    return {contextGeneration_, session ? std::optional<boost::uuids::uuid>(session->user().id()) : std::nullopt};
}

bool ProfileViewModel::isCurrentContext(const RecordedContext& context) const
{
    // Both halves are needed: the generation catches an invalidation under the same user, the
    // owner a change of user that no invalidation has followed yet.
    return context.generation == contextGeneration_ && recordContext().owner == context.owner;
}

void ProfileViewModel::handleUnauthorized()
{
    // Callers reach this only after their context check; otherwise a late 401 for a former user
    // would clear the session of the present one.
    sessionStore_->clear();
    errorMessage.set(profileText("Session expired. Please log in again."));
}

void ProfileViewModel::showChangeFailure(const std::exception_ptr& failure,
                                         Architecture::Observable<std::optional<std::string>>& section,
                                         const char* unsupportedMediaText, const char* unauthorizedText,
                                         const char* logPrefix)
{
    if (const std::optional<UserAccountError> accountError = accountErrorOf(failure)) {
        if (!accountError->isUnauthorized()) {
            section.set(sectionText(*accountError, unsupportedMediaText));
        } else if (unauthorizedText != nullptr) {
            section.set(profileText(unauthorizedText));
        } else {
            // The message goes to errorMessage, the page-wide text; the section's own text is not
            // touched.
            handleUnauthorized();
        }
        return; // the use case logged it
    }
    const std::string description = AppError(failure).description();
    logger_()->error([&] { return logPrefix + description; });
    section.set(description);
}

Task<void> ProfileViewModel::loadProfile()
{
    // Nothing suspends between this test and raising the flag, so on the main thread two starts
    // cannot both pass.
    if (*isLoading) {
        co_return;
    }
    isLoading.set(true);
    const RecordedContext context = recordContext();
    errorMessage.set(std::nullopt);
    // A successful load replaces the name input, so an error about the former input goes too.
    displayNameError.set(std::nullopt);

    // In UI-test mode the session's own user is shown without a server call. With no session the
    // flow falls through to the normal fetch.
    if (isUITestModeEnabled_) {
        if (const std::optional<UserSession>& session = *sessionStore_->session()) {
            user.set(session->user());
            displayNameInput.set(session->user().displayName().value_or(""));
            isLoading.set(false);
            co_return;
        }
    }

    std::optional<User> fetched;
    std::exception_ptr failure;
    try {
        fetched = co_await userUseCase_().fetchCurrentUser();
    } catch (...) {
        // Kept for after the try block, so that one context check covers success and failure
        // alike.
        failure = std::current_exception();
    }
    // isLoading is left as it is: after an invalidation a newer load may already have raised it,
    // and lowering it here would let a third one start beside that.
    if (!isCurrentContext(context)) {
        co_return;
    }
    if (fetched) {
        user.set(*fetched);
        displayNameInput.set(fetched->displayName().value_or(""));
        sessionStore_->updateUser(*fetched);
    } else {
        const AppError error(failure);
        const std::string description = error.description();
        logger_()->error([&] { return "Failed loading profile: " + description; });
        if (isUnauthorizedLoadFailure(error)) {
            handleUnauthorized();
        } else {
            errorMessage.set(description);
        }
    }
    isLoading.set(false);
}

Task<void> ProfileViewModel::saveDisplayName()
{
    if (*isSavingDisplayName) {
        co_return;
    }
    isSavingDisplayName.set(true);
    const RecordedContext context = recordContext();
    displayNameError.set(std::nullopt);
    toastMessage.set(std::nullopt);

    // A copy, because the input can change during the call and the sent text is needed again
    // afterwards. "  Ana  " is sent as "Ana"; a blank input is sent as no name.
    const std::string trimmed(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*displayNameInput));
    std::optional<User> updated;
    std::exception_ptr failure;
    try {
        updated = co_await userUseCase_().updateDisplayName(trimmed.empty() ? std::nullopt
                                                                            : std::optional<std::string>(trimmed));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isCurrentContext(context)) {
        co_return;
    }
    if (updated) {
        std::optional<std::string> kept = updated->displayName();
        // When a name was sent but the reply carries none or an empty one, the sent name is kept.
        // It is written into the user as well, so the page, the input and the session store agree:
        // "Ana" sent and nothing returned shows "Ana" in all three.
        if (!(kept && !kept->empty()) && !trimmed.empty()) {
            kept = trimmed;
            updated->setDisplayName(trimmed);
        }
        user.set(*updated);
        displayNameInput.set(kept.value_or(""));
        sessionStore_->updateUser(*updated);
        toastMessage.set(profileText("Display name updated"));
    } else {
        showChangeFailure(failure, displayNameError, "Unsupported media type", nullptr, "Display name update failed: ");
    }
    isSavingDisplayName.set(false);
}

// Returns the first rule broken, so the order decides which text appears: with all three inputs
// "abcdefgh" the length passes and the sameness rule answers. Inputs are not trimmed, so a field
// of spaces counts as filled.
std::optional<std::string> ProfileViewModel::validatePasswordInputs() const
{
    if (currentPassword->empty() || newPassword->empty() || confirmPassword->empty()) {
        return profileText("All password fields are required.");
    }
    if (TextPatterns::characterCount(*newPassword) < 8) {
        return profileText("New password must be at least 8 characters.");
    }
    // Canonical equivalence treats "é" as one code point and as "e" plus a combining accent as the
    // same text, where a byte comparison would see two passwords.
    if (TextPatterns::canonicallyEquivalent(*newPassword, *currentPassword)) {
        return profileText("New password must be different from the current password.");
    }
    if (!TextPatterns::canonicallyEquivalent(*newPassword, *confirmPassword)) {
        return profileText("New password and confirmation must match.");
    }
    return std::nullopt;
}

Task<void> ProfileViewModel::changePassword()
{
    if (*isChangingPassword) {
        co_return;
    }
    passwordError.set(std::nullopt);
    toastMessage.set(std::nullopt);
    // Checked before the busy flag is raised, so a refusal has no flag to lower and makes no
    // server call.
    if (std::optional<std::string> problem = validatePasswordInputs()) {
        passwordError.set(std::move(problem));
        co_return;
    }
    isChangingPassword.set(true);
    const RecordedContext context = recordContext();

    bool changed = false;
    std::exception_ptr failure;
    try {
        co_await userUseCase_().changePassword(*currentPassword, *newPassword);
        changed = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isCurrentContext(context)) {
        co_return;
    }
    if (changed) {
        // Emptied only on success; after a failure the inputs stay for another try.
        currentPassword.set("");
        newPassword.set("");
        confirmPassword.set("");
        toastMessage.set(profileText("Password updated"));
    } else {
        // Here a 401 answers the current password, not the session: the session stays.
        showChangeFailure(failure, passwordError, "Unsupported media type", "Current password incorrect.",
                          "Password change failed: ");
    }
    isChangingPassword.set(false);
}

// Takes the photo by value, so the coroutine owns it across its suspensions.
Task<void> ProfileViewModel::uploadProfileImage(ProfileAction::UploadProfileImage upload)
{
    if (*isUploadingImage) {
        co_return;
    }
    isUploadingImage.set(true);
    const RecordedContext context = recordContext();
    uploadError.set(std::nullopt);
    toastMessage.set(std::nullopt);

    std::optional<User> updated;
    std::exception_ptr failure;
    try {
        updated = co_await userUseCase_().uploadProfileImage(std::move(upload.data), std::move(upload.fileName),
                                                             std::move(upload.mimeType));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isCurrentContext(context)) {
        co_return;
    }
    if (updated) {
        // displayNameInput is not reset here, so a name being typed survives a photo upload.
        user.set(*updated);
        sessionStore_->updateUser(*updated);
        toastMessage.set(profileText("Profile photo updated"));
    } else {
        showChangeFailure(failure, uploadError, "Please upload a PNG or JPEG image.", nullptr,
                          "Profile image upload failed: ");
    }
    isUploadingImage.set(false);
}

Task<void> ProfileViewModel::performLogout()
{
    if (*isLoggingOut) {
        co_return;
    }
    isLoggingOut.set(true);
    // This one copy serves both the remote logout and the local removal, so both concern the same
    // session even if the store changes in between.
    const std::optional<UserSession> session = co_await sessionStore_->currentPersistedSession();
    if (!session) {
        isLoggingOut.set(false);
        co_return;
    }
    errorMessage.set(std::nullopt);

    std::exception_ptr failure;
    try {
        co_await authUseCase_().logout(*session);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed remote logout is only logged and the local removal still runs, so an unreachable
    // server does not keep the account on this device.
    if (failure) {
        const std::string description = AppError(failure).description();
        logger_()->warning(
            [&] { return "Remote logout failed; removing the initiating local session: " + description; });
    }
    const SessionRemovalResult removal = co_await sessionStore_->removeSessionPersisted(
        session->user().id(), session->accessToken().token(), session->refreshToken().token());
    // Of the two steps, only this one can put an error on the page.
    if (!removal.ensuresSessionIsAbsent()) {
        const std::string userID = AccountCoding::uuidText(session->user().id());
        logger_()->error([&] { return "Local logout persistence failed for user: " + userID; });
        errorMessage.set(profileText("Unable to remove this account from this device. Please try again."));
    }
    isLoggingOut.set(false);
}

} // namespace Vantrel

// The one instantiation that the header's extern template declaration refers to; without it, users
// of the header could fail to link.
template class Architecture::ViewModel<Vantrel::ProfileViewModel, Vantrel::ProfileAction>;
