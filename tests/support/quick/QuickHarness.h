#pragma once

// Offscreen Qt Quick test harness: a pinned environment (fonts included), one window per test,
// items found by objectName, input, bounded waits that pump events, and PNG grabs kept in the
// build tree. Its engine has the artwork image provider, over no network (tests that serve
// pictures replace it).

#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>
#include <QtCore/Qt>

#include <chrono>
#include <functional>
#include <memory>

class QObject;
class QQmlEngine;
class QQuickItem;
class QQuickView;
class QQuickWindow;

namespace QuickTest {

/// Set by prepareEnvironment(), so a process that finds it (not empty) was started by a test of
/// a pinned process: it keeps the language and locale variables that test gave it.
inline constexpr const char* pinnedEnvironmentMarker = "VANTREL_TEST_ENVIRONMENT_PINNED";

/// Pins platform, style, scale, font DPI, time zone, locale (LANG alone: the session's LANGUAGE
/// and LC_* go) and the fonts (`pinFonts()`). Call before the QGuiApplication exists and before
/// any child process starts: children inherit what it sets.
void prepareEnvironment();
/// Pins the application font (DejaVu Sans). Call once the QGuiApplication exists.
void prepareApplication();

/// Runs posted events (deferred deletions included) until none is left.
void pumpEvents();

/// Pumps events until `condition` holds or `timeout` passes; returns `condition()`.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5));

/// The object named `objectName` in `window`: its items (popup overlays included), then
/// `findChild`. Null when none.
QObject* find(QQuickWindow& window, const QString& objectName);
/// The item named `objectName` in the tree of `item` (the item itself included), or null.
QQuickItem* findInside(QQuickItem* item, const QString& objectName);
/// Saves `window` to `<build>/artifacts/screens/<name>.png`; the path, or empty on failure.
QString grab(QQuickWindow& window, const QString& name);

class QuickHarness {
public:
    QuickHarness();
    ~QuickHarness();
    QuickHarness(const QuickHarness&) = delete;
    QuickHarness& operator=(const QuickHarness&) = delete;

    QQmlEngine& engine();
    QQuickView& view();

    /// Shows `url` (e.g. "qrc:/qt/qml/Vantrel/Desktop/…qml") with `properties` set before its
    /// bindings run, active and polished. Null, with the QML errors as a test failure, when
    /// it does not load.
    QQuickItem* load(const QUrl& url, const QVariantMap& properties = {});

    /// The object named `objectName`: a walk of the window's items (list and grid delegates,
    /// popup content), then `findChild` for objects that are not items. Null when none.
    QObject* find(const QString& objectName) const;
    QQuickItem* findItem(const QString& objectName) const;
    /// Whether the item named `objectName` exists, is visible and takes up height on the page.
    bool isShown(const QString& objectName) const;

    /// Clicks the centre of `item`.
    void click(QQuickItem* item);
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// Types `text` into the focused item, one key event per character.
    void type(const QString& text);

    /// Saves the window to `<build>/artifacts/screens/<name>.png` and returns the path (empty
    /// when the grab failed).
    QString grab(const QString& name);

private:
    std::unique_ptr<QQuickView> view_;
};

} // namespace QuickTest
