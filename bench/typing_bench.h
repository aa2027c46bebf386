#pragma once

// What the typing benchmarks share: a page shown in an offscreen view, keys sent to it one by
// one, and the main thread's CPU time per keystroke of a burst, with or without the frame's
// scene graph.

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickView>

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>

namespace BenchSupport {

inline double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// `source` with `properties` in a shown 1200 by 900 view, drawn once.
inline std::unique_ptr<QQuickView> showTypingView(const QUrl& source, const QVariantMap& properties)
{
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setInitialProperties(properties);
    view->setSource(source);
    view->resize(1200, 900);
    view->show();
    view->requestActivate();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(view->grabWindow());
    return view;
}

/// Presses and releases the key of a lower-case letter or a blank.
inline void typeKey(QQuickView& view, char character)
{
    const QString text(QChar::fromLatin1(character));
    const int key = character == ' ' ? Qt::Key_Space : Qt::Key_A + (character - 'a');
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&view, &press);
    QCoreApplication::sendEvent(&view, &release);
}

/// Runs the event loop until nothing is left: the posted events (the main executor's jobs
/// among them), the frame they asked for, and the deletions they left for the event loop
/// (which `processEvents` outside a running loop does not make).
inline void settleEvents()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

/// What a burst is timed for.
enum class Share {
    /// Everything the main thread does here, the frame's scene graph included.
    all,
    /// Without the frame's scene graph sync and rendering: with the threaded render loop of a
    /// desktop with OpenGL they run on the render thread (the main thread waits on the sync).
    withoutSceneGraph,
};

/// Types `typed` key by key, `settleKey` after each; the main thread's CPU time per keystroke.
inline double typeBurst(QQuickView& view, const std::string& typed, Share share,
                        const std::function<void(char)>& settleKey)
{
    double sceneGraph = 0;
    double syncStart = 0;
    QObject context;
    if (share == Share::withoutSceneGraph) {
        QObject::connect(&view, &QQuickWindow::beforeSynchronizing, &context, [&] { syncStart = threadSeconds(); },
                         Qt::DirectConnection);
        QObject::connect(&view, &QQuickWindow::afterRendering, &context, [&] { sceneGraph += threadSeconds() - syncStart; },
                         Qt::DirectConnection);
    }
    double spent = 0;
    for (const char character : typed) {
        const double start = threadSeconds();
        typeKey(view, character);
        settleKey(character);
        spent += threadSeconds() - start;
    }
    return (spent - sceneGraph) / static_cast<double>(typed.size());
}

} // namespace BenchSupport
