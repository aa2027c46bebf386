#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace Architecture {

/// Composes in-place mutations of a value into one mutation.
template <class T>
struct ReducerBuilder {
    using Component = std::function<void(T&)>;

    /// Applies the components in the given order to the same value.
    template <class... Components>
    static Component buildBlock(Components... components)
    {
        return buildArray(std::vector<Component>{Component(std::move(components))...});
    }

    static Component buildArray(std::vector<Component> components)
    {
        return [components = std::move(components)](T& value) {
            for (const Component& component : components) {
                component(value);
            }
        };
    }

    /// The component when present, otherwise a mutation that changes nothing.
    static Component buildOptional(std::optional<Component> component)
    {
        if (component && *component) {
            return std::move(*component);
        }
        return [](T&) {};
    }

    static Component buildEitherFirst(Component component) { return component; }
    static Component buildEitherSecond(Component component) { return component; }
};

} // namespace Architecture
