/*
 * Recognises links that name a movie or show and builds such links from a type and an id. Reading
 * narrows step by step: text becomes a URL, the scheme selects the app or web form, the host must
 * fit that form, and exactly two path segments must give a type word and an id. A mismatch at any
 * step ends in an empty optional. The overloads without a host take it from the deployment
 * settings and then follow the same path.
 */
#include "client/domain/entities/share/ShareLinkURL.h"

#include "client/config/DeploymentHosts.h"
#include "client/text/DecimalText.h"
#include "network/support/Text.h"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

#include <vector>

namespace Vantrel {

using VantrelNetwork::URL;
using VantrelNetwork::Text::asciiLowercased;

namespace {

// Both constants are compared with lower-cased input, so they must stay lower case themselves.
constexpr std::string_view appScheme = "vantrel2";
constexpr std::string_view appHost = "tmdb";

/// The decoded segments of the path, empty ones dropped.
std::vector<std::string> pathSegments(const URL& url)
{
    // A URL the parser refuses yields an empty list, which the caller's test for two segments then
    // rejects. "/m//550/" yields "m" and "550", whereas "/m%2F550" is one segment, because
    // splitting comes before decoding.
    std::vector<std::string> segments;
    const auto parsed = boost::urls::parse_uri_reference(url.absoluteString());
    if (!parsed) {
        return segments;
    }
    for (std::string segment : parsed->segments()) {
        if (!segment.empty()) {
            segments.push_back(std::move(segment));
        }
    }
    return segments;
}

/// A decimal id of at least 1.
std::optional<std::int64_t> titleID(std::string_view text)
{
    const std::optional<std::int64_t> value = parseSignedDecimal(text);
    return value && *value >= 1 ? value : std::nullopt;
}

// Only the link's word is lower-cased; the two expected words must be passed in lower case.
std::optional<ShareContentType> contentType(std::string_view word, std::string_view movie, std::string_view show)
{
    const std::string lowered = asciiLowercased(word);
    if (lowered == movie) {
        return ShareContentType::movie;
    }
    if (lowered == show) {
        return ShareContentType::show;
    }
    return std::nullopt;
}

/// The share links' host of this installation, lower case as links are compared.
std::string configuredShareHost()
{
    return asciiLowercased(DeploymentHosts::resolve(DeploymentHosts::Setting::shareWeb).host);
}

} // namespace

std::optional<ShareLinkURL> ShareLinkURL::read(const URL& url, std::string_view shareHost)
{
    const std::string scheme = asciiLowercased(url.scheme());
    const std::optional<std::string> host = url.host();
    const bool app = scheme == appScheme;
    if (!host || !(app || scheme == "https" || scheme == "http")) {
        return std::nullopt;
    }
    // The lower-cased share host is a temporary that the conditional turns into a view. It lives
    // until this comparison ends, so the view must not be kept in a variable.
    if (asciiLowercased(*host) != (app ? appHost : asciiLowercased(shareHost))) {
        return std::nullopt;
    }
    const std::vector<std::string> segments = pathSegments(url);
    if (segments.size() != 2) {
        return std::nullopt;
    }
    // Each form has its own words, so "/movie/550" on the web host and "/m/550" in the app scheme
    // are both refused.
    const auto type = app ? contentType(segments[0], "movie", "show") : contentType(segments[0], "m", "s");
    const auto id = titleID(segments[1]);
    if (!type || !id) {
        return std::nullopt;
    }
    return ShareLinkURL{*type, *id};
}

std::optional<ShareLinkURL> ShareLinkURL::read(const URL& url) { return read(url, configuredShareHost()); }

std::optional<ShareLinkURL> ShareLinkURL::read(std::string_view text)
{
    const std::optional<URL> url = URL::make(text);
    return url ? read(*url) : std::nullopt;
}

// The id goes in unchecked: 0 builds a link ending in "/m/0", which the read functions refuse. The
// host is inserted as given.
std::optional<URL> ShareLinkURL::canonicalWebURL(std::string_view shareHost) const
{
    return URL::make("https://" + std::string(shareHost) + (mediaType == ShareContentType::movie ? "/m/" : "/s/") +
                     std::to_string(tmdbID));
}

std::optional<URL> ShareLinkURL::canonicalWebURL() const { return canonicalWebURL(configuredShareHost()); }

// Uses the words and host that the app branch of reading expects, so a link built from an id of at
// least 1 reads back to the same title. Change both sides together.
std::optional<URL> ShareLinkURL::appDeepLinkURL() const
{
    return URL::make(std::string(appScheme) + "://" + std::string(appHost) +
                     (mediaType == ShareContentType::movie ? "/movie/" : "/show/") + std::to_string(tmdbID));
}

} // namespace Vantrel
