/*
 * Gives an item its dimmed text colour, worked out afresh at each read so that nothing cached can
 * go stale; one process-wide event filter turns a change of palette into a signal that makes
 * bindings read it again.
 */
#include "desktop/views/SecondaryStyle.h"

#include "desktop/views/UtilityScreenStyle.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QPalette>
#include <QtQuick/QQuickItem>

namespace Vantrel::Desktop {

SecondaryStyleValues::SecondaryStyleValues(QObject* target) : QObject(target), item_(qobject_cast<QQuickItem*>(target))
{
    connect(&ApplicationPaletteWatch::instance(), &ApplicationPaletteWatch::changed, this, &SecondaryStyleValues::colorChanged);
    if (item_) {
        connect(item_, &QQuickItem::enabledChanged, this, &SecondaryStyleValues::colorChanged);
    }
}

QColor SecondaryStyleValues::color() const
{
    // A target that is no QQuickItem, or an item already destroyed, leaves `item_` null and counts
    // as enabled.
    const bool enabled = !item_ || item_->isEnabled();
    return UtilityScreenStyle::secondaryText(enabled ? QPalette::Active : QPalette::Disabled);
}

ApplicationPaletteWatch& ApplicationPaletteWatch::instance()
{
    // Made once on the GUI thread and never destroyed, like the application's other
    // process-wide objects.
    static ApplicationPaletteWatch* const watch = new ApplicationPaletteWatch;
    return *watch;
}

ApplicationPaletteWatch::ApplicationPaletteWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
}

bool ApplicationPaletteWatch::eventFilter(QObject* watched, QEvent* event)
{
    // An application's filter also sees events sent to other objects; the palette event is
    // signalled, then passed on rather than consumed.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        Q_EMIT changed();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Vantrel::Desktop
