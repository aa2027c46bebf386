#pragma once

// The test-only QML hosts that several Qt Quick tests load (qml/ of this folder's module).

#include <QtCore/QUrl>

namespace TestHosts {

inline const QUrl stackHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/StackHost.qml"));
inline const QUrl sheetHost(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/SheetHost.qml"));
inline const QUrl samplePage(QStringLiteral("qrc:/qt/qml/Vantrel/DesktopTests/qml/SamplePage.qml"));

} // namespace TestHosts
