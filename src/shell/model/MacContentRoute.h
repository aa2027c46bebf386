#pragma once

#include <functional>
#include <variant>

namespace Vantrel {

/// A route a library window can open inside its current destination, compared by equality.
/// Only the downloads page is known here; the window navigation adds its content routes as
/// further cases.
class MacContentRoute {
public:
    struct Downloads {
        friend bool operator==(const Downloads&, const Downloads&) = default;
    };

    /// The downloads page.
    static MacContentRoute downloads() { return MacContentRoute(Downloads{}); }

    bool isDownloads() const noexcept { return std::holds_alternative<Downloads>(value_); }

    friend bool operator==(const MacContentRoute&, const MacContentRoute&) = default;

private:
    explicit MacContentRoute(std::variant<Downloads> value) : value_(value) {}
    std::variant<Downloads> value_;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::MacContentRoute> {
    std::size_t operator()(const Vantrel::MacContentRoute& route) const noexcept
    {
        return route.isDownloads() ? 1 : 0;
    }
};
