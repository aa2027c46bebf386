/*
 * Builds the checked path of a stream resource and its URL, leaving the splitting, checking and
 * encoding rules to `StreamPath`.
 */
#include "client/domain/entities/movie/MovieStreamEndpoint.h"

#include "client/domain/entities/account/AccountCoding.h"

namespace Vantrel {

std::string MovieStreamEndpointError::description() const
{
    return StreamPath::description(kind_, component_, "movie's");
}

MovieStreamEndpoint::MovieStreamEndpoint(boost::uuids::uuid movieID, const std::vector<std::string>& components)
    : movieID_(movieID)
{
    // Stops at the first refusal: for {"a", "..", "b:c"} the error names ".." and "b:c" is never
    // looked at.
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
    // Cleaned parts go straight into `components_`; a throw ends construction, so no endpoint with
    // a partial path exists.
    if (auto refused = StreamPath::appendComponents(components_, text)) {
        throw MovieStreamEndpointError(refused->reason, std::move(refused->component));
    }
}

std::string MovieStreamEndpoint::path() const { return StreamPath::joined(components_); }

VantrelNetwork::URL MovieStreamEndpoint::url(const VantrelNetwork::URL& baseURL) const
{
    return StreamPath::url(baseURL, "api/movies/" + AccountCoding::uuidText(movieID_) + "/stream", components_);
}

} // namespace Vantrel
