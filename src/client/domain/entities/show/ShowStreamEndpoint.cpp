/*
 * Builds the URL of one stream resource of an episode from checked path components. Both
 * constructors feed their text through append, the only place that fills components_, so path and
 * url work on components that have already passed the check.
 */
#include "client/domain/entities/show/ShowStreamEndpoint.h"

#include "client/domain/entities/account/AccountCoding.h"

namespace Vantrel {

std::string ShowStreamEndpointError::description() const
{
    return StreamPath::description(kind_, component_, "show's");
}

ShowStreamEndpoint::ShowStreamEndpoint(boost::uuids::uuid showID, boost::uuids::uuid episodeID,
                                       const std::vector<std::string>& components)
    : showID_(showID), episodeID_(episodeID)
{
    for (const std::string& component : components) {
        append(component);
    }
}

ShowStreamEndpoint::ShowStreamEndpoint(boost::uuids::uuid showID, boost::uuids::uuid episodeID,
                                       std::optional<std::string_view> path)
    : showID_(showID), episodeID_(episodeID)
{
    // Tests for presence only; an empty string still goes through append and adds nothing.
    if (path) {
        append(*path);
    }
}

void ShowStreamEndpoint::append(std::string_view text)
{
    // A returned value means refusal. Since append runs inside the constructors, the throw also
    // means that no endpoint with a partly filled list ever reaches the caller.
    if (auto refused = StreamPath::appendComponents(components_, text)) {
        throw ShowStreamEndpointError(refused->reason, std::move(refused->component));
    }
}

std::string ShowStreamEndpoint::path() const { return StreamPath::joined(components_); }

VantrelNetwork::URL ShowStreamEndpoint::url(const VantrelNetwork::URL& baseURL) const
{
    return StreamPath::url(baseURL,
                           "api/shows/" + AccountCoding::uuidText(showID_) + "/episodes/" +
                               AccountCoding::uuidText(episodeID_) + "/stream",
                           components_);
}

} // namespace Vantrel
