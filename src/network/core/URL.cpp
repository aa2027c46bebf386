#include "network/core/URL.h"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

#include <stdexcept>

namespace VantrelNetwork {

std::optional<URL> URL::make(std::string_view text)
{
    if (text.empty() || !boost::urls::parse_uri_reference(text)) {
        return std::nullopt;
    }
    return URL(Checked{}, std::string(text));
}

URL::URL(std::string_view text)
{
    if (text.empty() || !boost::urls::parse_uri_reference(text)) {
        // The text is not repeated: a URL may carry credentials.
        throw std::invalid_argument("invalid URL");
    }
    text_ = std::string(text);
}

namespace {
boost::urls::url_view view(const std::string& text)
{
    // Valid by construction.
    return boost::urls::parse_uri_reference(text).value();
}
} // namespace

std::string URL::scheme() const { return std::string(view(text_).scheme()); }

std::optional<std::string> URL::host() const
{
    const auto v = view(text_);
    if (!v.has_authority()) {
        return std::nullopt;
    }
    return std::string(v.encoded_host());
}

std::optional<std::uint16_t> URL::port() const
{
    const auto v = view(text_);
    if (!v.has_port() || v.port().empty()) {
        return std::nullopt;
    }
    const auto number = v.port_number();
    if (number == 0 && v.port() != "0") {
        return std::nullopt; // out of range
    }
    return number;
}

std::string URL::path() const { return view(text_).path(); }

std::string URL::percentEncodedPath() const { return std::string(view(text_).encoded_path()); }

std::optional<std::string> URL::percentEncodedQuery() const
{
    const auto v = view(text_);
    if (!v.has_query()) {
        return std::nullopt;
    }
    return std::string(v.encoded_query());
}

std::optional<std::string> URL::percentEncodedFragment() const
{
    const auto v = view(text_);
    if (!v.has_fragment()) {
        return std::nullopt;
    }
    return std::string(v.encoded_fragment());
}

} // namespace VantrelNetwork
