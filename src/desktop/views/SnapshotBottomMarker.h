#pragma once

#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

namespace Vantrel::Desktop {

/// Marks the bottom of a page for snapshot captures: draws nothing, is found by its
/// `identifier` (its objectName), is at least 1 high (a smaller or non-finite height becomes
/// 1) and as wide as its layout proposes, or 1.
class SnapshotBottomMarker : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(SnapshotCaptureBottomMarker)
    Q_PROPERTY(QString identifier READ objectName WRITE setIdentifier NOTIFY identifierChanged FINAL)
    Q_PROPERTY(double markerHeight READ markerHeight WRITE setMarkerHeight NOTIFY markerHeightChanged FINAL)

public:
    explicit SnapshotBottomMarker(QQuickItem* parent = nullptr);

    double markerHeight() const noexcept { return implicitHeight(); }
    void setMarkerHeight(double height);
    Q_SIGNAL void markerHeightChanged();
    void setIdentifier(const QString& identifier);
    Q_SIGNAL void identifierChanged();
};

} // namespace Vantrel::Desktop
