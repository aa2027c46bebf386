#include "desktop/views/UtilityScreenStyle.h"

#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

namespace Vantrel::Desktop {

UtilityScreenStyle::UtilityScreenStyle(QObject* parent) : QObject(parent)
{
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->installEventFilter(this);
    }
}

QVariantList UtilityScreenStyle::primaryButtonGradient()
{
    return {accentBlue(), accentBlueDark()};
}

QColor UtilityScreenStyle::pageBackground()
{
    return QGuiApplication::palette().color(QPalette::Window);
}

QColor UtilityScreenStyle::authBackground()
{
    return QGuiApplication::palette().color(QPalette::Window);
}

QColor UtilityScreenStyle::cardBackground()
{
    return QGuiApplication::palette().color(QPalette::Base);
}

QColor UtilityScreenStyle::borderColor()
{
    QColor color = QGuiApplication::palette().color(QPalette::Mid);
    color.setAlphaF(static_cast<float>(borderOpacity));
    return color;
}

bool UtilityScreenStyle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        Q_EMIT paletteChanged();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Vantrel::Desktop
