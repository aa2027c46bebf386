/*
 * Percent-encodes path text, joins request paths to a base URL and recognises segments that name
 * nothing below their parent.
 */
#include "client/data/remote/RequestSupport.h"

#include "network/request/PercentEncoding.h"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

namespace Vantrel {

std::string encodedForPathComponent(std::string_view text)
{
    return VantrelNetwork::percentEncoded(text, VantrelNetwork::URLCharacterSet::pathSegment);
}

std::optional<VantrelNetwork::URL> resolvedAgainstBase(const VantrelNetwork::URL& baseURL, std::string_view path)
{
    const auto base = boost::urls::parse_uri(baseURL.absoluteString());
    if (!base) {
        return std::nullopt;
    }
    // Resolution replaces the base's last segment: `movies` gives `/v1/movies` against `/v1/`, but
    // `/movies` against `/v1`.
    if (const auto reference = boost::urls::parse_uri_reference(path)) {
        boost::urls::url resolved;
        if (boost::urls::resolve(*base, *reference, resolved)) {
            return VantrelNetwork::URL::make(resolved.buffer());
        }
    }
    while (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    while (!path.empty() && path.back() == '/') {
        path.remove_suffix(1);
    }
    std::string text = baseURL.absoluteString();
    if (text.empty() || text.back() != '/') {
        text += '/';
    }
    // Inner slashes are encoded too, so `/a b/c/`, no valid reference because of its space, is
    // appended as `a%20b%2Fc`.
    return VantrelNetwork::URL::make(text + encodedForPathComponent(path));
}

bool isDotOrEmptyPathSegment(std::string_view segment) noexcept
{
    return segment.empty() || segment == "." || segment == "..";
}

} // namespace Vantrel
