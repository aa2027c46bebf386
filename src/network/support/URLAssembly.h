#pragma once

// For .cpp files only: brings in Boost.URL.

#include <boost/url/url_view_base.hpp>

#include <string>
#include <string_view>

namespace VantrelNetwork::detail {

/// Appends the scheme and authority of `components` ("https://host:port"), as far as it has them.
inline void appendSchemeAndAuthority(std::string& text, const boost::urls::url_view_base& components)
{
    if (components.has_scheme()) {
        text += components.scheme();
        text += ':';
    }
    if (components.has_authority()) {
        text += "//";
        text += components.encoded_authority();
    }
}

/// The URL text of `components` with `encodedPath` as its path, and `encodedQuery` as its
/// query when one is given. (Boost.URL 1.81 writes a bare "/" path as "/./", so the text is put
/// together here.)
inline std::string assembleURL(const boost::urls::url_view_base& components, std::string_view encodedPath,
                               const std::string* encodedQuery = nullptr)
{
    std::string text;
    appendSchemeAndAuthority(text, components);
    text += encodedPath;
    if (encodedQuery) {
        text += '?';
        text += *encodedQuery;
    } else if (components.has_query()) {
        text += '?';
        text += components.encoded_query();
    }
    if (components.has_fragment()) {
        text += '#';
        text += components.encoded_fragment();
    }
    return text;
}

} // namespace VantrelNetwork::detail
