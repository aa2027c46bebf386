/*
 * Runs the library and settings windows over one shared application access object. Each window is
 * built from QML on its first opening and reused while it exists; both are held through QPointer,
 * so one destroyed elsewhere reads as absent and is made again next time. A change in the
 * application renews the snapshot the projected fields read, then reaches the library state, a
 * waiting link and the menu commands, in that order. Calls from QML go the other way, with
 * asynchronous work spawned on the main executor.
 */
#include "desktop/app/MacApplicationShell.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "desktop/app/LibraryWindowState.h"
#include "desktop/app/MacApplicationAccess.h"
#include "desktop/app/WindowCommands.h"
#include "desktop/runtime/IdleHeapRelease.h"
#include "desktop/views/ArtworkImages.h"
#include "desktop/window/SleepSignals.h"
#include "shell/window/MacWindowModel.h"

#include "network/support/Text.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickWindow>

#include <chrono>
#include <utility>

namespace Vantrel::Desktop {

namespace {

// The strings and the shared access are taken by value because the coroutine must own them across
// the wait. The shell is held weakly: if it is gone when the login ends, nothing is reported.
Architecture::Task<void> signInThenReport(std::shared_ptr<MacApplicationAccess> application,
                                          QPointer<MacApplicationShell> shell, std::string email, std::string password)
{
    co_await application->login(std::move(email), std::move(password));
    if (shell) {
        Q_EMIT shell->signInFinished(application->isAuthenticated());
    }
}

void bringForward(QQuickWindow& window)
{
    if (window.isVisible()) {
        window.raise();
    }
    window.show();
    window.requestActivate();
}

} // namespace

// The base copies `application` before the member initializer moves it, since bases are
// initialized first. The commands' callback copies `application_`, so that member has to stay
// declared ahead of `commands_`.
MacApplicationShell::MacApplicationShell(QQmlEngine& engine, std::shared_ptr<MacApplicationAccess> application,
                                         MacApplicationDelegate& delegate, QObject* parent)
    : QObject(parent), FieldSource(application), engine_(engine), application_(std::move(application)), delegate_(delegate),
      commands_(new WindowCommands(
          [application = application_] {
              return WindowCommands::ApplicationState{application->isAuthenticated(), application->isBusy()};
          },
          this)),
      heapRelease_(std::make_unique<IdleHeapRelease>(IdleHeapRelease::defaultQuiet))
{
    setSharedArtworkEvictionHandler(heapRelease_->evictionHandler());
    application_->refreshShown();
    observing_ = application_->observe([this] {
        // Renewed before anyone is told, so that whoever reads the projected fields in response
        // finds the new values.
        application_->refreshShown();
        if (libraryState_) {
            libraryState_->applicationChanged();
            if (!pendingURL_.isEmpty() && !application_->isRestoring()) {
                // The exchange empties the pending link before it is opened, so a further
                // notification raised by the opening finds nothing left to open.
                libraryState_->openIncomingURL(std::exchange(pendingURL_, QString()));
            }
        }
        commands_->update();
    });
}

MacApplicationShell::~MacApplicationShell()
{
    // Cleared before the members go, because the handler came from `heapRelease_`, which is
    // destroyed with them.
    setSharedArtworkEvictionHandler(nullptr);
    application_->setOnOpenLibraryWindow(nullptr);
    // Deleted in the body, while the members that the windows' QML reaches through `shell` still
    // exist. Deleting a null pointer does nothing, so a window never opened needs no check.
    delete libraryWindow_.data();
    delete settingsWindow_.data();
}

QQuickWindow* MacApplicationShell::makeWindow(const QString& file, const QVariantMap& properties)
{
    QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/") + file));
    if (!component.isReady()) { // creating from a component with errors crashes
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    QObject* object = component.createWithInitialProperties(properties);
    auto* window = qobject_cast<QQuickWindow*>(object);
    if (!window) {
        qWarning("%s", qPrintable(component.errorString()));
        delete object;
        return nullptr;
    }
    // The window has no parent, so explicit C++ ownership keeps the QML garbage collector from
    // claiming it; the destructor deletes it instead.
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    delegate_.watch(window);
    return window;
}

void MacApplicationShell::openLibraryWindow()
{
    if (!libraryWindow_) {
        // The state has no parent until the window exists, so the failure path below deletes it by
        // hand. Its navigation store is set before the QML receives it.
        auto* state = new LibraryWindowState(application_->makeWindowModel(), application_);
        state->keepNavigationIn(navigationDefaults_);
        QQuickWindow* window = makeWindow(QStringLiteral("LibraryWindow.qml"),
                                          {{QStringLiteral("shell"), QVariant::fromValue<QObject*>(this)},
                                           {QStringLiteral("state"), QVariant::fromValue<QObject*>(state)}});
        if (!window) {
            delete state;
            return;
        }
        // From here the window owns the state, and both end together.
        state->setParent(window);
        if (state->window()) {
            // The handler captures the window weakly, so a call after the window is gone does
            // nothing.
            state->window()->setFocusHandler([window = QPointer<QQuickWindow>(window)] {
                if (window) {
                    bringForward(*window);
                }
            });
        }
        libraryWindow_ = window;
        libraryState_ = state;
        commands_->addLibraryWindow(window, state);
    }
    bringForward(*libraryWindow_);
}

void MacApplicationShell::openSettingsWindow()
{
    if (!settingsWindow_) {
        settingsWindow_ = makeWindow(QStringLiteral("SettingsWindow.qml"), {{QStringLiteral("shell"), QVariant::fromValue<QObject*>(this)}});
        if (!settingsWindow_) {
            return;
        }
    }
    bringForward(*settingsWindow_);
}

void MacApplicationShell::openIncomingURL(const QString& url)
{
    openLibraryWindow();
    // Only one link can wait: when links A and B arrive in turn during the restore, B replaces A,
    // and the constructor's observer opens B alone.
    if (application_->isRestoring()) {
        pendingURL_ = url;
        return;
    }
    // Drops a link still waiting from earlier, so it cannot open later on top of this newer one.
    pendingURL_.clear();
    if (libraryState_) {
        libraryState_->openIncomingURL(url);
    }
}

void MacApplicationShell::observeWake(SleepSignals& source)
{
    connect(&source, &SleepSignals::prepareForSleep, this, [this](bool starting) {
        // `starting` is true as the machine goes to sleep and false once it is awake again, so
        // only the second signal acts.
        if (!starting && libraryState_) {
            libraryState_->systemWoke();
        }
    });
}

void MacApplicationShell::libraryRootShown()
{
    // The activity and the reopening action are handed over before the start is spawned, so the
    // model has both when it begins.
    application_->applicationActivityChanged(QGuiApplication::applicationState() == Qt::ApplicationActive,
                                             std::chrono::system_clock::now());
    application_->setOnOpenLibraryWindow([shell = QPointer<MacApplicationShell>(this)] {
        if (shell) {
            shell->openLibraryWindow();
        }
    });
    Architecture::spawn(application_->start(), &Architecture::mainExecutor());
    if (libraryState_) {
        libraryState_->rootShown();
    }
}

void MacApplicationShell::settingsShown()
{
    Architecture::spawn(application_->start(), &Architecture::mainExecutor());
}

void MacApplicationShell::settingsHidden()
{
    application_->cancelSettingsConnection();
    // Refreshed after the cancel, so the fields follow without waiting for a notification.
    application_->refreshShown();
}

bool MacApplicationShell::signInAllowed(bool busy, const QString& email, const QString& password) const
{
    const std::string address = email.toStdString();
    // An e-mail of two spaces trims to nothing and is refused, while a password of two spaces
    // passes.
    return !busy && !VantrelNetwork::Text::trimmingWhitespaceAndNewlines(address).empty() && !password.isEmpty();
}

void MacApplicationShell::signIn(const QString& email, const QString& password)
{
    Architecture::spawn(signInThenReport(application_, QPointer<MacApplicationShell>(this), email.toStdString(),
                                         password.toStdString()),
                        &Architecture::mainExecutor());
}

void MacApplicationShell::selectEnvironmentAt(int index)
{
    const std::vector<std::string>& ids = application_->shown()->environmentIDs;
    // With three ids, places 0 to 2 pass; -1, which Qt's selection controls use for no selection,
    // and 3 return here.
    if (index < 0 || static_cast<std::size_t>(index) >= ids.size()) {
        return;
    }
    const std::optional<EnvironmentOption> option = EnvironmentOption::fromRawValue(ids[static_cast<std::size_t>(index)]);
    if (option) {
        Architecture::spawn(application_->selectEnvironment(*option), &Architecture::mainExecutor());
    }
}

QString MacApplicationShell::lastCheckedText(const MacApplicationShown& shown)
{
    if (!shown.settingsCheckedAt) {
        return {};
    }
    // Finer clock ticks are cut to the whole milliseconds QDateTime takes; the text then keeps the
    // local time of day without its date.
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(shown.settingsCheckedAt->time_since_epoch()).count();
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(milliseconds).toLocalTime();
    return QLocale().toString(time.time(), QLocale::ShortFormat);
}

void MacApplicationShell::checkSettingsConnection()
{
    application_->checkSettingsConnection();
    application_->refreshShown();
}

} // namespace Vantrel::Desktop
