#pragma once

#include <utility>

namespace Architecture {

/// Holds one value for code that runs on the main executor. It has no lock: every access is
/// expected on the main executor. Shared by reference, so it is neither copied nor moved.
template <class Value>
class MainActorBox {
public:
    explicit MainActorBox(Value value) : value_(std::move(value)) {}
    MainActorBox(const MainActorBox&) = delete;
    MainActorBox& operator=(const MainActorBox&) = delete;

    void set(Value value) { value_ = std::move(value); }

    /// Changes the stored value in place.
    template <class Fn>
    void update(Fn&& change) {
        std::forward<Fn>(change)(value_);
    }

    /// Runs `read` on a copy of the stored value and returns its result.
    template <class Fn>
    auto withValue(Fn&& read) const {
        Value copy = value_;
        return std::forward<Fn>(read)(copy);
    }

private:
    Value value_;
};

} // namespace Architecture
