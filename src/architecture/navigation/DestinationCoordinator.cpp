/*
 * Resolves a destination to a handler and awaits its answer, or, in the mock, records the request
 * and looks up a configured result. Both coroutines hop to the main executor before touching
 * member state, and counting and navigating both prune inactive handlers first.
 */
#include "architecture/navigation/DestinationCoordinator.h"

#include "architecture/logging/Logger.h"
#include "architecture/presentation/PresentationDependencies.h"

#include <algorithm>

namespace Architecture {

namespace presentation {
void logNavigationError(const std::string& message)
{
    currentLogger()->error([&] { return message; });
}
} // namespace presentation

std::size_t Coordinator::registeredHandlerCount()
{
    presentation::requireMainThread("Coordinator", "registeredHandlerCount");
    pruneInactiveHandlers();
    return handlers_.size();
}

void Coordinator::pruneInactiveHandlers()
{
    std::erase_if(handlers_, [](const std::shared_ptr<AnyDestinationHandler>& handler) { return !handler->isActive(); });
}

Task<bool> Coordinator::navigateWithHandlers(NavigationDestinationPointer destination, bool animated)
{
    co_await hopTo(mainExecutor());
    pruneInactiveHandlers();
    for (const std::shared_ptr<AnyDestinationHandler>& candidate : handlers_) {
        if (candidate->canHandle(*destination)) {
            // The copy keeps the handler alive across the await; candidate refers into handlers_,
            // which a registration or pruning can change while this coroutine is suspended.
            std::shared_ptr<AnyDestinationHandler> handler = candidate;
            // A false from this handler is final: later handlers are not tried.
            co_return co_await handler->handleDestination(std::move(destination), animated);
        }
    }
    // Through this reference typeid yields the dynamic type, so the log names the concrete
    // destination.
    const auto& unhandled = *destination;
    presentation::logNavigationError("No handler registered for destination: "
                                     + presentation::plainTypeName(typeid(unhandled)));
    co_return false;
}

Task<bool> MockCoordinator::navigateTo(NavigationDestinationPointer destination, bool animated)
{
    co_await hopTo(mainExecutor());
    const std::string description = destination->description();
    destinations_.push_back(description);
    if (retainDestinations) {
        destinationInstances_.push_back(destination);
    }
    // With only "a" configured as false, "a" answers false and "b" answers true.
    auto found = customResults_.find(description);
    co_return found != customResults_.end() ? found->second : true;
}

} // namespace Architecture
