#pragma once

#include "architecture/navigation/Route.h"
#include "architecture/presentation/Binding.h"
#include "architecture/presentation/MainThread.h"
#include "architecture/presentation/Observable.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Architecture {

/// Holds the one route presented modally over a window's content (none: nothing presented).
/// Confined to the main thread (its operations and bindings stop the program when used from
/// another thread); an equal assignment notifies nobody.
template <Route R>
class ModalCoordinator : public std::enable_shared_from_this<ModalCoordinator<R>> {
public:
    explicit ModalCoordinator(std::optional<R> initial = std::nullopt) : presentedRoute_(std::move(initial)) {}

    const Observable<std::optional<R>>& presentedRoute() const noexcept { return presentedRoute_; }
    bool isPresented() const noexcept { return presentedRoute_.get().has_value(); }

    void present(R route)
    {
        presentation::requireMainThread("ModalCoordinator", "present");
        presentedRoute_.set(std::move(route));
    }
    void dismiss()
    {
        presentation::requireMainThread("ModalCoordinator", "dismiss");
        presentedRoute_.set(std::nullopt);
    }

    /// The sheet's presentation flag: writing false dismisses; writing true does nothing (only
    /// `present` and the route binding present a route).
    Binding<bool> isPresentedBinding()
    {
        return Binding<bool>(
            [self = this->shared_from_this()] {
                presentation::requireMainThread("ModalCoordinator", "isPresentedBinding.get");
                return self->isPresented();
            },
            [self = this->shared_from_this()](bool presented) {
                presentation::requireMainThread("ModalCoordinator", "isPresentedBinding.set");
                if (!presented) {
                    self->dismiss();
                }
            });
    }

    Binding<std::optional<R>> routeBinding()
    {
        return Binding<std::optional<R>>(
            [self = this->shared_from_this()] {
                presentation::requireMainThread("ModalCoordinator", "routeBinding.get");
                return self->presentedRoute_.get();
            },
            [self = this->shared_from_this()](std::optional<R> route) {
                presentation::requireMainThread("ModalCoordinator", "routeBinding.set");
                self->presentedRoute_.set(std::move(route));
            });
    }

private:
    Observable<std::optional<R>> presentedRoute_;
};

/// The view-side logic of a modal container: the sheet shows the destination of the presented
/// route (the view layer builds it) and, once a presentation has been dismissed, the
/// container's dismissal handler runs. The container never clears the route itself.
class ModalContainer {
public:
    enum class Style { sheet, fullScreenCover };

    explicit ModalContainer(Style style = Style::sheet, std::function<void()> onDismiss = nullptr)
        : style_(style), onDismiss_(std::move(onDismiss))
    {
    }

    /// Both styles present a sheet on this platform.
    Style style() const noexcept { return style_; }

    /// The view layer's report that a presentation has gone.
    void handleDismiss() const
    {
        presentation::requireMainThread("ModalContainer", "handleDismiss");
        if (onDismiss_) {
            onDismiss_();
        }
    }

private:
    Style style_;
    std::function<void()> onDismiss_;
};

/// Holds the one selected root route among several; always has one.
template <Route R>
class RootSelectionCoordinator : public std::enable_shared_from_this<RootSelectionCoordinator<R>> {
public:
    explicit RootSelectionCoordinator(R initial) : selectedRoute_(std::move(initial)) {}

    const Observable<R>& selectedRoute() const noexcept { return selectedRoute_; }
    void select(R route)
    {
        presentation::requireMainThread("RootSelectionCoordinator", "select");
        selectedRoute_.set(std::move(route));
    }

    Binding<R> selectionBinding()
    {
        return Binding<R>(
            [self = this->shared_from_this()] {
                presentation::requireMainThread("RootSelectionCoordinator", "selectionBinding.get");
                return self->selectedRoute_.get();
            },
            [self = this->shared_from_this()](R route) { self->select(std::move(route)); });
    }

private:
    Observable<R> selectedRoute_;
};

} // namespace Architecture
