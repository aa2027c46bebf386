#include "platform/streaming/PlaylistRewriter.h"

#include "network/support/Text.h"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

namespace Vantrel {

namespace {

using VantrelNetwork::Text::asciiLowercased;

class Rewriter {
public:
    Rewriter(const VantrelNetwork::URL& base,
             const std::function<std::optional<std::string>(const VantrelNetwork::URL&)>& proxyForm)
        : base_(boost::urls::parse_uri(base.absoluteString())), proxyForm_(proxyForm)
    {
    }

    /// The text that replaces one URI reference.
    std::string replacement(std::string_view reference) const
    {
        if (!base_) {
            return std::string(reference);
        }
        const auto parsed = boost::urls::parse_uri_reference(reference);
        if (!parsed) {
            return std::string(reference);
        }
        boost::urls::url resolved;
        if (!boost::urls::resolve(*base_, *parsed, resolved)) {
            return std::string(reference);
        }
        const auto url = VantrelNetwork::URL::make(resolved.buffer());
        if (!url) {
            return std::string(reference);
        }
        if (auto proxied = proxyForm_(*url)) {
            return std::move(*proxied);
        }
        return url->absoluteString();
    }

    /// A tag line with every URI="…" attribute rewritten.
    std::string tagLine(std::string_view line) const
    {
        std::string out;
        std::size_t position = 0;
        while (true) {
            const auto found = line.find("URI=\"", position);
            // Only a whole attribute name counts: it follows the tag's ':' or a ','.
            if (found == std::string_view::npos) {
                break;
            }
            const bool attribute = found > 0 && (line[found - 1] == ':' || line[found - 1] == ',');
            const auto valueStart = found + 5;
            const auto valueEnd = line.find('"', valueStart);
            if (!attribute || valueEnd == std::string_view::npos) {
                out.append(line.substr(position, valueStart - position));
                position = valueStart;
                continue;
            }
            out.append(line.substr(position, valueStart - position));
            out.append(replacement(line.substr(valueStart, valueEnd - valueStart)));
            position = valueEnd;
        }
        out.append(line.substr(position));
        return out;
    }

private:
    boost::system::result<boost::urls::url_view> base_;
    const std::function<std::optional<std::string>(const VantrelNetwork::URL&)>& proxyForm_;
};

} // namespace

std::string rewritePlaylist(std::string_view playlist, const VantrelNetwork::URL& playlistURL,
                            const std::function<std::optional<std::string>(const VantrelNetwork::URL&)>& proxyForm)
{
    const Rewriter rewriter(playlistURL, proxyForm);
    std::string out;
    out.reserve(playlist.size() + playlist.size() / 2);
    std::size_t start = 0;
    while (start < playlist.size()) {
        auto end = playlist.find('\n', start);
        const bool lastLine = end == std::string_view::npos;
        if (lastLine) {
            end = playlist.size();
        }
        std::string_view line = playlist.substr(start, end - start);
        std::string_view ending = lastLine ? std::string_view() : std::string_view("\n");
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
            ending = lastLine ? std::string_view("\r") : std::string_view("\r\n");
        }
        // Blank space around a URI line is not part of the URI.
        const auto first = line.find_first_not_of(" \t");
        const auto last = line.find_last_not_of(" \t");
        if (first == std::string_view::npos) {
            out.append(line);
        } else if (line[first] == '#') {
            out.append(line.starts_with("#EXT") ? rewriter.tagLine(line) : std::string(line));
        } else {
            out.append(line.substr(0, first));
            out.append(rewriter.replacement(line.substr(first, last - first + 1)));
            out.append(line.substr(last + 1));
        }
        out.append(ending);
        start = end + 1;
    }
    return out;
}

bool isPlaylistResponse(std::string_view contentType, std::string_view path)
{
    const auto type = asciiLowercased(contentType);
    if (type.find("mpegurl") != std::string::npos) {
        return true;
    }
    const auto lowerPath = asciiLowercased(path);
    return lowerPath.ends_with(".m3u8") || lowerPath.ends_with(".m3u");
}

} // namespace Vantrel
