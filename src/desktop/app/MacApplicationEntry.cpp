#include "desktop/app/MacApplicationEntry.h"

#include "desktop/app/ApplicationIdentity.h"
#include "desktop/app/MacApplicationDelegate.h"
#include "desktop/app/MacApplicationModelAccess.h"
#include "desktop/app/MacApplicationShell.h"
#include "desktop/app/QuickEngineSafety.h"
#include "desktop/playback/MacPlaybackWindowController.h"
#include "desktop/playback/MpvVideoItem.h"
#include "shell/model/MacApplicationCollaborators.h"
#include "shell/model/MacPlaybackPresentation.h"
#include "desktop/runtime/QtMainExecutor.h"
#include "desktop/views/ArtworkImageProvider.h"
#include "desktop/views/ArtworkImages.h"
#include "desktop/window/IncomingLinks.h"
#include "desktop/window/SleepSignals.h"
#include "platform/FileUserDefaults.h"
#include "platform/system/HeapRelease.h"
#include "shell/composition/ApplicationProcess.h"
#include "shell/launch/MacApplicationLaunchMode.h"
#include "shell/model/MacApplicationModel.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtQml/QQmlEngine>

#include <cstdlib>
#include <memory>
#include <optional>

namespace Vantrel::Desktop {

namespace {

/// The one application model of the process for `mode`: live → the live model with no
/// configuration (the environment choice the client preferences saved decides the server);
/// test host → the test host's model on testing services.
std::shared_ptr<MacApplicationModel> makeApplicationModel(MacApplicationLaunchMode::Value mode,
                                                          std::shared_ptr<MacPlaybackPresentation> playback)
{
    return mode == MacApplicationLaunchMode::live
               ? MacApplicationModel::live(std::nullopt, MacApplicationCollaborators::standard(std::move(playback)))
               : MacApplicationModel::testing();
}

/// The application's icon at the sizes the launcher installs, from the program's resources
/// (`src/desktop/entry/icons`): raster pictures, so no image plugin is needed to show it.
QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/vantrel-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace

int runWindowedApplication(int argc, char** argv)
{
    // Every pool, transfer and decoding thread would otherwise get an arena of its own, and
    // after browsing each keeps megabytes of freed pictures and buffers resident between the
    // blocks still in use, which the idle heap release cannot give back.
    limitHeapArenas(applicationHeapArenaCount);
    installApplicationProcessServices();
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Vantrel"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vantrel"));
    // The windows name the installed launcher, so the desktop shows its icon and name for them.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(applicationID));
    QGuiApplication::setWindowIcon(applicationIcon());
    MpvVideoItem::prepareApplication();
    selectApplicationControlsStyle();
    // Never destroyed: a task still running on the pool when the event loop ends may hop back
    // to the main executor after this function has returned; the executor, ended by then,
    // refuses its job.
    QtMainExecutor& executor = *new QtMainExecutor;
    Architecture::ScopedMainExecutor installed(executor);

    // A link this start was opened with goes to the user's running application, if there is
    // one, and this start ends; otherwise this start takes the links of later ones.
    const MacApplicationLaunchMode::Environment environment = MacApplicationLaunchMode::processEnvironment();
    const bool qualificationRequested = false;
    const MacApplicationLaunchMode::Value mode = MacApplicationLaunchMode::resolve(environment, qualificationRequested);
    QString launchURL;
    for (const QString& argument : QCoreApplication::arguments().mid(1)) {
        if (!argument.startsWith(QLatin1Char('-'))) {
            launchURL = argument;
            break;
        }
    }
    IncomingLinks links;
    if (mode == MacApplicationLaunchMode::live) {
        if (const std::optional<QString> path = IncomingLinks::socketPath()) {
            if (!launchURL.isEmpty() && IncomingLinks::handOver(*path, launchURL.toUtf8())) {
                return 0;
            }
            links.listen(*path);
        }
    }

    // In the order the application's initializer takes: the delegate without a model, the
    // environment, the self-test flag (its branch never reaches here), the mode, the model,
    // the model handed to the delegate.
    MacApplicationDelegate delegate;
    // Titles play in windows the desktop makes once its engine exists.
    const auto playback = std::make_shared<MacPlaybackPresentation>();
    auto model = std::make_shared<MacApplicationModelAccess>(makeApplicationModel(mode, playback));
    delegate.setApplication(model);
    delegate.install(application);
    delegate.handleTerminationSignals();

    int status = 0;
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        refuseNetworkAccess(engine);
        // The engine owns the provider; the pipeline outlives both.
        engine.addImageProvider(QString::fromLatin1(ArtworkImageProvider::providerName),
                                new ArtworkImageProvider(sharedArtworkImagePipeline()));
        MacApplicationShell shell(engine, model, delegate);
        // Goes before the engine, taking the playback windows with it.
        MacPlaybackWindows playbackWindows(engine, delegate, playback);
        if (mode == MacApplicationLaunchMode::live) {
            // The standard suite lives as long as the process; the pointer only shares it. The
            // test host keeps its windows' navigation in memory.
            shell.keepWindowNavigationIn(std::shared_ptr<UserDefaults>(std::shared_ptr<UserDefaults>(), &FileUserDefaults::standard()));
        }
        const std::unique_ptr<SleepSignals> sleep = SleepSignals::systemBus();
        if (sleep) {
            shell.observeWake(*sleep);
            QObject::connect(sleep.get(), &SleepSignals::prepareForSleep, &SleepSignals::shared(),
                             &SleepSignals::prepareForSleep);
        }
        QObject::connect(&links, &IncomingLinks::received, &shell, &MacApplicationShell::openIncomingURL);
        shell.openLibraryWindow();
        if (!shell.libraryWindow()) {
            return 1;
        }
        if (!launchURL.isEmpty()) {
            shell.openIncomingURL(launchURL);
        }
        status = QGuiApplication::exec();
    }
    executor.end();
    return status;
}

} // namespace Vantrel::Desktop
