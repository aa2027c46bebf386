#pragma once

// The two forms of a share link: the web form on the share host ("https://<host>/m/550",
// "/s/1399" for a show), which a browser opens, and the app form in the application's own
// scheme ("vantrel2://tmdb/movie/550", ".../show/1399"), which opens the title in the client.

#include "client/domain/entities/share/ShareResolution.h"
#include "network/core/URL.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

struct ShareLinkURL {
    ShareContentType mediaType = ShareContentType::movie;
    /// At least 1 in every value read from a link; not checked when built.
    std::int64_t tmdbID = 0;

    /// The title a link names, or none. Scheme, host and path words compare without regard to
    /// case; the path is split into its decoded segments with empty ones dropped (a trailing
    /// slash is harmless); query, fragment, port and user information play no part. The app
    /// form takes only "movie" and "show" below the host "tmdb"; the web form only "m" and "s"
    /// on exactly `shareHost` (no subdomain), over https or http. The id is an optional sign
    /// and decimal digits (leading zeros allowed) within the signed 64-bit range, at least 1.
    static std::optional<ShareLinkURL> read(const VantrelNetwork::URL& url, std::string_view shareHost);
    /// On this installation's share host (the deployment settings', else the build's).
    static std::optional<ShareLinkURL> read(const VantrelNetwork::URL& url);
    /// Text that is no URL names nothing.
    static std::optional<ShareLinkURL> read(std::string_view text);

    /// "https://<share host>/m/550".
    std::optional<VantrelNetwork::URL> canonicalWebURL(std::string_view shareHost) const;
    std::optional<VantrelNetwork::URL> canonicalWebURL() const;
    /// "vantrel2://tmdb/movie/550".
    std::optional<VantrelNetwork::URL> appDeepLinkURL() const;

    friend bool operator==(const ShareLinkURL&, const ShareLinkURL&) = default;
};

} // namespace Vantrel
