/*
 * Turns slash-separated text into a list of cleaned components, and that list into a relative path
 * or a full URL. appendComponents does all the checking; joined and url take the list as it is, so
 * text has to pass through appendComponents first. A refusal comes back as a value, which
 * description turns into a message.
 */
#include "client/domain/entities/StreamPath.h"

#include "network/request/PercentEncoding.h"
#include "network/support/Text.h"
#include "network/support/URLAssembly.h"

#include <boost/url/parse.hpp>

#include <algorithm>

namespace Vantrel::StreamPath {

std::optional<RefusedComponent> appendComponents(std::vector<std::string>& components, std::string_view text)
{
    std::size_t start = 0;
    // The bound includes the end of the text, where the piece is empty and dropped. For "a//b" the
    // pieces are "a", "" and "b"; the last search finds no slash, so start becomes 5, past the
    // size of 4, and the loop ends.
    while (start <= text.size()) {
        const std::size_t slash = std::min(text.find('/', start), text.size());
        const std::string_view component =
            VantrelNetwork::Text::trimmingWhitespaceAndNewlines(text.substr(start, slash - start));
        start = slash + 1;
        if (component.empty()) {
            continue;
        }
        if (component == "." || component == "..") {
            return RefusedComponent{Refusal::componentIsTraversal, std::string(component)};
        }
        if (component.find(':') != std::string_view::npos) {
            return RefusedComponent{Refusal::componentContainsColon, std::string(component)};
        }
        if (component.find('\\') != std::string_view::npos) {
            return RefusedComponent{Refusal::componentContainsBackslash, std::string(component)};
        }
        // Pieces accepted before a refusal stay in the caller's list: "a/../b" returns ".." with
        // "a" already appended.
        components.emplace_back(component);
    }
    return std::nullopt;
}

std::string description(Refusal reason, std::string_view component, std::string_view owner)
{
    std::string text = "The stream path component \"";
    text += component;
    text += '"';
    switch (reason) {
    case Refusal::componentIsTraversal:
        return text + " attempts to escape the " + std::string(owner) + " directory.";
    case Refusal::componentContainsColon:
        return text + " cannot contain colon characters.";
    case Refusal::componentContainsBackslash:
        return text + " cannot contain backslash characters.";
    }
    return text;
}

std::string joined(const std::vector<std::string>& components)
{
    std::string path;
    for (const std::string& component : components) {
        if (!path.empty()) {
            path += '/';
        }
        path += component;
    }
    return path;
}

VantrelNetwork::URL url(const VantrelNetwork::URL& baseURL, std::string_view folder,
                        const std::vector<std::string>& components)
{
    // A URL value always holds a valid reference.
    const auto base = boost::urls::parse_uri_reference(baseURL.absoluteString()).value();
    // The base path is taken in its encoded form and only the components are encoded below, so
    // escapes already in it are not encoded twice. With base path "/v1", folder "movies" and
    // component "a b" the result is "/v1/movies/a%20b".
    std::string path(base.encoded_path());
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += folder;
    for (const std::string& component : components) {
        path += '/';
        VantrelNetwork::appendPercentEncoded(path, component, VantrelNetwork::URLCharacterSet::pathSegment);
    }
    return VantrelNetwork::URL(VantrelNetwork::detail::assembleURL(base, path));
}

} // namespace Vantrel::StreamPath
