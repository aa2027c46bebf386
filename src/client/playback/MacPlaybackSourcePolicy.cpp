/*
 * Decides which address playback may read from. A stream grant is parsed, checked, possibly moved
 * to the API server's origin, and then checked again in its final form, so a rewritten address
 * meets the same scheme rule as an untouched one. A local file is chosen from the download records
 * of the requested asset, where a file named by the caller is binding and an unnamed one is
 * searched for. Both functions keep no state and report refusals by throwing a playback issue.
 */
#include "client/playback/MacPlaybackSourcePolicy.h"

#include "client/app/AppRootDestination.h"
#include "client/config/APIConfiguration.h"
#include "client/playback/MacPlaybackIssue.h"
#include "client/playback/MacPlaybackRequest.h"

#include "network/support/Text.h"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

#include <algorithm>

namespace Vantrel {

using VantrelNetwork::Text::asciiLowercased;
using VantrelNetwork::URL;

namespace {

/// The lower-cased host, an IPv6 literal without its brackets; absent without an authority.
std::optional<std::string> lowercasedHost(const boost::urls::url_view& components)
{
    if (!components.has_authority()) {
        return std::nullopt;
    }
    return asciiLowercased(components.encoded_host_address());
}

// Being noreturn, it can end a function that returns a value, and the code after a failed check
// may rely on that check.
[[noreturn]] void rejectSource() { throw MacPlaybackIssue::invalidSource(); }

/// The path with its "." and ".." segments resolved.
std::string withoutDotSegments(std::string_view path)
{
    // Segments are handled as a stack: "..", when there is something to drop, removes the last one
    // kept. For example /a/./b/../c keeps a and c and gives /a/c. Extra ".." at the top are
    // ignored.
    std::vector<std::string_view> kept;
    const bool absolute = path.starts_with('/');
    std::size_t start = absolute ? 1 : 0;
    bool endsInFolder = false;
    // The bound is inclusive so that a trailing slash yields a final empty segment, which keeps
    // /a/ distinct from /a.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        endsInFolder = segment == "." || segment == "..";
        if (segment == "..") {
            if (!kept.empty()) {
                kept.pop_back();
            }
        } else if (segment != ".") {
            kept.push_back(segment);
        }
        start = end + 1;
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) {
            result += '/';
        }
        result += kept[i];
    }
    // A path that ends in a dot segment names a folder, so /a/b/.. becomes /a/ and not /a.
    if (endsInFolder && !kept.empty()) {
        result += '/';
    }
    return result;
}

/// The URL's text with dot segments of its path resolved.
std::string standardized(const URL& url)
{
    // Text that does not parse is compared as it stands.
    const auto parsed = boost::urls::parse_uri_reference(url.absoluteString());
    if (!parsed) {
        return url.absoluteString();
    }
    std::string text;
    if (parsed->has_scheme()) {
        text += asciiLowercased(parsed->scheme());
        text += ':';
    }
    if (parsed->has_authority()) {
        text += "//";
        text += parsed->encoded_authority();
    }
    text += withoutDotSegments(parsed->encoded_path());
    if (parsed->has_query()) {
        text += '?';
        text += parsed->encoded_query();
    }
    return text;
}

} // namespace

URL MacPlaybackSourcePolicy::normalizedGrantURL(const URL& grantURL, const APIConfiguration& configuration)
{
    const auto grant = boost::urls::parse_uri_reference(grantURL.absoluteString());
    const auto base = boost::urls::parse_uri_reference(configuration.baseURL().absoluteString());
    if (!grant || !base) {
        rejectSource();
    }
    // These checks look at the grant as received, before any rewrite, so moving it to the API
    // server cannot hide a missing host or an unsupported scheme.
    const std::optional<std::string> host = lowercasedHost(*grant);
    if (!host || host->empty()) {
        rejectSource();
    }
    const std::string scheme = grant->has_scheme() ? asciiLowercased(grant->scheme()) : std::string();
    if (scheme != "http" && scheme != "https") {
        rejectSource();
    }
    if (grant->has_userinfo() || grant->has_fragment()) {
        rejectSource(); // a user or password, even an empty one, or a fragment, even an empty one
    }

    const std::optional<std::string> baseHost = lowercasedHost(*base);
    const bool loopback = AppConstants::StreamPlayer::SecurePlayback::isLoopbackHost(*host);
    const bool custom = configuration.networkEnvironment().kind() == VantrelNetwork::NetworkEnvironment::Kind::custom;
    // Outside the custom environment a foreign host that is not loopback is left alone, and then
    // has to be https to pass the final check.
    const bool rewrite = loopback || (custom && (!baseHost || *baseHost != *host));

    std::optional<URL> result = grantURL;
    std::optional<std::string> resultHost = host;
    std::string resultScheme = scheme;
    if (rewrite) {
        // The base's scheme, host and port exactly as written; the grant's path and query as
        // they are. The base's own path is not applied.
        std::string text;
        // With an https base on host api and path /v1, a loopback grant on port 8080 with path
        // /hls/a?t=1 becomes https on host api with path /hls/a?t=1. The port 8080 is gone, and
        // /v1 is not added.
        if (base->has_scheme()) {
            text += base->scheme();
            text += ':';
        }
        if (base->has_authority()) {
            text += "//";
            text += base->encoded_host_and_port();
        }
        text += grant->encoded_path();
        if (grant->has_query()) {
            text += '?';
            text += grant->encoded_query();
        }
        result = URL::make(text);
        // The final check must judge the new origin, so host and scheme are replaced together with
        // the URL. A base without a host leaves this absent and is rejected below.
        resultHost = baseHost;
        resultScheme = asciiLowercased(base->scheme());
    }
    if (!result || !resultHost || resultHost->empty()) {
        rejectSource();
    }
    if (resultScheme == "https") {
        return std::move(*result);
    }
    // Plain http only on the API host of a server that is itself configured over plain http.
    if (resultScheme == "http" && resultHost == baseHost && base->scheme() == "http") {
        return std::move(*result);
    }
    rejectSource();
}

std::optional<URL> MacPlaybackSourcePolicy::localFile(const MacPlaybackRequest& request,
                                                      const std::vector<MediaDownload>& downloads,
                                                      const std::function<bool(const URL&)>& exists)
{
    const std::optional<MediaDownloadAsset> asset = request.media.downloadAsset();
    if (!asset) {
        return std::nullopt;
    }
    // Pointers into the caller's list, valid because that list is not changed during the call;
    // sorting them moves no records.
    std::vector<const MediaDownload*> candidates;
    for (const MediaDownload& download : downloads) {
        if (download.asset == *asset && download.playableLocalFileURL()) {
            candidates.push_back(&download);
        }
    }

    // A named file never falls through to the search below: any mismatch throws, so the caller
    // does not silently get another file.
    if (const std::optional<URL>& named = request.localFileURL) {
        if (asciiLowercased(named->scheme()) != "file") {
            throw MacPlaybackIssue::missingLocalFile();
        }
        const std::string wanted = standardized(*named);
        const bool recorded = std::ranges::any_of(candidates, [&wanted](const MediaDownload* candidate) {
            return standardized(*candidate->playableLocalFileURL()) == wanted;
        });
        // The file is looked up only once a record matches, and under the caller's own spelling,
        // which is also what gets returned.
        if (!recorded || !exists(*named)) {
            throw MacPlaybackIssue::missingLocalFile();
        }
        return named;
    }

    std::ranges::stable_sort(candidates, [](const MediaDownload* lhs, const MediaDownload* rhs) {
        return lhs->isPreferredAssetState(*rhs);
    });
    // Missing files are skipped, so a stale record does not hide an older download that is still
    // there.
    for (const MediaDownload* candidate : candidates) {
        URL file = *candidate->playableLocalFileURL();
        if (exists(file)) {
            return file;
        }
    }
    return std::nullopt;
}

} // namespace Vantrel
