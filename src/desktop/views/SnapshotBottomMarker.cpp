/*
 * Keeps the identifier in objectName and the height in implicitHeight, without fields of its own,
 * and signals only real changes.
 */
#include "desktop/views/SnapshotBottomMarker.h"

#include "architecture/presentation/SnapshotCaptureBottomMarker.h"

namespace Vantrel::Desktop {

SnapshotBottomMarker::SnapshotBottomMarker(QQuickItem* parent) : QQuickItem(parent)
{
    setImplicitWidth(1);
    setImplicitHeight(1);
}

void SnapshotBottomMarker::setIdentifier(const QString& identifier)
{
    if (identifier == objectName()) {
        return;
    }
    setObjectName(identifier);
    Q_EMIT identifierChanged();
}

void SnapshotBottomMarker::setMarkerHeight(double height)
{
    // The fitted height is compared, not the given one: 0 fits to 1, so on a new marker it signals
    // nothing.
    const double fitted = Architecture::SnapshotCaptureBottomMarker(objectName().toStdString(), height).height();
    if (fitted == implicitHeight()) {
        return;
    }
    setImplicitHeight(fitted);
    Q_EMIT markerHeightChanged();
}

} // namespace Vantrel::Desktop
