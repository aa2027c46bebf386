/*
 * Builds https addresses by joining a site host, resolved from the deployment settings on each
 * call, with a fixed path and an identifier. Numeric identifiers go in as they are, while the text
 * identifier is trimmed, encoded and checked first.
 */
#include "client/presentation/detail/DetailLinks.h"

#include "client/config/DeploymentHosts.h"
#include "client/data/remote/RequestSupport.h"
#include "client/text/TextPatterns.h"

#include <string>

namespace Vantrel::DetailLinks {

namespace {

std::string siteRoot(DeploymentHosts::Setting setting)
{
    return "https://" + DeploymentHosts::resolve(setting).host;
}

} // namespace

std::optional<VantrelNetwork::URL> titleDatabaseTitle(std::string_view imdbID)
{
    const std::string segment = encodedForPathComponent(TextPatterns::trimmingWhitespace(imdbID));
    // Dots need no percent-encoding, so ".." would come through the step above intact and climb
    // out of the title path; a blank id has become an empty segment by now.
    if (isDotOrEmptyPathSegment(segment)) {
        return std::nullopt;
    }
    return VantrelNetwork::URL::make(siteRoot(DeploymentHosts::Setting::titleDatabaseSite) + "/title/" + segment);
}

std::optional<VantrelNetwork::URL> movieDatabaseMovie(std::int64_t tmdbID)
{
    return VantrelNetwork::URL::make(siteRoot(DeploymentHosts::Setting::movieDatabaseSite) + "/movie/" +
                                     std::to_string(tmdbID));
}

std::optional<VantrelNetwork::URL> movieDatabaseShow(std::int64_t tmdbID)
{
    return VantrelNetwork::URL::make(siteRoot(DeploymentHosts::Setting::movieDatabaseSite) + "/tv/" +
                                     std::to_string(tmdbID));
}

// Text, not a URL, because the address is complete only once an identifier follows the final
// slash.
std::string titleDatabasePersonPrefix()
{
    return siteRoot(DeploymentHosts::Setting::titleDatabaseSite) + "/name/";
}

std::string movieDatabasePersonPrefix()
{
    return siteRoot(DeploymentHosts::Setting::movieDatabaseSite) + "/person/";
}

} // namespace Vantrel::DetailLinks
