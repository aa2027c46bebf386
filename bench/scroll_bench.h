#pragma once

// Scrolling a page top to bottom in steps of 240 points with one frame rendered per step
// (offscreen, software renderer), for the scrolling benchmarks that compare a page with a bare
// view of the same texts and pictures in the same run. Artwork comes from local stand-ins (the
// snapshot asset folder, remote artwork forbidden), 40 coloured posters.
//
// Each step renders exactly one frame, in `grabWindow`: the window's own update request (a
// platform timer of a few milliseconds) is pushed out of the run, or a step slower than the
// timer would render a second time while the next step's events are processed, and the slower
// page would pay for more frames than the other. The `renders` counter shows it. The items a step
// lets go are deleted in the step, as the application's event loop would.

#include "desktop/app/QuickEngineSafety.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariantMap>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtQuick/QQuickWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace ScrollBench {

inline QTemporaryDir*& assetFolder()
{
    static QTemporaryDir* folder = nullptr;
    return folder;
}

/// Shows `folder`/`file` at 1200 × 800 with `assetFolder` and `properties` set, drawn once.
inline std::unique_ptr<QQuickView> showPage(const QString& folder, const char* file, QVariantMap properties = {})
{
    auto view = std::make_unique<QQuickView>();
    view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    properties.insert(QStringLiteral("assetFolder"), QUrl::fromLocalFile(assetFolder()->path()));
    view->setInitialProperties(properties);
    view->setSource(QUrl::fromLocalFile(folder + QStringLiteral("/") + QString::fromLatin1(file)));
    view->resize(1200, 800);
    view->show();
    view->grabWindow();
    return view;
}

/// The page's scroll view: the root itself (the bare view) or the page's `flickable`.
inline QQuickItem* scroller(QQuickView& view)
{
    QQuickItem* root = view.rootObject();
    QQuickItem* flickable = qvariant_cast<QQuickItem*>(root->property("flickable"));
    return flickable ? flickable : root;
}

inline void scrollToTheEnd(benchmark::State& state, const QString& folder, const char* file,
                           const QVariantMap& properties = {})
{
    std::unique_ptr<QQuickView> view = showPage(folder, file, properties);
    QQuickItem* scroll = scroller(*view);
    std::int64_t frames = 0;
    std::int64_t renders = 0;
    QObject::connect(view.get(), &QQuickWindow::afterRendering, view.get(), [&renders] { ++renders; }, Qt::DirectConnection);
    for (auto _ : state) {
        double y = scroll->property("contentY").toDouble() + 240;
        if (y > scroll->property("contentHeight").toDouble() - scroll->height()) {
            y = 0;
        }
        scroll->setProperty("contentY", y);
        QCoreApplication::processEvents();
        // What the event loop does after each turn: the items a view let go are deleted (and
        // the pictures only they held are released), not kept to the end of the run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(view->grabWindow());
        ++frames;
    }
    // How many screens long the page is: a page that listed too few rows shows it here.
    state.counters["screens"] = scroll->property("contentHeight").toDouble() / scroll->height();
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["renders"] = static_cast<double>(renders);
}

/// Sets the process up (before the application exists) and, once it does, fills `folder` with
/// the 40 posters and makes it the snapshot asset folder.
inline void prepareProcess()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "3600000"); // an hour: no frame but the step's own
    qputenv("ARCHITECTURE_SNAPSHOT_TESTING", "true"); // no remote artwork; the pages stay lazy
    Vantrel::Desktop::selectApplicationControlsStyle();
}
inline void fillAssets(QTemporaryDir& folder)
{
    assetFolder() = &folder;
    qputenv("VANTREL2_SNAPSHOT_ASSET_ROOT", folder.path().toUtf8());
    for (int index = 0; index < 40; ++index) {
        QImage poster(500, 750, QImage::Format_RGB32);
        poster.fill(QColor::fromHsv((index * 37) % 360, 140, 150));
        poster.save(QDir(folder.path()).filePath(QStringLiteral("p%1.jpg").arg(index)), "JPEG");
    }
}

} // namespace ScrollBench
