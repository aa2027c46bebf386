#include "desktop/views/UtilityScreenStyle.h"

#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

#include <cstddef>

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
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return isDark(window) ? window : pageGrey();
}

QColor UtilityScreenStyle::authBackground()
{
    return pageBackground();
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

QColor UtilityScreenStyle::secondaryText(QPalette::ColorGroup group)
{
    const QPalette palette = QGuiApplication::palette();
    const QColor text = palette.color(group, QPalette::WindowText);
    const QColor window = palette.color(group, QPalette::Window);
    // In whole steps of 255, as texts keep their colours, so that a text and a symbol of the
    // style hold the same value.
    const auto mixed = [](int a, int b) { return qRound(secondaryTextWeight * a + (1 - secondaryTextWeight) * b); };
    return QColor(mixed(text.red(), window.red()), mixed(text.green(), window.green()), mixed(text.blue(), window.blue()));
}

bool UtilityScreenStyle::isDarkScheme()
{
    return isDark(QGuiApplication::palette().color(QPalette::Window));
}

QColor UtilityScreenStyle::linkColor()
{
    return isDarkScheme() ? systemColor(QStringLiteral("blue"), true) : accentBlue();
}

QColor UtilityScreenStyle::systemColor(const QString& name)
{
    return systemColor(name, isDarkScheme());
}

namespace {

/// One colour name's shade in the light and the dark appearance.
struct Shades {
    const char* name;
    QRgb light;
    QRgb dark;
};

/// The shade of `name` in `table` for the appearance; the palette's text colour for a name the
/// table does not have.
template <std::size_t Count>
QColor shadeOf(const Shades (&table)[Count], const QString& name, bool dark)
{
    for (const Shades& shades : table) {
        if (name == QLatin1String(shades.name)) {
            return QColor::fromRgb(dark ? shades.dark : shades.light);
        }
    }
    return QGuiApplication::palette().color(QPalette::WindowText);
}

} // namespace

QColor UtilityScreenStyle::systemColor(const QString& name, bool dark)
{
    static constexpr Shades table[] = {
        {"blue", qRgb(0, 122, 255), qRgb(10, 132, 255)},
        {"green", qRgb(52, 199, 89), qRgb(48, 209, 88)},
        {"red", qRgb(255, 59, 48), qRgb(255, 69, 58)},
        {"orange", qRgb(255, 149, 0), qRgb(255, 159, 10)},
        {"gray", qRgb(142, 142, 147), qRgb(152, 152, 157)},
        {"yellow", qRgb(255, 204, 0), qRgb(255, 214, 10)},
        {"purple", qRgb(175, 82, 222), qRgb(191, 90, 242)},
    };
    return shadeOf(table, name, dark);
}

QColor UtilityScreenStyle::statusTextColor(const QString& name, bool dark)
{
    // At least 4.5:1 on white and on light greys down to F5F5F5, and on dark greys from black up
    // to 3C3C3C.
    static constexpr Shades table[] = {
        {"blue", qRgb(0x00, 0x40, 0xDD), qRgb(0x64, 0xB0, 0xFF)},
        {"green", qRgb(0x1F, 0x7F, 0x37), qRgb(0x30, 0xDB, 0x5B)},
        {"red", qRgb(0xD7, 0x00, 0x15), qRgb(0xFF, 0x8A, 0x84)},
        {"orange", qRgb(0xB8, 0x4E, 0x00), qRgb(0xFF, 0xB3, 0x40)},
        {"gray", qRgb(0x6C, 0x6C, 0x70), qRgb(0xAE, 0xAE, 0xB2)},
        {"yellow", qRgb(0x8A, 0x65, 0x00), qRgb(0xFF, 0xD4, 0x26)},
        {"purple", qRgb(0x89, 0x44, 0xAB), qRgb(0xDA, 0x8F, 0xFF)},
    };
    return shadeOf(table, name, dark);
}

bool UtilityScreenStyle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
        Q_EMIT paletteChanged();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Vantrel::Desktop
