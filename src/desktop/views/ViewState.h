#pragma once

#include "architecture/navigation/NavigationCoordinator.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Vantrel::Desktop {

/// A value kept for as long as a view object lives: a child object holding it.
class ViewStateSlot final : public QObject {
public:
    ViewStateSlot(QObject& view, const QString& key, std::shared_ptr<void> value) : QObject(&view), value_(std::move(value))
    {
        setObjectName(key);
    }
    const std::shared_ptr<void>& value() const noexcept { return value_; }

private:
    std::shared_ptr<void> value_;
};

/// The navigation coordinator `view` owns: made on the first call for this view (over
/// `initial`, with the system clock and a 350 ms stale-reversion guard) and the same one on
/// every later call, whatever `initial` then is. A new view gets a new coordinator.
template <Architecture::Route R>
std::shared_ptr<Architecture::NavigationCoordinator<R>> stateNavigationCoordinator(QObject& view, std::vector<R> initial)
{
    using Coordinator = Architecture::NavigationCoordinator<R>;
    const QString key = QStringLiteral("vantrel.navigationState.") + QString::fromLatin1(typeid(R).name());
    for (QObject* child : view.findChildren<QObject*>(key, Qt::FindDirectChildrenOnly)) {
        if (auto* slot = dynamic_cast<ViewStateSlot*>(child)) {
            return std::static_pointer_cast<Coordinator>(slot->value());
        }
    }
    Architecture::StateNavigationCoordinator<R> state(std::move(initial));
    new ViewStateSlot(view, key, state.wrappedValue());
    return state.wrappedValue();
}

} // namespace Vantrel::Desktop
