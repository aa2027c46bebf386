/*
 * Picks the one credential used for direct calls to the movie database and shapes requests to suit
 * it. `resolve` lists candidates in order of preference and lets `firstNonEmpty` choose, first
 * among tokens and then among keys. The kind recorded there later decides whether `defaultHeaders`
 * adds a header or `apiKey` hands out a value, never both.
 */
#include "client/config/TMDBConfiguration.h"

#include "client/config/APIConfiguration.h"
#include "client/config/DeploymentHosts.h"
#include "network/support/Text.h"

namespace Vantrel {

VantrelNetwork::URL TMDBConfiguration::apiBaseURL()
{
    // Built from a checked host; a failure would stop the process.
    return VantrelNetwork::URL(
        serverAddress("https", DeploymentHosts::resolve(DeploymentHosts::Setting::movieDatabaseAPI).host) + "/3");
}

std::optional<std::string> TMDBConfiguration::firstNonEmpty(const std::vector<std::optional<std::string>>& candidates)
{
    for (const auto& candidate : candidates) {
        if (!candidate) {
            continue;
        }
        // Trimming happens before the emptiness test, so a variable holding only spaces counts as
        // unset and the search goes on.
        const std::string_view trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*candidate);
        if (!trimmed.empty()) {
            return std::string(trimmed);
        }
    }
    return std::nullopt;
}

std::optional<TMDBConfiguration> TMDBConfiguration::resolve(const EnvironmentLookup& environment, const Bundle& bundle)
{
    // List order is precedence: with "TMDB_BEARER_TOKEN" blank and "TMDB_ACCESS_TOKEN" set to "
    // abc ", the token is "abc", whatever the bundle holds.
    std::vector<std::optional<std::string>> tokens{environment("TMDB_BEARER_TOKEN"), environment("TMDB_ACCESS_TOKEN"),
                                                   environment("TMDB_API_READ_ACCESS_TOKEN")};
    for (const std::string_view setting : bearerTokenSettings) {
        tokens.push_back(bundle.textValue(setting));
    }
    if (auto token = firstNonEmpty(tokens)) {
        return TMDBConfiguration(apiBaseURL(), Authentication::bearerToken(std::move(*token)));
    }
    // Reached only when no token was found, so a key in the environment loses even to a token in
    // the bundle.
    std::vector<std::optional<std::string>> keys{environment("TMDB_API_KEY"), environment("TMDB_V3_API_KEY")};
    for (const std::string_view setting : apiKeySettings) {
        keys.push_back(bundle.textValue(setting));
    }
    if (auto key = firstNonEmpty(keys)) {
        return TMDBConfiguration(apiBaseURL(), Authentication::apiKey(std::move(*key)));
    }
    return std::nullopt;
}

std::optional<std::string> TMDBConfiguration::apiKey() const
{
    if (authentication_.isAPIKey()) {
        return authentication_.text();
    }
    return std::nullopt;
}

VantrelNetwork::HTTPHeaders TMDBConfiguration::defaultHeaders() const
{
    const VantrelNetwork::HTTPHeaders& json = VantrelNetwork::HTTPHeaders::defaultJSON();
    if (!authentication_.isBearerToken()) {
        return json;
    }
    // The shared defaults are const; the merge yields a separate set, so the token does not end up
    // in them.
    return json.mergingCaseInsensitive({{"Authorization", "Bearer " + authentication_.text()}});
}

} // namespace Vantrel
