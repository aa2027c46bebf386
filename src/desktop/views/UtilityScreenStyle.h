#pragma once

#include <QtCore/QObject>
#include <QtCore/QVariantList>
#include <QtGui/QColor>
#include <QtGui/QPalette>
#include <QtQml/qqmlregistration.h>

namespace Vantrel::Desktop {

/// The palette of the utility screens (sign-in, settings, profile and the pages that share
/// their look), a QML singleton: two fixed accent blues; the page and sign-in backgrounds, the
/// light grey `pageGrey` the cards stand on (in a dark palette its window colour); the card
/// and border colours taken from the application palette (base, and mid at 14 % opacity); and
/// the secondary style's colour (`secondaryText`, read by the views through `SecondaryStyle`).
/// They follow a change of the palette (light or dark).
class UtilityScreenStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor accentBlue READ accentBlue CONSTANT FINAL)
    Q_PROPERTY(QColor accentBlueDark READ accentBlueDark CONSTANT FINAL)
    /// The accent blue, then the dark accent blue: the primary buttons' gradient, drawn from the
    /// top leading corner to the bottom trailing one.
    Q_PROPERTY(QVariantList primaryButtonGradient READ primaryButtonGradient CONSTANT FINAL)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY paletteChanged FINAL)
    Q_PROPERTY(QColor authBackground READ authBackground NOTIFY paletteChanged FINAL)
    Q_PROPERTY(QColor cardBackground READ cardBackground NOTIFY paletteChanged FINAL)
    Q_PROPERTY(QColor borderColor READ borderColor NOTIFY paletteChanged FINAL)
    /// The palette is dark: its window colour's lightness is below one half.
    Q_PROPERTY(bool isDarkScheme READ isDarkScheme NOTIFY paletteChanged FINAL)
    /// Title links: the system blue in a dark palette, the accent blue in a light one.
    Q_PROPERTY(QColor linkColor READ linkColor NOTIFY paletteChanged FINAL)

public:
    /// sRGB 25, 61, 143 (193D8F) and 14, 48, 117 (0E3075).
    static QColor accentBlue() { return QColor(0x19, 0x3D, 0x8F); }
    static QColor accentBlueDark() { return QColor(0x0E, 0x30, 0x75); }
    /// sRGB EFEFEF: the pages' background in a light palette. The palette's own window colour is
    /// the white of the cards and controls, so the pages name their grey.
    static QColor pageGrey() { return QColor(0xEF, 0xEF, 0xEF); }
    /// The secondary style's colour in `group` (QML reads it as `SecondaryStyle.color`): the
    /// group's window text mixed with its window colour, `secondaryTextWeight` of the text.
    /// Opaque, so it reads the same wherever it stands: on the light palette #58595B, 7.0:1 on
    /// white, 6.2:1 on the page grey and 4.8:1 on the darkest tint a secondary text stands on (a
    /// pressed console section card, the accent blue at 14 % over the page grey).
    static QColor secondaryText(QPalette::ColorGroup group = QPalette::Active);
    static constexpr double secondaryTextWeight = 0.77;
    static constexpr double borderOpacity = 0.14;

    explicit UtilityScreenStyle(QObject* parent = nullptr);

    static QVariantList primaryButtonGradient();
    static QColor pageBackground();
    static QColor authBackground();
    static QColor cardBackground();
    static QColor borderColor();
    static bool isDarkScheme();
    static bool isDark(const QColor& window) { return window.lightnessF() < 0.5; }
    static QColor linkColor();
    /// The system colours of status texts, one table for both schemes: "blue", "green", "red",
    /// "orange" and "purple" (the brighter shade in a dark palette); any other name is the text colour.
    Q_INVOKABLE static QColor systemColor(const QString& name);
    static QColor systemColor(const QString& name, bool dark);
    /// The same names as text on the card background: shades that keep a contrast of at least
    /// 4.5:1 there (darker in a light palette, lighter in a dark one), for small status texts;
    /// "blue", "green", "red", "orange", "gray", "yellow" and "purple", any other name the text
    /// colour. QML passes `isDarkScheme`, so that its binding follows a change of the palette.
    Q_INVOKABLE static QColor statusTextColor(const QString& name, bool dark);

    Q_SIGNAL void paletteChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace Vantrel::Desktop
