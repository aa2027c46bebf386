/*
 * Works out the message, link and poster for sharing one title, from the input and the deployment
 * hosts alone. The call operator tries link sources in order of preference, and each helper
 * answers with an empty optional when its source is blank or unusable, which lets the next one be
 * tried. A title with no usable link still gives an intent, with a message of one line.
 */
#include "client/usecases/ShareContentUseCase.h"

#include "client/config/APIConfiguration.h"
#include "client/config/DeploymentHosts.h"
#include "client/support/RandomUUID.h"
#include "client/text/LocalizedText.h"
#include "network/support/Text.h"

#include <boost/uuid/uuid_io.hpp>

namespace Vantrel {

using VantrelNetwork::URL;

namespace {

/// The trimmed text, none when blank.
std::optional<std::string> nonBlank(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    std::string trimmed(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*text));
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return trimmed;
}

bool isWebURL(const URL& url)
{
    // The scheme is lowered first, so "HTTPS" from data passes as well as "https".
    const std::string scheme = VantrelNetwork::Text::asciiLowercased(url.scheme());
    return scheme == "https" || scheme == "http";
}

std::optional<URL> webURL(const std::optional<std::string>& text)
{
    const auto trimmed = nonBlank(text);
    if (!trimmed) {
        return std::nullopt;
    }
    std::optional<URL> url = URL::make(*trimmed);
    if (!url || !isWebURL(*url)) {
        return std::nullopt;
    }
    return url;
}

std::optional<URL> appDeepLink(const ShareContentUseCase::Input& input)
{
    const auto host = nonBlank(input.appDeepLinkHost);
    if (!host) {
        return std::nullopt;
    }
    return URL::make("vantrel2://" + *host + "/" + boost::uuids::to_string(input.contentID));
}

std::optional<URL> linkCandidate(const ShareContentUseCase::Input& input, const std::optional<URL>& appLink)
{
    if (auto homepage = webURL(input.homepage)) {
        return homepage;
    }
    // The database page needs a TMDB id, so without one the app link is the answer, and it may
    // itself be empty.
    if (!input.tmdbID) {
        return appLink;
    }
    const char* word = input.contentType == ShareContentType::movie ? "movie/" : "tv/";
    const std::string site = DeploymentHosts::resolve(DeploymentHosts::Setting::movieDatabaseSite).host;
    return URL::make(serverAddress("https", site) + "/" + word + std::to_string(*input.tmdbID));
}

std::optional<URL> posterImage(const ShareContentUseCase::Input& input)
{
    // The backdrop steps in only when the poster path is absent or blank. A poster address that is
    // present but refused below gives no image, and the backdrop is not tried.
    auto path = nonBlank(input.posterPath);
    if (!path) {
        path = nonBlank(input.backdropPath);
    }
    if (!path) {
        return std::nullopt;
    }
    if (const std::optional<URL> url = URL::make(*path); url && !url->scheme().empty()) {
        // A full address from data is used only over http or https.
        return isWebURL(*url) ? url : std::nullopt;
    }
    const std::string images = DeploymentHosts::resolve(DeploymentHosts::Setting::movieDatabaseImage).host;
    // The path is appended as it is, so it has to bring its own leading slash: "/abc.jpg" ends as
    // "/t/p/w780/abc.jpg" on the image host.
    return URL::make(serverAddress("https", images) + "/t/p/w780" + *path);
}

} // namespace

ShareContentUseCase::Input ShareContentUseCase::Input::movie(
    boost::uuids::uuid contentID, std::string title, std::optional<std::int64_t> tmdbID,
    std::optional<std::string> imdbID, std::optional<std::string> homepage, std::optional<std::string> posterPath,
    std::optional<std::string> backdropPath, std::optional<URL> webShareURL)
{
    // The values are matched to the fields by position. Several neighbours are optional strings,
    // so a swapped pair would still compile; keep this order in step with the declaration of
    // `Input`.
    return Input{ContentType::movie,     contentID,           std::move(title),
                 tmdbID,                 std::move(imdbID),   std::move(homepage),
                 std::move(posterPath),  std::move(backdropPath), std::string("movie"),
                 std::move(webShareURL)};
}

ShareContentUseCase::Input ShareContentUseCase::Input::show(
    boost::uuids::uuid contentID, std::string title, std::optional<std::int64_t> tmdbID,
    std::optional<std::string> imdbID, std::optional<std::string> homepage, std::optional<std::string> posterPath,
    std::optional<std::string> backdropPath, std::optional<URL> webShareURL)
{
    Input input = movie(contentID, std::move(title), tmdbID, std::move(imdbID), std::move(homepage),
                        std::move(posterPath), std::move(backdropPath), std::move(webShareURL));
    // Both fields must change together: the content type picks "tv/" for the database page, and
    // the host word picks the app link.
    input.contentType = ContentType::show;
    input.appDeepLinkHost = "show";
    return input;
}

ShareContentUseCase::ShareIntent ShareContentUseCase::operator()(const Input& input) const
{
    const std::optional<URL> appLink = appDeepLink(input);
    std::optional<URL> url = input.webShareURL && isWebURL(*input.webShareURL) ? input.webShareURL : std::nullopt;
    if (!url) {
        url = linkCandidate(input, appLink);
    }
    // Still needed after `linkCandidate`, which comes back empty when the database address does
    // not parse.
    if (!url) {
        url = appLink;
    }
    std::string message = LocalizedText::formatted(
        Architecture::LocalizedStringResource("Check out %@ on Vantrel2."), {input.title});
    if (url) {
        message += "\n" + url->absoluteString();
    }
    // `message` already holds the link text, so `url` can be moved from here.
    return ShareIntent{randomUUID(), input.contentID, input.title, std::move(message), std::move(url),
                       posterImage(input)};
}

} // namespace Vantrel
