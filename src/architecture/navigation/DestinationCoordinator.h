#pragma once

#include "architecture/presentation/Identifiers.h"
#include "architecture/presentation/MainThread.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"

#include <any>
#include <concepts>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Architecture {

// Navigation by destinations: a route turns itself, given a context, into a destination, and
// a coordinator hands every destination to the first registered handler that accepts it.

/// A place to navigate to, held polymorphically.
class NavigationDestination {
public:
    virtual ~NavigationDestination() = default;
    /// The textual description that recorded navigations carry: the plain type name unless
    /// the destination describes its values.
    virtual std::string description() const { return presentation::plainTypeName(typeid(*this)); }

    /// The empty destination.
    static std::shared_ptr<const NavigationDestination> none();
};

using NavigationDestinationPointer = std::shared_ptr<const NavigationDestination>;

/// The destination of places that have none.
class EmptyDestination final : public NavigationDestination {};

inline std::shared_ptr<const NavigationDestination> NavigationDestination::none()
{
    return std::make_shared<EmptyDestination>();
}

namespace presentation {
void logNavigationError(const std::string& message);
}

/// A route held polymorphically: it makes its destination from an untyped context (empty:
/// no context).
class AnyNavigationRoute {
public:
    virtual ~AnyNavigationRoute() = default;
    /// The destination for `context`; on a context of the wrong type, logs the mismatch and
    /// answers the empty destination.
    virtual NavigationDestinationPointer destinationWith(const std::any& context) const = 0;
    /// The textual description that recorded navigations carry.
    virtual std::string description() const { return presentation::plainTypeName(typeid(*this)); }
};

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
} // namespace detail

/// A route whose destination depends on a context of type `Context`. A route with an untyped,
/// optional context uses `std::any` (empty: none).
template <class Context>
class NavigationRoute : public AnyNavigationRoute {
public:
    using ContextType = Context;

    virtual NavigationDestinationPointer destination(const Context& context) const = 0;

    NavigationDestinationPointer destinationWith(const std::any& context) const final
    {
        if constexpr (std::is_same_v<Context, std::any>) {
            return destination(context);
        } else if constexpr (detail::IsOptional<Context>::value) {
            using Wrapped = typename Context::value_type;
            if (!context.has_value()) {
                return destination(Context());
            }
            if (const auto* value = std::any_cast<Wrapped>(&context)) {
                return destination(Context(*value));
            }
            if (const auto* value = std::any_cast<Context>(&context)) {
                return destination(*value);
            }
        } else {
            if (const auto* value = std::any_cast<Context>(&context)) {
                return destination(*value);
            }
        }
        presentation::logNavigationError("NavigationRoute context mismatch for " + presentation::qualifiedTypeName(typeid(*this))
                                         + ": expected " + presentation::qualifiedTypeName(typeid(Context)) + ", received "
                                         + (context.has_value() ? presentation::qualifiedTypeName(context.type()) : "nil"));
        return NavigationDestination::none();
    }
};

/// The route type of places that have no routes: no value of it exists.
class EmptyRoute final : public NavigationRoute<std::any> {
public:
    EmptyRoute() = delete;
    NavigationDestinationPointer destination(const std::any&) const override { return NavigationDestination::none(); }
};

/// Something that performs navigation to destinations it accepts.
class AnyDestinationHandler {
public:
    virtual ~AnyDestinationHandler() = default;
    /// An inactive handler is dropped by the coordinator at its next navigation.
    virtual bool isActive() const { return true; }
    virtual bool canHandle(const NavigationDestination& destination) const = 0;
    /// Performs the navigation on the main executor; false when declined.
    virtual Task<bool> handleDestination(NavigationDestinationPointer destination, bool animated) = 0;
};

/// A handler of destinations of type `D`: by default it accepts exactly those.
template <class D>
class DestinationHandler : public AnyDestinationHandler {
public:
    using DestinationType = D;

    virtual Task<bool> handle(std::shared_ptr<const D> destination, bool animated) = 0;

    bool canHandle(const NavigationDestination& destination) const override
    {
        return dynamic_cast<const D*>(&destination) != nullptr;
    }

    /// Converts the destination to `D` (false, without calling anything, when it is not one)
    /// and handles it on the main executor.
    Task<bool> handleDestination(NavigationDestinationPointer destination, bool animated) override
    {
        co_await hopTo(mainExecutor());
        std::shared_ptr<const D> typed = std::dynamic_pointer_cast<const D>(std::move(destination));
        if (!typed) {
            co_return false;
        }
        co_return co_await handle(std::move(typed), animated);
    }
};

/// A handler held weakly: inactive, declining and refusing once the handler is gone.
template <class Handler>
    requires std::derived_from<Handler, AnyDestinationHandler>
class DestinationHandlerRef final : public AnyDestinationHandler {
public:
    explicit DestinationHandlerRef(std::weak_ptr<Handler> handler) : ref_(std::move(handler)) {}

    std::shared_ptr<Handler> ref() const { return ref_.lock(); }

    bool isActive() const override
    {
        auto handler = ref_.lock();
        return handler && handler->isActive();
    }
    bool canHandle(const NavigationDestination& destination) const override
    {
        auto handler = ref_.lock();
        return handler && handler->canHandle(destination);
    }
    Task<bool> handleDestination(NavigationDestinationPointer destination, bool animated) override
    {
        co_await hopTo(mainExecutor());
        std::shared_ptr<Handler> handler = ref_.lock();
        if (!handler) {
            co_return false;
        }
        co_return co_await handler->handleDestination(std::move(destination), animated);
    }

private:
    std::weak_ptr<Handler> ref_;
};

/// Hands every destination to the first registered handler that accepts it (the most recently
/// registered first). Confined to the main thread (registering, counting and asking for a
/// route stop the program when done from another thread); keep it alive while awaiting it.
class Coordinator {
public:
    Coordinator() = default;
    virtual ~Coordinator() = default;
    Coordinator(const Coordinator&) = delete;
    Coordinator& operator=(const Coordinator&) = delete;

    /// Drops inactive handlers, then counts the rest.
    std::size_t registeredHandlerCount();

    /// Registers a handler without keeping it alive; a null one changes nothing.
    template <class Handler>
        requires std::derived_from<Handler, AnyDestinationHandler>
    void registerWeakly(const std::shared_ptr<Handler>& handler)
    {
        presentation::requireMainThread("Coordinator", "registerWeakly");
        if (handler) {
            handlers_.insert(handlers_.begin(), std::make_shared<DestinationHandlerRef<Handler>>(handler));
        }
    }

    /// Registers a handler and keeps it alive.
    void register_(std::shared_ptr<AnyDestinationHandler> handler)
    {
        presentation::requireMainThread("Coordinator", "register");
        handlers_.insert(handlers_.begin(), std::move(handler));
    }

    /// A typed route with its typed context.
    template <class R>
        requires std::derived_from<R, NavigationRoute<typename R::ContextType>>
    Task<bool> navigateTo(const R& route, bool animated, const typename R::ContextType& context)
    {
        presentation::requireMainThread("Coordinator", "navigateTo");
        recordRoute(route);
        return navigateTo(route.destination(context), animated);
    }

    /// A typed route whose context is untyped: made with no context, and always handed to the
    /// registered handlers.
    template <class R>
        requires std::derived_from<R, NavigationRoute<std::any>>
    Task<bool> navigateTo(const R& route, bool animated)
    {
        presentation::requireMainThread("Coordinator", "navigateTo");
        recordRoute(route);
        return navigateWithHandlers(route.destination(std::any()), animated);
    }

    /// A route held polymorphically with an untyped context.
    Task<bool> navigateTo(const AnyNavigationRoute& route, bool animated, const std::any& context)
    {
        presentation::requireMainThread("Coordinator", "navigateTo");
        recordRoute(route);
        return navigateTo(route.destinationWith(context), animated);
    }

    /// A destination. Answers whether the navigation happened.
    virtual Task<bool> navigateTo(NavigationDestinationPointer destination, bool animated)
    {
        return navigateWithHandlers(std::move(destination), animated);
    }

protected:
    /// Called with every route asked for, before its destination is made.
    virtual void recordRoute(const AnyNavigationRoute&) {}

    /// The destination form over the registered handlers: the first that accepts it decides;
    /// without one, logs "No handler registered for destination: " and answers false.
    Task<bool> navigateWithHandlers(NavigationDestinationPointer destination, bool animated);

private:
    void pruneInactiveHandlers();

    std::vector<std::shared_ptr<AnyDestinationHandler>> handlers_;
};

/// Answers navigation requests without handlers and records them: the routes' and
/// destinations' descriptions, and, when asked to, the destinations themselves. A destination
/// answers the result configured for its description, else true. A typed route with an
/// untyped context still goes to the registered handlers, unrecorded.
class MockCoordinator final : public Coordinator {
public:
    MockCoordinator(bool retainDestinations, std::map<std::string, bool> results)
        : retainDestinations(retainDestinations), customResults_(std::move(results))
    {
    }

    bool retainDestinations;

    const std::vector<std::string>& routes() const noexcept { return routes_; }
    const std::vector<std::string>& destinations() const noexcept { return destinations_; }
    const std::vector<NavigationDestinationPointer>& destinationInstances() const noexcept { return destinationInstances_; }

    void setResult(bool result, const NavigationDestination& destination)
    {
        customResults_.insert_or_assign(destination.description(), result);
    }

    using Coordinator::navigateTo;
    Task<bool> navigateTo(NavigationDestinationPointer destination, bool animated) override;

protected:
    void recordRoute(const AnyNavigationRoute& route) override { routes_.push_back(route.description()); }

private:
    std::vector<std::string> routes_;
    std::vector<std::string> destinations_;
    std::vector<NavigationDestinationPointer> destinationInstances_;
    std::map<std::string, bool> customResults_;
};

/// Lets a screen model navigate through a coordinator with itself as the route's context.
/// `RouteType` is a `NavigationRoute` whose context is `std::shared_ptr<Derived>`.
template <class Derived, class RouteType>
class ViewModelRouting {
public:
    virtual ~ViewModelRouting() = default;
    virtual std::shared_ptr<Coordinator> coordinator() const = 0;

    Task<bool> navigateTo(RouteType route, bool animated)
    {
        std::shared_ptr<Coordinator> coordinator = this->coordinator();
        auto self = std::static_pointer_cast<Derived>(static_cast<Derived*>(this)->shared_from_this());
        co_await hopTo(mainExecutor());
        co_return co_await coordinator->navigateTo(route, animated, typename RouteType::ContextType(self));
    }
};

} // namespace Architecture
