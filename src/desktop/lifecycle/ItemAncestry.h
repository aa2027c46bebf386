#pragma once

#include <QtCore/QObject>
#include <QtQuick/QQuickItem>

namespace Vantrel::Desktop {

/// Visits `object` and then what encloses it (item parents, then object parents) until `visit`
/// returns true. How subtree environments find their nearest writer.
template <class Visit>
void visitAncestry(QObject* object, Visit visit)
{
    while (object) {
        if (visit(object)) {
            return;
        }
        auto* item = qobject_cast<QQuickItem*>(object);
        object = item && item->parentItem() ? item->parentItem() : object->parent();
    }
}

} // namespace Vantrel::Desktop
