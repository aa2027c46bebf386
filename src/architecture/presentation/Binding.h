#pragma once

#include <functional>
#include <utility>

namespace Architecture {

/// A two-way connection to a value that lives elsewhere: reading calls the getter, writing
/// the setter. Views (and the bridge) use bindings to read a field and send changes back.
template <class T>
class Binding {
public:
    Binding(std::function<T()> getter, std::function<void(T)> setter)
        : getter_(std::move(getter)), setter_(std::move(setter))
    {
    }

    T get() const { return getter_(); }
    void set(T value) const { setter_(std::move(value)); }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
};

} // namespace Architecture
