#pragma once

#include "architecture/navigation/Route.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Architecture {

/// A navigation stack's path with the route type erased: what a navigation stack view is
/// bound to when it shows routes of more than one type. Elements compare by their type and
/// value; `element<R>(index)` reads one back as its own type.
class NavigationPath {
public:
    NavigationPath() = default;

    /// A path of `routes`, root first.
    template <Route R>
    explicit NavigationPath(const std::vector<R>& routes)
    {
        elements_.reserve(routes.size());
        for (const R& route : routes) {
            append(route);
        }
    }

    template <Route R>
    void append(R route)
    {
        auto equal = [](const void* lhs, const void* rhs) {
            return *static_cast<const R*>(lhs) == *static_cast<const R*>(rhs);
        };
        elements_.push_back(Element{std::make_shared<const R>(std::move(route)), typeid(R), equal});
    }

    void removeLast(std::size_t count = 1)
    {
        elements_.erase(elements_.end() - static_cast<std::ptrdiff_t>(count >= elements_.size() ? elements_.size() : count),
                        elements_.end());
    }

    std::size_t count() const noexcept { return elements_.size(); }
    bool isEmpty() const noexcept { return elements_.empty(); }

    /// The element at `index` when it is a route of type `R`; none otherwise (or out of range).
    template <Route R>
    const R* element(std::size_t index) const noexcept
    {
        if (index >= elements_.size() || elements_[index].type != std::type_index(typeid(R))) {
            return nullptr;
        }
        return static_cast<const R*>(elements_[index].value.get());
    }

    friend bool operator==(const NavigationPath& lhs, const NavigationPath& rhs)
    {
        if (lhs.elements_.size() != rhs.elements_.size()) {
            return false;
        }
        for (std::size_t index = 0; index < lhs.elements_.size(); ++index) {
            const Element& left = lhs.elements_[index];
            const Element& right = rhs.elements_[index];
            if (left.type != right.type || !left.equal(left.value.get(), right.value.get())) {
                return false;
            }
        }
        return true;
    }

private:
    struct Element {
        std::shared_ptr<const void> value;
        std::type_index type;
        bool (*equal)(const void*, const void*);
    };

    std::vector<Element> elements_;
};

} // namespace Architecture
