#pragma once

#include "architecture/di/DependencyContext.h"
#include "client/presentation/profile/ProfileViewModel.h"
#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/imaging/ProfileImageProcessor.h"
#include "network/core/URL.h"

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <boost/uuid/uuid.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace Vantrel {
class SessionStore;
}

namespace Vantrel::Desktop {

class ProfileCameraPicker;
class ProfilePhotoPreparation;

// What the profile page shows of the signed-in user (none shown: empty values).
bool profileHasUser(const std::optional<User>& user);
QString profileEmail(const std::optional<User>& user);
/// Null without a user or a display name; an empty name stays empty.
QVariant profileDisplayName(const std::optional<User>& user);
bool profileIsAdmin(const std::optional<User>& user);
/// The dates in the abbreviated date style; empty when absent.
QString profileCreatedText(const std::optional<User>& user);
QString profileUpdatedText(const std::optional<User>& user);
QString profilePhotoPath(const std::optional<User>& user);

/// The profile page's adapter: the account, its form and its actions, and the photo section's
/// own work — picking a file, preparing it off the main thread and handing the payload to the
/// model — with its error text and busy flag.
///
/// A pick records its request and the signed-in user; after each wait it goes on only while
/// its task is not cancelled, its request is current and the user is the same, so a pick
/// superseded, left behind by the page or made for another user uploads and shows nothing.
/// Leaving the page (`pageLeft`) and a change of the signed-in user stop the photo work and
/// invalidate the model; on leaving, a snapshot run ("ARCHITECTURE_SNAPSHOT_TESTING" exactly
/// "1") keeps the model's state.
class ProfileScreen : public VANTREL_SCREEN_ADAPTER(ProfileViewModel) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its screen model by the window's route pages.")
    VANTREL_PROJECTED_FIELD(bool, hasUser, user, profileHasUser)
    VANTREL_PROJECTED_FIELD(QString, email, user, profileEmail)
    VANTREL_PROJECTED_FIELD(QVariant, displayName, user, profileDisplayName)
    VANTREL_PROJECTED_FIELD(bool, isAdmin, user, profileIsAdmin)
    VANTREL_PROJECTED_FIELD(QString, createdText, user, profileCreatedText)
    VANTREL_PROJECTED_FIELD(QString, updatedText, user, profileUpdatedText)
    VANTREL_PROJECTED_FIELD(QString, photoPath, user, profilePhotoPath)
    VANTREL_FIELD(bool, isLoading, isLoading)
    VANTREL_FIELD(QString, errorMessage, errorMessage)
    VANTREL_FIELD(bool, isLoggingOut, isLoggingOut)
    VANTREL_FIELD(bool, isSavingDisplayName, isSavingDisplayName)
    VANTREL_FIELD(bool, isChangingPassword, isChangingPassword)
    VANTREL_FIELD(bool, isUploadingImage, isUploadingImage)
    VANTREL_FIELD(QString, displayNameError, displayNameError)
    VANTREL_FIELD(QString, passwordError, passwordError)
    VANTREL_FIELD(QString, uploadError, uploadError)
    VANTREL_FIELD(QString, toastMessage, toastMessage)
    VANTREL_FIELD(QString, displayNameInput, displayNameInput)
    VANTREL_FIELD(QString, currentPassword, currentPassword)
    VANTREL_FIELD(QString, newPassword, newPassword)
    VANTREL_FIELD(QString, confirmPassword, confirmPassword)
    VANTREL_ACTION(refresh, ProfileAction::refresh())
    VANTREL_ACTION(logout, ProfileAction::logout())
    VANTREL_ACTION(saveDisplayName, ProfileAction::saveDisplayName())
    VANTREL_ACTION(changePassword, ProfileAction::changePassword())
    VANTREL_ACTION(dismissToast, ProfileAction::dismissToast())
    /// The photo's address, resolved against the server; empty without one.
    Q_PROPERTY(QString photoURL READ photoURL NOTIFY photoPathChanged FINAL)
    Q_PROPERTY(bool isPreparing READ isPreparing NOTIFY isPreparingChanged FINAL)
    Q_PROPERTY(QString imageError READ imageError NOTIFY imageErrorChanged FINAL)
    /// Whether the page offers the taste-profile editor.
    Q_PROPERTY(bool hasTasteProfile READ hasTasteProfile CONSTANT FINAL)
    /// Where "Choose Photo" opens the file dialog: the user's pictures folder.
    Q_PROPERTY(QUrl picturesFolder READ picturesFolder CONSTANT FINAL)

public:
    /// What the window gives the page.
    struct Inputs {
        std::shared_ptr<SessionStore> sessionStore;
        /// The server's base URL, against which the photo path resolves.
        std::optional<VantrelNetwork::URL> baseURL;
        /// Opens the taste-profile editor (the `preferences` route); none hides the entry.
        std::function<void()> openTasteProfile;
    };

    ProfileScreen(std::shared_ptr<ProfileViewModel> model, Inputs inputs, QObject* parent = nullptr);
    ~ProfileScreen() override;

    /// A page of its own: the model made inside `context` (the window's dependency values), owned
    /// by the adapter.
    static std::unique_ptr<ProfileScreen> make(const Architecture::DependencyContext& context, Inputs inputs,
                                               QObject* parent = nullptr);

    QString photoURL() const;
    bool isPreparing() const;
    const QString& imageError() const noexcept { return imageError_; }
    bool hasTasteProfile() const noexcept { return static_cast<bool>(openTasteProfile_); }
    QUrl picturesFolder() const;

    // The form's fields write the model's inputs as typed.
    Q_INVOKABLE void editDisplayName(const QString& text);
    Q_INVOKABLE void editCurrentPassword(const QString& text);
    Q_INVOKABLE void editNewPassword(const QString& text);
    Q_INVOKABLE void editConfirmPassword(const QString& text);

    Q_INVOKABLE void openTasteProfile();
    /// "Choose file" or "Choose Photo" was pressed: the file dialog opens.
    Q_INVOKABLE void beginChoosingFile();
    /// The file dialog chose `file`.
    Q_INVOKABLE void chooseFile(const QUrl& file);
    /// The file dialog failed.
    Q_INVOKABLE void fileChoiceFailed();
    /// "Take Photo".
    Q_INVOKABLE void takePhoto();
    /// The page stopped being shown.
    Q_INVOKABLE void pageLeft();

    Q_SIGNAL void isPreparingChanged();
    /// The photo work was stopped (the page left, the user changed): the page closes its file
    /// dialog.
    Q_SIGNAL void photoWorkReset();
    Q_SIGNAL void imageErrorChanged();

protected:
    /// Every appearance of the page loads (the first one too, once).
    Architecture::ViewLifecycleBinding makeLifecycleBinding() override;

private:
    std::optional<boost::uuids::uuid> currentOwner() const;
    void setImageError(QString text);
    void resetPhotoWork();
    void accountChanged();
    /// Makes the payload with `load` off the main thread, then uploads it through the model;
    /// stops after each wait when the pick is stale.
    Architecture::Task<void> preparePayload(std::function<ProfileImagePayload()> load,
                                            std::optional<boost::uuids::uuid> owner, boost::uuids::uuid requestID);
    bool isStale(const std::optional<boost::uuids::uuid>& owner, const boost::uuids::uuid& requestID) const;

    std::shared_ptr<SessionStore> sessionStore_;
    std::optional<VantrelNetwork::URL> baseURL_;
    std::function<void()> openTasteProfile_;
    std::shared_ptr<ProfilePhotoPreparation> preparation_;
    std::unique_ptr<ProfileCameraPicker> camera_;
    QString imageError_;
    Architecture::Subscription preparingWatch_;
    Architecture::Subscription accountWatch_;
};

} // namespace Vantrel::Desktop
