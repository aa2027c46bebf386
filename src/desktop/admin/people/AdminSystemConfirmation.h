#pragma once

#include "architecture/presentation/AlertState.h"
#include "architecture/presentation/Observable.h"
#include "desktop/views/AlertPresenter.h"

#include <QtCore/QPointer>

#include <optional>
#include <utility>

namespace Vantrel::Desktop {

/// Shows an adapter's own confirmation (`field`, a member of `adapter`) through a presenter the
/// adapter owns and declares as its alert; a chosen button's action goes to the adapter's model.
/// Answers reported after the adapter is gone do nothing. Keep the subscription in the adapter.
template <class Adapter, class Action>
[[nodiscard]] Architecture::Subscription bindAdapterConfirmation(
    Adapter* adapter, Architecture::Observable<std::optional<Architecture::AlertState<Action>>>& field)
{
    using Confirmation = std::optional<Architecture::AlertState<Action>>;
    auto* presenter = new AlertPresenter(adapter);
    adapter->setAlert(presenter);
    QPointer<Adapter> guard(adapter);
    auto* held = &field;
    Architecture::AlertPresentationCoordinator<Action> coordinator(
        Architecture::Binding<Confirmation>([guard, held]() -> Confirmation { return guard ? held->get() : Confirmation(); },
                                            [guard, held](Confirmation state) {
                                                if (guard) {
                                                    held->set(std::move(state));
                                                }
                                            }),
        [guard](Action action) {
            if (guard) {
                guard->send(std::move(action));
            }
        });
    return presenter->bind(field, std::move(coordinator));
}

} // namespace Vantrel::Desktop
