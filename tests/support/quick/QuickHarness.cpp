/*
 * Sets up a reproducible Qt Quick process and drives one QML page in it as a user would. The calls
 * have an order: the environment is prepared before QGuiApplication is constructed, the
 * application's style and font after it, and only then is a harness made. A harness owns a view;
 * loading shows the page and waits for its window, after which items are found by object name,
 * clicked, typed into and grabbed as images. Input methods end by pumping events, so a test sees
 * the effects of posted work when they return.
 */
#include "support/quick/QuickHarness.h"

#include "support/quick/EventWait.h"
#include "support/quick/PinnedFonts.h"

#include "client/artwork/ArtworkImagePipeline.h"
#include "desktop/app/QuickEngineSafety.h"
#include "desktop/imaging/QtArtworkImageCodec.h"
#include "desktop/views/ArtworkImageProvider.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtCore/QDir>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace QuickTest {

namespace {

/// Removes the session's language and locale category variables, which would override LANG.
/// Not in a process a test started: the language its test gave it is the point of that run.
void unsetSessionLocale()
{
    // The marker is inherited by child processes. A child started with LC_ALL keeps it, though
    // prepareEnvironment overwrites LANG in either case.
    if (const char* pinned = std::getenv(pinnedEnvironmentMarker); pinned && *pinned) {
        return;
    }
    // Names are collected first and removed afterwards, because unsetenv moves the entries of the
    // array this loop walks.
    std::vector<std::string> names{"LANGUAGE"};
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable(*entry);
        if (variable.starts_with("LC_")) {
            // "LC_ALL=de_DE.UTF-8" gives "LC_ALL".
            names.emplace_back(variable.substr(0, variable.find('=')));
        }
    }
    for (const std::string& name : names) {
        ::unsetenv(name.c_str());
    }
    ::setenv(pinnedEnvironmentMarker, "1", 1);
}

} // namespace

// Overwrites what the session set. At scale 1 without high-DPI scaling, one QML unit is one pixel
// of a grabbed image.
void prepareEnvironment()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_QUICK_CONTROLS_STYLE", Vantrel::Desktop::applicationControlsStyle, 1);
    ::setenv("QT_SCALE_FACTOR", "1", 1);
    ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    ::setenv("QT_FONT_DPI", "96", 1);
    ::setenv("TZ", "UTC", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    unsetSessionLocale();
    ::tzset();
    pinFonts();
}

void prepareApplication()
{
    Vantrel::Desktop::selectApplicationControlsStyle();
    // One of the families pinFonts offers. Its size is in pixels, so it does not depend on the
    // DPI.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QGuiApplication::setFont(font);
}

void pumpEvents()
{
    // Bounded: a page that keeps posting events (an animation) cannot hold the test here.
    QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
    for (int round = 0; round < 100; ++round) {
        // Destroys objects passed to deleteLater(), which processEvents alone would leave pending
        // here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // False means that nothing was handled, so the queue has settled. The call does not sleep:
        // a timer that is not yet due is not waited for.
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) {
            return;
        }
    }
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    // Deferred deletions run after each pass, so a condition may wait for an object to be
    // destroyed. If the condition holds at once, no events run.
    return waitOnEvents(condition, timeout, [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); });
}

namespace {

/// An artwork pipeline without a session or a disk cache: every remote picture fails at once, as
/// when offline. One for the process, never destroyed (responses may outlive a harness).
std::shared_ptr<Vantrel::ArtworkImagePipeline> offlineArtworkPipeline()
{
    // Initialised once and shared by every harness. The pointer on the heap keeps its reference
    // through static destruction.
    static auto* pipeline = new std::shared_ptr<Vantrel::ArtworkImagePipeline>([] {
        Vantrel::ArtworkImagePipeline::Settings settings;
        settings.codec = std::make_shared<Vantrel::QtArtworkImageCodec>();
        return Vantrel::ArtworkImagePipeline::make(std::move(settings));
    }());
    return *pipeline;
}

} // namespace

QuickHarness::QuickHarness() : view_(std::make_unique<QQuickView>())
{
    view_->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    Vantrel::Desktop::refuseNetworkAccess(*view_->engine());
    // Every engine of the application has the artwork provider; a test that serves pictures
    // puts its own in this one's place.
    view_->engine()->addImageProvider(QString::fromLatin1(Vantrel::Desktop::ArtworkImageProvider::providerName),
                                      new Vantrel::Desktop::ArtworkImageProvider(offlineArtworkPipeline()));
    // The root item takes the view's size, so a page is laid out at 480 by 640 whatever size it
    // asks for.
    view_->setResizeMode(QQuickView::SizeRootObjectToView);
    view_->resize(480, 640);
}

QuickHarness::~QuickHarness()
{
    // The view goes first, so that the events its destruction posts are handled here and not
    // during the next test.
    view_.reset();
    pumpEvents();
}

QQmlEngine& QuickHarness::engine() { return *view_->engine(); }
QQuickView& QuickHarness::view() { return *view_; }

QQuickItem* QuickHarness::load(const QUrl& url, const QVariantMap& properties)
{
    // Must come before setSource, which creates the root object with these values; required
    // properties would otherwise be unset.
    view_->setInitialProperties(properties);
    view_->setSource(url);
    // A failed load is reported with the engine's errors and returns null, without ending the
    // test, so callers check the result.
    if (view_->status() != QQuickView::Ready) {
        QStringList messages;
        for (const QQmlError& error : view_->errors()) {
            messages << error.toString();
        }
        ADD_FAILURE() << "QML did not load: " << url.toString().toStdString() << "\n" << messages.join('\n').toStdString();
        return nullptr;
    }
    view_->show();
    view_->requestActivate();
    // A window that is not exposed or not active adds a failure, but the root item is still
    // returned.
    if (!QTest::qWaitForWindowExposed(view_.get())) {
        ADD_FAILURE() << "the window was never exposed";
    }
    // Items get active focus, and with it key presses, only in an active window.
    if (!QTest::qWaitForWindowActive(view_.get())) {
        ADD_FAILURE() << "the window never became active";
    }
    pumpEvents();
    return view_->rootObject();
}

// Searches depth first through the visual children, hidden ones included. The item itself is
// tested first, and of several equal names the first one reached wins.
QQuickItem* findInside(QQuickItem* item, const QString& objectName)
{
    if (!item) {
        return nullptr;
    }
    if (item->objectName() == objectName) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findInside(child, objectName)) {
            return found;
        }
    }
    return nullptr;
}

QObject* find(QQuickWindow& window, const QString& objectName)
{
    // From the window's root item, above the content item, so popup overlays are included.
    QQuickItem* top = window.contentItem();
    while (top && top->parentItem()) {
        top = top->parentItem();
    }
    if (QQuickItem* found = findInside(top, objectName)) {
        return found;
    }
    // Reaches objects that are not items, through QObject ownership instead of the visual tree.
    return window.findChild<QObject*>(objectName);
}

QObject* QuickHarness::find(const QString& objectName) const
{
    if (QObject* found = QuickTest::find(*view_, objectName)) {
        return found;
    }
    // Null until a page has loaded.
    QObject* root = view_->rootObject();
    return root ? root->findChild<QObject*>(objectName) : nullptr;
}

QQuickItem* QuickHarness::findItem(const QString& objectName) const { return qobject_cast<QQuickItem*>(find(objectName)); }

bool QuickHarness::isShown(const QString& objectName) const
{
    const QQuickItem* found = findItem(objectName);
    // isVisible is already false when an ancestor is hidden. The height test rules out collapsed
    // items, but one scrolled out of view still counts as shown.
    return found && found->isVisible() && found->height() > 0;
}

void QuickHarness::click(QQuickItem* item)
{
    // Leaves only this method; the calling test goes on.
    ASSERT_NE(item, nullptr);
    // The click goes to a point, so an item lying on top receives it. An unscaled 100 by 40 item
    // at (20, 300) is clicked at (70, 320).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(view_.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    pumpEvents();
}

void QuickHarness::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(view_.get(), key, modifiers);
    pumpEvents();
}

void QuickHarness::type(const QString& text)
{
    for (const QChar character : text) {
        // Takes Latin-1 text: toLatin1 gives 0 for a character outside it.
        QTest::keyClick(view_.get(), character.toLatin1());
    }
    pumpEvents();
}

// Returns the written file's path, or an empty string when the grab or the save failed. A second
// grab under the same name replaces the first.
QString grab(QQuickWindow& window, const QString& name)
{
    const QImage image = window.grabWindow();
    const QString folder = QStringLiteral(VANTREL_QUICK_ARTIFACTS);
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return !image.isNull() && image.save(path) ? path : QString();
}

QString QuickHarness::grab(const QString& name)
{
    return QuickTest::grab(*view_, name);
}

} // namespace QuickTest
