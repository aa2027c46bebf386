#pragma once

#include "architecture/navigation/Route.h"

#include <optional>
#include <utility>
#include <variant>

namespace boost::urls {
class url_view;
}

namespace Architecture {

/// Why a URL is not one that a resolver handles: the part that ruled it out.
enum class URLRouteUnsupportedReason { scheme, host, path };

/// Which part of a URL of a handled form is broken.
enum class URLRouteMalformedReason { path, identifier };

/// The outcome of resolving a URL to a route.
template <Route R>
class URLRouteResolution {
public:
    struct Matched {
        R route;
        bool operator==(const Matched&) const = default;
    };
    struct Unsupported {
        URLRouteUnsupportedReason reason;
        bool operator==(const Unsupported&) const = default;
    };
    struct Malformed {
        URLRouteMalformedReason reason;
        bool operator==(const Malformed&) const = default;
    };
    struct AuthenticationRequired {
        R route;
        bool operator==(const AuthenticationRequired&) const = default;
    };
    struct Unavailable {
        R route;
        bool operator==(const Unavailable&) const = default;
    };
    using Case = std::variant<Matched, Unsupported, Malformed, AuthenticationRequired, Unavailable>;

    /// The URL names this route and it can be opened.
    static URLRouteResolution matched(R route) { return {Matched{std::move(route)}}; }
    /// The URL is not one this resolver handles.
    static URLRouteResolution unsupported(URLRouteUnsupportedReason reason) { return {Unsupported{reason}}; }
    /// The URL has a handled form but a broken part.
    static URLRouteResolution malformed(URLRouteMalformedReason reason) { return {Malformed{reason}}; }
    /// The URL names this route, which needs a signed-in user.
    static URLRouteResolution authenticationRequired(R route) { return {AuthenticationRequired{std::move(route)}}; }
    /// The URL names this route, which cannot be opened.
    static URLRouteResolution unavailable(R route) { return {Unavailable{std::move(route)}}; }

    const Case& value() const noexcept { return case_; }

    /// The route of a `matched` resolution only; none for every other case, including those
    /// that carry a route.
    std::optional<R> matchedRoute() const
    {
        if (const auto* matched = std::get_if<Matched>(&case_)) {
            return matched->route;
        }
        return std::nullopt;
    }

    bool operator==(const URLRouteResolution&) const = default;

private:
    URLRouteResolution(Case value) : case_(std::move(value)) {}

    Case case_;
};

/// Turns an incoming URL into a route of one feature's route type.
template <Route R>
class URLRouteResolving {
public:
    using ResolvedRoute = R;

    virtual ~URLRouteResolving() = default;
    virtual URLRouteResolution<R> resolve(const boost::urls::url_view& url) const = 0;
};

} // namespace Architecture
