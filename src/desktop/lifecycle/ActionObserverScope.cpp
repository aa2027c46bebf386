#include "desktop/lifecycle/ActionObserverScope.h"

namespace Vantrel::Desktop {

std::shared_ptr<Architecture::ViewModelActionObserving> ActionObserverScope::observerAbove(QObject* object)
{
    while (object) {
        if (auto* scope = qobject_cast<ActionObserverScope*>(object)) {
            return scope->observer();
        }
        auto* item = qobject_cast<QQuickItem*>(object);
        object = item && item->parentItem() ? item->parentItem() : object->parent();
    }
    return nullptr;
}

} // namespace Vantrel::Desktop
