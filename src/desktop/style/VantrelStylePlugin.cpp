// The plugin of the application's Controls style. Qt gives a style's theme its palette only
// through the plugin of the style that is current: the Basic style's plugin, loaded because this
// style derives its controls, leaves the theme alone when this style is the one selected, and
// every control would draw with the platform's palette instead of the one Basic is drawn for.
// So this style's plugin is a style plugin of its own and gives the theme Basic's palette.
//
// Plain items (a `Rectangle`, a `Text`, a symbol drawn in an `Item`) do not read the theme: they
// read the application's palette. The plugin gives the application the same palette, so that
// `palette.highlight` is one accent and `palette.windowText` one text colour in every item,
// whichever kind of item reads it.

#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtQuickControls2/private/qquickstyleplugin_p.h>
#include <QtQuickTemplates2/private/qquicktheme_p.h>

extern void qml_register_types_Vantrel_Style();

namespace {

/// The Basic style's system palette as Basic sets it in Qt 6.4: over the palette the application
/// starts with (the roles Basic leaves alone stay the platform's), every role Basic names, in
/// every colour group, and the disabled colours it names apart. Basic sets no font.
QPalette basicPalette()
{
    QPalette palette;
    const auto all = [&](QPalette::ColorRole role, QRgb colour) { palette.setColor(role, QColor::fromRgba(colour)); };
    const auto disabled = [&](QPalette::ColorRole role, QRgb colour) {
        palette.setColor(QPalette::Disabled, role, QColor::fromRgba(colour));
    };
    all(QPalette::Base, 0xFFFFFFFF);
    disabled(QPalette::Base, 0xFFD6D6D6);
    all(QPalette::Button, 0xFFE0E0E0);
    all(QPalette::ButtonText, 0xFF26282A);
    disabled(QPalette::ButtonText, 0x4D26282A);
    all(QPalette::BrightText, 0xFFFFFFFF);
    disabled(QPalette::BrightText, 0x4DFFFFFF);
    all(QPalette::Dark, 0xFF353637);
    all(QPalette::Highlight, 0xFF0066FF);
    disabled(QPalette::Highlight, 0xFFF0F6FF);
    all(QPalette::HighlightedText, 0xFF090909);
    all(QPalette::Light, 0xFFF6F6F6);
    all(QPalette::Link, 0xFF45A7D7);
    all(QPalette::Mid, 0xFFBDBDBD);
    all(QPalette::Midlight, 0xFFE4E4E4);
    all(QPalette::Text, 0xFF353637);
    disabled(QPalette::Text, 0x7F353637);
    all(QPalette::Shadow, 0xFF28282A);
    all(QPalette::ToolTipBase, 0xFFFFFFFF);
    all(QPalette::ToolTipText, 0xFF000000);
    all(QPalette::Window, 0xFFFFFFFF);
    all(QPalette::WindowText, 0xFF26282A);
    disabled(QPalette::WindowText, 0xFFBDBEBF);
    all(QPalette::PlaceholderText, 0x88353637);
    return palette;
}

} // namespace

// At file scope: the static plugin's import names the class without a namespace.
class VantrelStylePlugin final : public QQuickStylePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QQmlExtensionInterface_iid)

public:
    explicit VantrelStylePlugin(QObject* parent = nullptr) : QQuickStylePlugin(parent)
    {
        // Keeps the module's type registration in the link, as a generated plugin does.
        volatile auto registration = &qml_register_types_Vantrel_Style;
        Q_UNUSED(registration)
    }

    /// The style's name as the application selects it; the base class initialises the theme
    /// only when it is the current style's.
    QString name() const override { return QStringLiteral("Vantrel.Style"); }

    void initializeTheme(QQuickTheme* theme) override
    {
        const QPalette palette = basicPalette();
        theme->setPalette(QQuickTheme::System, palette);
        QGuiApplication::setPalette(palette);
    }
};

#include "VantrelStylePlugin.moc"
