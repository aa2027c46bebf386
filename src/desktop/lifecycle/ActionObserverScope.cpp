/*
 * Finds the observer for a page by walking up from the object itself; the walk ends at the nearest
 * scope even if its observer is null, so an outer scope's is not used.
 */
#include "desktop/lifecycle/ActionObserverScope.h"

#include "desktop/lifecycle/ItemAncestry.h"

namespace Vantrel::Desktop {

std::shared_ptr<Architecture::ViewModelActionObserving> ActionObserverScope::observerAbove(QObject* object)
{
    std::shared_ptr<Architecture::ViewModelActionObserving> observer;
    visitAncestry(object, [&observer](QObject* candidate) {
        auto* scope = qobject_cast<ActionObserverScope*>(candidate);
        if (scope) {
            observer = scope->observer();
        }
        return scope != nullptr;
    });
    return observer;
}

} // namespace Vantrel::Desktop
