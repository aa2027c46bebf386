#pragma once

#include <QtCore/QObject>
#include <QtQuick/QQuickItem>

namespace Vantrel::Desktop {

/// Whether `item` is the root item of a popup (a sheet, a dialog), which Qt shows in the
/// window's overlay: its object parent is the popup, its item parent the overlay (or none).
inline bool isPopupRoot(const QQuickItem& item)
{
    const QObject* owner = item.parent();
    return owner && owner->inherits("QQuickPopup") && (!item.parentItem() || item.parentItem()->inherits("QQuickOverlay"));
}

/// Visits `object` and then what encloses it (item parents, then object parents) until `visit`
/// returns true. A popup's content continues at the popup and the item that declared it, not
/// at the overlay Qt shows it in. How subtree environments find their nearest writer.
template <class Visit>
void visitAncestry(QObject* object, Visit visit)
{
    while (object) {
        if (visit(object)) {
            return;
        }
        auto* item = qobject_cast<QQuickItem*>(object);
        object = item && item->parentItem() && !isPopupRoot(*item) ? item->parentItem() : object->parent();
    }
}

} // namespace Vantrel::Desktop
