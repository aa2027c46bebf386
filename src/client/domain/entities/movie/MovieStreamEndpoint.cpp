#include "client/domain/entities/movie/MovieStreamEndpoint.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "network/request/PercentEncoding.h"
#include "network/support/Text.h"
#include "network/support/URLAssembly.h"

#include <boost/url/parse.hpp>

namespace Vantrel {

std::string MovieStreamEndpointError::description() const
{
    std::string text = "The stream path component \"" + component_ + "\"";
    switch (kind_) {
    case Kind::componentIsTraversal:
        return text + " attempts to escape the movie's directory.";
    case Kind::componentContainsColon:
        return text + " cannot contain colon characters.";
    case Kind::componentContainsBackslash:
        return text + " cannot contain backslash characters.";
    }
    return text;
}

MovieStreamEndpoint::MovieStreamEndpoint(boost::uuids::uuid movieID, const std::vector<std::string>& components)
    : movieID_(movieID)
{
    for (const std::string& component : components) {
        append(component);
    }
}

MovieStreamEndpoint::MovieStreamEndpoint(boost::uuids::uuid movieID, std::optional<std::string_view> path)
    : movieID_(movieID)
{
    if (path) {
        append(*path);
    }
}

void MovieStreamEndpoint::append(std::string_view text)
{
    // Splitting first means no component can carry a "/" past the checks below, whichever
    // form the path came in.
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t slash = std::min(text.find('/', start), text.size());
        const std::string_view component =
            VantrelNetwork::Text::trimmingWhitespaceAndNewlines(text.substr(start, slash - start));
        start = slash + 1;
        if (component.empty()) {
            continue;
        }
        using Kind = MovieStreamEndpointError::Kind;
        if (component == "." || component == "..") {
            throw MovieStreamEndpointError(Kind::componentIsTraversal, std::string(component));
        }
        if (component.find(':') != std::string_view::npos) {
            throw MovieStreamEndpointError(Kind::componentContainsColon, std::string(component));
        }
        if (component.find('\\') != std::string_view::npos) {
            throw MovieStreamEndpointError(Kind::componentContainsBackslash, std::string(component));
        }
        components_.emplace_back(component);
    }
}

std::string MovieStreamEndpoint::path() const
{
    std::string joined;
    for (const std::string& component : components_) {
        if (!joined.empty()) {
            joined += '/';
        }
        joined += component;
    }
    return joined;
}

VantrelNetwork::URL MovieStreamEndpoint::url(const VantrelNetwork::URL& baseURL) const
{
    // A URL value always holds a valid reference.
    const auto base = boost::urls::parse_uri_reference(baseURL.absoluteString()).value();
    std::string path(base.encoded_path());
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += "api/movies/";
    path += AccountCoding::uuidText(movieID_);
    path += "/stream";
    for (const std::string& component : components_) {
        path += '/';
        VantrelNetwork::appendPercentEncoded(path, component, VantrelNetwork::URLCharacterSet::pathSegment);
    }
    return VantrelNetwork::URL(VantrelNetwork::detail::assembleURL(base, path));
}

} // namespace Vantrel
