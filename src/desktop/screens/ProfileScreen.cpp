/*
 * Connects the profile page to its view model and runs the photo work that comes before an upload.
 * A file or camera pick becomes a loader, which the preparation runs under a request identifier;
 * the loader makes the payload off the main thread, and only a pick that is still current reaches
 * the model as an upload action. The user id read when a pick starts ties it to one account.
 * Leaving the page and a change of account share one reset of the photo work, followed by
 * invalidating the model, which a snapshot run skips on leaving.
 */
#include "desktop/screens/ProfileScreen.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/config/ProcessEnvironment.h"
#include "client/downloads/SnapshotAssetSupport.h"
#include "client/session/SessionStore.h"
#include "client/text/DateText.h"
#include "client/text/LocalizedText.h"
#include "desktop/imaging/ProfileImageFile.h"
#include "desktop/imaging/ProfileImageProcessor.h"
#include "desktop/screens/ProfileCameraPicker.h"
#include "desktop/screens/ProfilePhotoPreparation.h"

#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>

#include <stdexcept>

namespace Vantrel::Desktop {

using Architecture::Task;

namespace {

QString profileScreenText(const char* english)
{
    return QString::fromStdString(LocalizedText::resolved(Architecture::LocalizedStringResource(english)));
}

QString profileDateText(const std::optional<VantrelNetwork::Date>& date)
{
    return date ? QString::fromStdString(DateText::abbreviatedDate(*date)) : QString();
}

/// The payload of a pick, made off the main thread: a chosen file or a camera picture.
using ProfilePayloadLoader = std::function<ProfileImagePayload()>;

// Takes the loader by value so that the coroutine frame owns it: the task runs after the statement
// that made it has ended. What the loader throws is caught in `preparePayload`.
Task<ProfileImagePayload> loadProfilePayload(ProfilePayloadLoader load)
{
    co_return load();
}

} // namespace

bool profileHasUser(const std::optional<User>& user)
{
    return user.has_value();
}

QString profileEmail(const std::optional<User>& user)
{
    return user ? QString::fromStdString(user->email()) : QString();
}

QVariant profileDisplayName(const std::optional<User>& user)
{
    return user && user->displayName() ? QVariant(QString::fromStdString(*user->displayName())) : QVariant();
}

bool profileIsAdmin(const std::optional<User>& user)
{
    return user && user->isAdmin();
}

QString profileCreatedText(const std::optional<User>& user)
{
    return user ? profileDateText(user->createdAt()) : QString();
}

QString profileUpdatedText(const std::optional<User>& user)
{
    return user ? profileDateText(user->updatedAt()) : QString();
}

QString profilePhotoPath(const std::optional<User>& user)
{
    // A missing user and a user without an image give the same empty string, so the page has a
    // single "no photo" value to test.
    return user ? QString::fromStdString(user->profileImageURL().value_or("")) : QString();
}

ProfileScreen::ProfileScreen(std::shared_ptr<ProfileViewModel> model, Inputs inputs, QObject* parent)
    : ScreenAdapter(std::move(model), ModelOwnership::owned, parent),
      sessionStore_(std::move(inputs.sessionStore)),
      baseURL_(std::move(inputs.baseURL)),
      openTasteProfile_(std::move(inputs.openTasteProfile)),
      preparation_(std::make_shared<ProfilePhotoPreparation>()),
      camera_(std::make_unique<ProfileCameraPicker>())
{
    setPageRefresh(ProfileAction::refresh());
    // `isPreparing` reads through to the preparation and keeps no copy here, so this watch only
    // has to pass the change on as a Qt signal.
    preparingWatch_ = preparation_->isPreparing().observe([this](bool) { Q_EMIT isPreparingChanged(); });
    if (sessionStore_) {
        // `shown` lives in the mutable closure and starts as the user present now. A session
        // update that keeps the user id therefore leaves photo work alone, while going from user A
        // to signed out, or from signed out to B, calls `accountChanged` once.
        accountWatch_ = sessionStore_->session().observe(
            [this, shown = currentOwner()](const std::optional<UserSession>& session) mutable {
                const std::optional<boost::uuids::uuid> owner =
                    session ? std::optional<boost::uuids::uuid>(session->user().id()) : std::nullopt;
                if (owner != shown) {
                    // Stored before the call, so a nested notification for the same owner finds no
                    // difference and does not start a second reset.
                    shown = owner;
                    accountChanged();
                }
            });
    }
}

ProfileScreen::~ProfileScreen()
{
    // The watches go first: cancelling the preparation ends `isPreparing`, which would otherwise
    // emit a signal from an object being destroyed. The preparation is cancelled explicitly
    // because its operations hold a raw `this`, and `isStale` returns on cancellation before it
    // reads a member.
    accountWatch_.cancel();
    preparingWatch_.cancel();
    preparation_->cancel();
}

std::unique_ptr<ProfileScreen> ProfileScreen::make(const Architecture::DependencyContext& context, Inputs inputs,
                                                   QObject* parent)
{
    // Copied before `inputs` is moved below, so the model and the screen share one session store.
    std::shared_ptr<SessionStore> store = inputs.sessionStore;
    auto model = context.scope([&] { return std::make_shared<ProfileViewModel>(std::move(store)); });
    return std::make_unique<ProfileScreen>(std::move(model), std::move(inputs), parent);
}

Architecture::ViewLifecycleBinding ProfileScreen::makeLifecycleBinding()
{
    // The closures hold the model weakly, so a binding that outlives it does nothing and does not
    // prolong its life.
    std::weak_ptr<ProfileViewModel> weak = weakModel();
    const auto nothing = []() -> Task<void> { co_return; };
    return Architecture::ViewLifecycleBinding(
        nothing,
        [weak]() -> Task<void> {
            // The locked pointer sits in the coroutine frame and keeps the model alive until the
            // load has finished.
            if (auto model = weak.lock()) {
                co_await model->processActionInCurrentPipeline(ProfileAction::load(),
                                                               Architecture::TelemetryActionOrigin::submitted);
            }
        },
        nothing,
        [weak](std::shared_ptr<Architecture::ViewModelActionObserving> observer) {
            if (auto model = weak.lock()) {
                model->bindActionObserver(std::move(observer));
            }
        });
}

QString ProfileScreen::photoURL() const
{
    const ProfileViewModel* shown = model();
    if (!shown || !shown->user->has_value() || !baseURL_) {
        return {};
    }
    // The first star reads the observable, the second the optional that the check above found set.
    return addressText(ProfileViewModel::profileImageURL(**shown->user, *baseURL_));
}

bool ProfileScreen::isPreparing() const
{
    return *preparation_->isPreparing();
}

QUrl ProfileScreen::picturesFolder() const
{
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

// The text goes straight into the model's observable, from which the page's field reads it back,
// so the adapter has no second copy to keep in step. Without a model the edit is dropped. The
// three password edits work the same way.
void ProfileScreen::editDisplayName(const QString& text)
{
    if (ProfileViewModel* shown = model()) {
        shown->displayNameInput.set(text.toStdString());
    }
}

void ProfileScreen::editCurrentPassword(const QString& text)
{
    if (ProfileViewModel* shown = model()) {
        shown->currentPassword.set(text.toStdString());
    }
}

void ProfileScreen::editNewPassword(const QString& text)
{
    if (ProfileViewModel* shown = model()) {
        shown->newPassword.set(text.toStdString());
    }
}

void ProfileScreen::editConfirmPassword(const QString& text)
{
    if (ProfileViewModel* shown = model()) {
        shown->confirmPassword.set(text.toStdString());
    }
}

void ProfileScreen::openTasteProfile()
{
    if (openTasteProfile_ && !isRetired()) {
        openTasteProfile_();
    }
}

void ProfileScreen::setImageError(QString text)
{
    // Clearing an error that is already empty emits nothing, so callers may clear without checking
    // first.
    if (text != imageError_) {
        imageError_ = std::move(text);
        Q_EMIT imageErrorChanged();
    }
}

// Having no session store and being signed out both give an empty owner. Two empty owners compare
// equal, so being signed out throughout does not make a pick stale.
std::optional<boost::uuids::uuid> ProfileScreen::currentOwner() const
{
    if (!sessionStore_) {
        return std::nullopt;
    }
    const std::optional<UserSession>& session = *sessionStore_->session();
    return session ? std::optional<boost::uuids::uuid>(session->user().id()) : std::nullopt;
}

// `chooseFile` leaves the error text alone, so this call is what removes the message of an earlier
// pick.
void ProfileScreen::beginChoosingFile()
{
    setImageError({});
}

void ProfileScreen::fileChoiceFailed()
{
    setImageError(profileScreenText("Unable to read the selected image."));
}

void ProfileScreen::chooseFile(const QUrl& file)
{
    // Returns before `run`, so an empty choice does not cancel a preparation already under way.
    if (isRetired() || file.isEmpty()) {
        return;
    }
    // Read now and not inside the task, so a change of user while the file loads is noticed by
    // `isStale`.
    const std::optional<boost::uuids::uuid> owner = currentOwner();
    // Encoded, so a name with a space or a "#" reads back as the same file.
    std::string url = file.toString(QUrl::FullyEncoded).toStdString();
    preparation_->run([this, url = std::move(url), owner](boost::uuids::uuid requestID) {
        // The loader captures only the string, by value: it runs off the main thread and may still
        // be running when the screen is gone.
        return preparePayload([url] { return ProfileImageFile::loadPayload(url); }, owner, requestID);
    });
}

void ProfileScreen::takePhoto()
{
    setImageError({});
    const std::optional<boost::uuids::uuid> owner = currentOwner();
    // The picture may arrive after the screen is destroyed; the `QPointer` is then null and the
    // callback drops it.
    QPointer<ProfileScreen> guard(this);
    const bool started = camera_->begin([guard, owner](std::optional<VantrelNetwork::Data> picture) {
        // The guard is tested first because the next condition uses it. A capture that ends
        // without a picture returns quietly, with no error text.
        if (!guard || guard->currentOwner() != owner || !picture) {
            return;
        }
        const std::optional<boost::uuids::uuid> pickOwner = guard->currentOwner();
        ProfileScreen* screen = guard.data();
        guard->preparation_->run([screen, bytes = std::move(*picture), pickOwner](boost::uuids::uuid requestID) {
            return screen->preparePayload(
                [bytes] {
                    // A picture that gives no payload becomes an exception, so camera and file
                    // picks fail along the same path and `preparePayload` shows the same message
                    // for both.
                    std::optional<ProfileImagePayload> payload =
                        ProfileImageProcessor::makePayload(bytes.view(), std::string("camera.jpg"));
                    if (!payload) {
                        throw ProfileImageFileError(ProfileImageFileError::Kind::unsupportedImage);
                    }
                    return std::move(*payload);
                },
                pickOwner, requestID);
        });
    });
    if (!started) {
        setImageError(profileScreenText("Camera not available on this device."));
    }
}

// The request identifier catches a newer pick by the same user: after photo 1 and then photo 2,
// the first finds the second's identifier. The owner catches a session that changed hands.
bool ProfileScreen::isStale(const std::optional<boost::uuids::uuid>& owner, const boost::uuids::uuid& requestID) const
{
    // Cancellation first: a cancelled pick may belong to an adapter that is gone.
    return Architecture::isCurrentTaskCancelled() || !preparation_->isCurrent(requestID) || currentOwner() != owner;
}

Task<void> ProfileScreen::preparePayload(std::function<ProfileImagePayload()> load,
                                         std::optional<boost::uuids::uuid> owner, boost::uuids::uuid requestID)
{
    // Declared outside the `try` so that a failed load leaves it empty, which is the sign of
    // failure read below.
    std::optional<ProfileImagePayload> payload;
    try {
        // Off the main thread; a cancelled pick does not stop it, its result is dropped below.
        payload = co_await Architecture::spawnDetached(loadProfilePayload(std::move(load)),
                                                       &Architecture::globalExecutor(),
                                                       Architecture::TaskPriority::userInitiated)
                      .value();
    } catch (...) {
    }
    // Tested before the missing payload, so a cancelled or superseded pick does not show an error
    // over the newer one.
    if (isStale(owner, requestID)) {
        co_return;
    }
    if (!payload) {
        setImageError(profileScreenText("Unable to read the selected image."));
        co_return;
    }
    // The strong pointer keeps the model alive during the upload. Nothing follows that await, so
    // no member of the screen is read afterwards. Because the operation waits for the upload,
    // `isPreparing` stays true through it unless the pick is cancelled.
    std::shared_ptr<ProfileViewModel> target = weakModel().lock();
    if (!target) {
        co_return;
    }
    co_await target->submitActionAndWait(ProfileAction::uploadProfileImage(
        std::move(payload->data), std::move(payload->fileName), std::move(payload->mimeType)));
}

// Covers the places a pick can be: in preparation, in the page's file dialog or at the camera. The
// error text stays as it is.
void ProfileScreen::resetPhotoWork()
{
    preparation_->cancel();
    Q_EMIT photoWorkReset();
    camera_->cancel();
}

void ProfileScreen::pageLeft()
{
    resetPhotoWork();
    ProfileViewModel* shown = model();
    // An unset variable, or a value such as "true", differs from "1" and so invalidates the model.
    // The photo work above is reset in either case.
    if (shown && processEnvironment()(SnapshotAssetSupport::snapshotTestingVariable) != std::optional<std::string>("1")) {
        shown->invalidateContext();
    }
}

// Has no snapshot exception, unlike `pageLeft`: the model is invalidated for a new user in a
// snapshot run too.
void ProfileScreen::accountChanged()
{
    resetPhotoWork();
    if (ProfileViewModel* shown = model()) {
        shown->invalidateContext();
    }
}

} // namespace Vantrel::Desktop
