#pragma once

#include "client/config/Bundle.h"
#include "client/config/ProcessEnvironment.h"
#include "network/core/HTTPHeaders.h"
#include "network/core/URL.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// How the client reaches the movie database's version-3 API directly: the API base URL and
/// the credential. The credential is a secret: it is never logged or shown.
class TMDBConfiguration {
public:
    /// A bearer token or an API key.
    class Authentication {
    public:
        static Authentication bearerToken(std::string token) { return Authentication(Kind::bearerToken, std::move(token)); }
        static Authentication apiKey(std::string key) { return Authentication(Kind::apiKey, std::move(key)); }

        bool isBearerToken() const noexcept { return kind_ == Kind::bearerToken; }
        bool isAPIKey() const noexcept { return kind_ == Kind::apiKey; }
        /// The token or the key.
        const std::string& text() const noexcept { return text_; }

        friend bool operator==(const Authentication&, const Authentication&) = default;

    private:
        enum class Kind { bearerToken, apiKey };
        Authentication(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
        Kind kind_;
        std::string text_;
    };

    TMDBConfiguration(VantrelNetwork::URL baseURL, Authentication authentication)
        : baseURL_(std::move(baseURL)), authentication_(std::move(authentication))
    {
    }

    /// https, the movie database's API host, path "/3".
    static VantrelNetwork::URL apiBaseURL();

    /// The configuration of the first credential found, trimmed, blank values skipped:
    /// bearer tokens from the environment ("TMDB_BEARER_TOKEN", "TMDB_ACCESS_TOKEN",
    /// "TMDB_API_READ_ACCESS_TOKEN"), then from the bundle ("TMDBBearerToken",
    /// "TMDBAccessToken"); only then API keys from the environment ("TMDB_API_KEY",
    /// "TMDB_V3_API_KEY"), then from the bundle ("TMDBAPIKey", "TMDBV3APIKey"); last the
    /// deployment's default key (bundle "TMDBDefaultAPIKey"). None when there is no credential
    /// at all: the client then talks to the movie database only through the platform server.
    static std::optional<TMDBConfiguration> resolve(const EnvironmentLookup& environment, const Bundle& bundle);
    /// The bundle's bearer-token settings and API-key settings, in the order `resolve` reads them.
    static constexpr std::array<std::string_view, 2> bearerTokenSettings{"TMDBBearerToken", "TMDBAccessToken"};
    static constexpr std::array<std::string_view, 3> apiKeySettings{"TMDBAPIKey", "TMDBV3APIKey", "TMDBDefaultAPIKey"};

    /// The first text that is not empty after trimming white space and line breaks, trimmed.
    static std::optional<std::string> firstNonEmpty(const std::vector<std::optional<std::string>>& candidates);

    const VantrelNetwork::URL& baseURL() const noexcept { return baseURL_; }
    const Authentication& authentication() const noexcept { return authentication_; }
    /// The key of an API-key configuration; none for a bearer token.
    std::optional<std::string> apiKey() const;
    /// The default JSON headers; for a bearer token also "Authorization" "Bearer <token>",
    /// which replaces any header whose name differs from it only in letter case. An API key
    /// travels as the "api_key" query parameter instead.
    VantrelNetwork::HTTPHeaders defaultHeaders() const;

    friend bool operator==(const TMDBConfiguration&, const TMDBConfiguration&) = default;

private:
    VantrelNetwork::URL baseURL_;
    Authentication authentication_;
};

} // namespace Vantrel
