#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace VantrelNetwork {

/// A URL: the text of a valid RFC 3986 URI reference (normally absolute). The parts are read
/// from the text on demand.
class URL {
public:
    /// The URL of this text, or absent when the text is empty or not a valid URI reference.
    static std::optional<URL> make(std::string_view text);
    /// The URL of a text known to be valid (a literal); throws `std::invalid_argument` otherwise.
    explicit URL(std::string_view text);

    const std::string& absoluteString() const noexcept { return text_; }

    /// The scheme as written (empty for a relative reference).
    std::string scheme() const;
    /// The host as written (percent-encoded), absent when there is no authority.
    std::optional<std::string> host() const;
    std::optional<std::uint16_t> port() const;
    /// The path, percent-decoded.
    std::string path() const;
    std::string percentEncodedPath() const;
    /// The query as written (percent-encoded), without "?"; absent when there is none.
    std::optional<std::string> percentEncodedQuery() const;
    /// The fragment as written, without "#"; absent when there is none.
    std::optional<std::string> percentEncodedFragment() const;

    friend bool operator==(const URL&, const URL&) = default;

private:
    /// For `make`, which has checked the text.
    struct Checked {};
    URL(Checked, std::string text) : text_(std::move(text)) {}

    std::string text_;
};

/// One item of a URL query: a name and an optional value (decoded texts).
struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;

    friend bool operator==(const URLQueryItem&, const URLQueryItem&) = default;
};

} // namespace VantrelNetwork

template <>
struct std::hash<VantrelNetwork::URL> {
    std::size_t operator()(const VantrelNetwork::URL& url) const noexcept
    {
        return std::hash<std::string>()(url.absoluteString());
    }
};
