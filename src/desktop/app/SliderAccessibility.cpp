#include "desktop/app/SliderAccessibility.h"

#include <QtCore/QMetaObject>
#include <QtGui/QAccessible>
#include <QtQuick/QQuickItem>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

#include <cmath>

namespace Vantrel::Desktop {

namespace {

/// Qt Quick's own interface for the item, with the value interface read and written in the
/// slider's terms. Everything else (name, role, state, children, geometry) stays Qt's.
class SliderAccessible final : public QAccessibleQuickItem {
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    QVariant minimumValue() const override { return item()->property("from"); }
    QVariant maximumValue() const override { return item()->property("to"); }

    void setCurrentValue(const QVariant& value) override
    {
        bool ok = false;
        const double wanted = value.toDouble(&ok);
        if (!ok || !std::isfinite(wanted) || !item()->isEnabled()) {
            return;
        }
        moveAsTheMember([&] { item()->setProperty("value", wanted); });
    }

    void doAction(const QString& actionName) override
    {
        const bool increase = actionName == QAccessibleActionInterface::increaseAction();
        if (!increase && actionName != QAccessibleActionInterface::decreaseAction()) {
            QAccessibleQuickItem::doAction(actionName);
            return;
        }
        if (item()->isEnabled()) {
            // The slider's own step, as its arrow keys take it.
            moveAsTheMember([&] { QMetaObject::invokeMethod(item(), increase ? "increase" : "decrease"); });
        }
    }

private:
    /// Runs `change` and, when the value moved, tells `moved` as the slider does after a key.
    template <typename Change> void moveAsTheMember(Change change)
    {
        QQuickItem* slider = item();
        const double before = slider->property("value").toDouble();
        change();
        if (slider->property("value").toDouble() != before) {
            QMetaObject::invokeMethod(slider, "moved");
        }
    }
};

QAccessibleInterface* sliderAccessibleFactory(const QString& className, QObject* object)
{
    // Asked with each class name from the object's own up to QObject: this one comes before
    // "QQuickItem", where Qt Quick's factory answers.
    if (className != QLatin1String("QQuickSlider")) {
        return nullptr;
    }
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !QQuickItemPrivate::get(item)->isAccessible) {
        return nullptr;
    }
    return new SliderAccessible(item);
}

} // namespace

void installSliderAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&sliderAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace Vantrel::Desktop
