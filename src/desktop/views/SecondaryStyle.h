#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace Vantrel::Desktop {

/// The secondary style of one item, read in QML as `SecondaryStyle.color`: the colour of every
/// text and symbol that is secondary to what stands beside it (captions, summaries, a row's
/// sizes and dates, chevrons), `UtilityScreenStyle::secondaryText` of the colour group the item
/// is in: the disabled group while the item is disabled (a disabled parent disables it too). It
/// follows the item's enabled state and a change of the application palette.
class SecondaryStyleValues : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QColor color READ color NOTIFY colorChanged FINAL)

public:
    explicit SecondaryStyleValues(QObject* target);

    QColor color() const;

    Q_SIGNAL void colorChanged();

private:
    QPointer<QQuickItem> item_;
};

/// Gives every item its `SecondaryStyle.color`; the views name no other dimmed colour (a text
/// field's placeholder keeps the style's own placeholder colour).
class SecondaryStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SecondaryStyle is read through its attached color")
    QML_ATTACHED(Vantrel::Desktop::SecondaryStyleValues)

public:
    static SecondaryStyleValues* qmlAttachedProperties(QObject* object) { return new SecondaryStyleValues(object); }
};

/// One object of the process that signals `changed()` after each change of the application
/// palette, for values derived from it.
class ApplicationPaletteWatch : public QObject {
    Q_OBJECT

public:
    static ApplicationPaletteWatch& instance();

    Q_SIGNAL void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ApplicationPaletteWatch();
};

} // namespace Vantrel::Desktop
