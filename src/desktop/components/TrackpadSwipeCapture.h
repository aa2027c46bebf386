#pragma once

#include "desktop/components/MacTrackpadSwipe.h"

#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

class QWheelEvent;

namespace Vantrel::Desktop {

/// Turns horizontal swipes and wheel bursts over its area into one `horizontalScroll` step per
/// gesture (-1 towards the content's start, +1 towards its end). It watches the wheel events of
/// its own window and never takes them: whatever lies underneath scrolls as usual. Events while
/// it is hidden or outside its area count for nothing.
class TrackpadSwipeCapture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TrackpadSwipeCapture(QQuickItem* parent = nullptr);
    ~TrackpadSwipeCapture() override;

    Q_SIGNAL void horizontalScroll(int direction);

    /// One wheel event as the window delivers it; whether it produced a step.
    bool handle(const QWheelEvent& event);

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QQuickWindow* window);

    QPointer<QQuickWindow> watched_;
    MacTrackpadSwipe gesture_;
};

} // namespace Vantrel::Desktop
