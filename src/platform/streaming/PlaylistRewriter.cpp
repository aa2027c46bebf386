/*
 * Turns the URIs of an HLS playlist into ones the player can fetch, and reads the tags that
 * describe its variants, segments and renditions. A single resolver holds the playlist's parsed
 * URL. The rewriting copies the text line by line and puts new URIs in place, while the readers
 * visit trimmed lines, split tag attributes into name and value, and build plain lists. Several
 * readers carry state from a tag line to the URI line after it, so lines must be visited in
 * playlist order. Attribute names and values are views into the playlist text, copied into strings
 * or parsed before they are returned.
 */
#include "platform/streaming/PlaylistRewriter.h"

#include "network/support/Text.h"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Vantrel {

namespace {

using VantrelNetwork::Text::asciiLowercased;

// Resolves references against one base and asks `proxyForm` for a substitute. It owns neither the
// text its parsed base looks into nor the function, so both must outlive it.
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
        // Three outcomes in order: an unresolved reference comes back as written, a resolved one
        // takes the proxy's form, and one the proxy declines becomes the absolute URL.
        // `proxyForm_` therefore sees resolved URLs, not relative text.
        const auto url = resolved(reference);
        if (!url) {
            return std::string(reference);
        }
        if (auto proxied = proxyForm_(*url)) {
            return std::move(*proxied);
        }
        return url->absoluteString();
    }

    /// The reference resolved against the playlist's URL; none when either does not parse.
    std::optional<VantrelNetwork::URL> resolved(std::string_view reference) const
    {
        // A base that did not parse is kept as a failed result, not thrown, so with such a base no
        // reference resolves and a rewritten playlist keeps its URIs.
        if (!base_) {
            return std::nullopt;
        }
        // Relative and absolute references both parse here. With a playlist at /a/b/list.m3u8,
        // "seg1.ts" resolves to /a/b/seg1.ts and "/c.ts" to /c.ts on the same host.
        const auto parsed = boost::urls::parse_uri_reference(reference);
        boost::urls::url resolved;
        if (!parsed || !boost::urls::resolve(*base_, *parsed, resolved)) {
            return std::nullopt;
        }
        return VantrelNetwork::URL::make(resolved.buffer());
    }

    /// A tag line with every URI="…" attribute rewritten.
    std::string tagLine(std::string_view line) const
    {
        // `position` marks the first character not yet copied to `out`. Each turn copies up to and
        // including an opening quote and moves past it, so the search goes forward and ends.
        std::string out;
        std::size_t position = 0;
        while (true) {
            const auto found = line.find("URI=\"", position);
            // Only a whole attribute name counts: it follows the tag's ':' or a ','.
            if (found == std::string_view::npos) {
                break;
            }
            // A longer name that ends in URI, such as X-URI, has '-' before the match and is left
            // alone. The test for `found > 0` keeps the look back inside the line.
            const bool attribute = found > 0 && (line[found - 1] == ':' || line[found - 1] == ',');
            const auto valueStart = found + 5;
            const auto valueEnd = line.find('"', valueStart);
            // With another name or an unclosed quote, the text is copied through the opening quote
            // unchanged and the search goes on behind it.
            if (!attribute || valueEnd == std::string_view::npos) {
                out.append(line.substr(position, valueStart - position));
                position = valueStart;
                continue;
            }
            out.append(line.substr(position, valueStart - position));
            out.append(replacement(line.substr(valueStart, valueEnd - valueStart)));
            // The closing quote is not skipped but copied with the text that follows. In
            // #EXT-X-MAP:URI="a.mp4" the match is at 11, the value runs from 16 to 21, and copying
            // resumes at the quote at 21.
            position = valueEnd;
        }
        out.append(line.substr(position));
        return out;
    }

private:
    // A failed parse stays in here and is tested by `resolved`. On success it is a view that does
    // not own its characters.
    boost::system::result<boost::urls::url_view> base_;
    const std::function<std::optional<std::string>(const VantrelNetwork::URL&)>& proxyForm_;
};

} // namespace

std::string rewritePlaylist(std::string_view playlist, const VantrelNetwork::URL& playlistURL,
                            const std::function<std::optional<std::string>(const VantrelNetwork::URL&)>& proxyForm)
{
    const Rewriter rewriter(playlistURL, proxyForm);
    std::string out;
    // Replaced URIs tend to be longer than relative ones, so half as much again is reserved. This
    // saves reallocations and is no limit.
    out.reserve(playlist.size() + playlist.size() / 2);
    std::size_t start = 0;
    while (start < playlist.size()) {
        auto end = playlist.find('\n', start);
        const bool lastLine = end == std::string_view::npos;
        // Text after the last newline still counts as a line but gets no newline added. A playlist
        // that ends in a newline leaves `start` at its size, and the loop ends without an extra
        // empty line.
        if (lastLine) {
            end = playlist.size();
        }
        std::string_view line = playlist.substr(start, end - start);
        std::string_view ending = lastLine ? std::string_view() : std::string_view("\n");
        // The '\r' is taken off before the URI is cut out, else it would become part of the
        // reference. It goes back through `ending`, so mixed line endings survive line by line.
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
            // Comment lines that do not start with #EXT are copied whole, even when they contain
            // something that looks like a URI attribute.
            out.append(line.starts_with("#EXT") ? rewriter.tagLine(line) : std::string(line));
        } else {
            // The blank space on both sides is copied back around the new URI, so just the
            // reference itself changes.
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
    // A substring test on the lower-cased type accepts the various registered and x- spellings,
    // with or without parameters such as a charset.
    if (type.find("mpegurl") != std::string::npos) {
        return true;
    }
    // The path decides whenever the type does not match, even if the type names something else.
    // The suffix must end the text, so a path with a query after ".m3u8" does not count.
    const auto lowerPath = asciiLowercased(path);
    return lowerPath.ends_with(".m3u8") || lowerPath.ends_with(".m3u");
}

namespace {

/// The attributes of a tag line after its ':': NAME=value pairs split at commas outside quotes,
/// quoted values without their quotes.
std::vector<std::pair<std::string_view, std::string_view>> playlistTagAttributes(std::string_view list)
{
    // The pairs are views into `list`, which must outlive them. Names are taken as written,
    // without trimming or a change of case.
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    std::size_t position = 0;
    while (position < list.size()) {
        const auto equals = list.find('=', position);
        if (equals == std::string_view::npos) {
            break;
        }
        const auto name = list.substr(position, equals - position);
        std::size_t valueStart = equals + 1;
        std::size_t valueEnd = 0;
        std::size_t next = 0;
        // The comma that ends a quoted pair is searched from the closing quote on. In A="x,y",B=1
        // the value runs from 3 to 6, the next comma is at 7, and B starts at 8.
        if (valueStart < list.size() && list[valueStart] == '"') {
            ++valueStart;
            valueEnd = list.find('"', valueStart);
            // Without a closing quote the value's end is unknown, so this pair and the rest of the
            // list are dropped; the pairs before it are kept.
            if (valueEnd == std::string_view::npos) {
                break;
            }
            next = list.find(',', valueEnd);
        } else {
            next = valueEnd = list.find(',', valueStart);
        }
        // An unquoted last value has no comma after it and `valueEnd` is npos, so it is cut to the
        // list's size before the length is taken.
        attributes.emplace_back(name, list.substr(valueStart, std::min(valueEnd, list.size()) - valueStart));
        if (next == std::string_view::npos) {
            break;
        }
        position = next + 1;
    }
    return attributes;
}

std::optional<double> playlistNumber(std::string_view text)
{
    double value = 0;
    // The whole text has to be a number: "30fps", " 30" and empty text give none. from_chars also
    // accepts "inf", "nan" and a minus sign, which the finite and non-negative tests turn away.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value) && value >= 0
               ? std::optional(value)
               : std::nullopt;
}

/// The entries of a CODECS attribute, lower-cased.
std::vector<std::string> playlistVariantsCodecs(std::string_view value)
{
    std::vector<std::string> codecs;
    std::size_t start = 0;
    // Empty entries are skipped: "a,,b" gives "a" and "b". The last entry ends at the text's size,
    // which puts `start` one past it and ends the loop.
    while (start <= value.size()) {
        const auto comma = std::min(value.find(',', start), value.size());
        if (comma > start) {
            codecs.push_back(asciiLowercased(value.substr(start, comma - start)));
        }
        start = comma + 1;
    }
    return codecs;
}

/// The value of the attribute `name`, if the list holds it.
std::optional<std::string_view> playlistAttribute(const std::vector<std::pair<std::string_view, std::string_view>>& attributes,
                                                  std::string_view name)
{
    // The first of several equal names wins, and case matters. The view returned looks into the
    // playlist text, not into `attributes`, so it stays valid after a temporary vector is gone.
    for (const auto& [key, value] : attributes) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

/// Resolves the URIs a playlist names against its URL, and nothing more.
Rewriter playlistResolver(const VantrelNetwork::URL& playlistURL)
{
    // Static because the resolver keeps a reference to the function: a local one would be gone
    // when this returns.
    static const std::function<std::optional<std::string>(const VantrelNetwork::URL&)> noProxy =
        [](const VantrelNetwork::URL&) { return std::optional<std::string>(); };
    return Rewriter(playlistURL, noProxy);
}

/// Calls `visit` with each line that is not blank, without the blank space around it.
template <class Visit>
void forEachPlaylistLine(std::string_view playlist, Visit visit)
{
    std::size_t position = 0;
    while (position < playlist.size()) {
        auto end = playlist.find('\n', position);
        if (end == std::string_view::npos) {
            end = playlist.size();
        }
        const std::string_view line = playlist.substr(position, end - position);
        // Moved on before the visit, past the newline or past the end for a last line without one.
        position = end + 1;
        const auto first = line.find_first_not_of(" \t\r");
        // Visitors get at least one character, which is why they may call `line.front()` without a
        // test. '\r' counts as blank, so CRLF playlists need no care of their own.
        if (first != std::string_view::npos) {
            visit(line.substr(first, line.find_last_not_of(" \t\r") - first + 1));
        }
    }
}

} // namespace

std::vector<PlaylistVariantEntry> playlistVariants(std::string_view playlist)
{
    static constexpr std::string_view tag = "#EXT-X-STREAM-INF:";
    std::vector<PlaylistVariantEntry> entries;
    forEachPlaylistLine(playlist, [&entries](std::string_view line) {
        // The colon is part of the tag, so a tag whose name merely begins the same way does not
        // match.
        if (!line.starts_with(tag)) {
            return;
        }
        PlaylistVariantEntry entry;
        for (const auto& [name, value] : playlistTagAttributes(line.substr(tag.size()))) {
            if (name == "BANDWIDTH") {
                entry.bandwidth = playlistNumber(value);
            } else if (name == "FRAME-RATE") {
                entry.frameRate = playlistNumber(value);
            } else if (name == "VIDEO-RANGE") {
                entry.videoRange = std::string(value);
            } else if (name == "RESOLUTION") {
                // "1920x1080" splits at 4 into 1920 and 1080. Each half is parsed by itself, so a
                // bad one leaves just its own field empty.
                const auto x = value.find('x');
                if (x != std::string_view::npos) {
                    entry.width = playlistNumber(value.substr(0, x));
                    entry.height = playlistNumber(value.substr(x + 1));
                }
            } else if (name == "CODECS") {
                entry.codecs = playlistVariantsCodecs(value);
            }
        }
        // The entry is added at its tag, with whatever attributes were readable, and does not wait
        // for a URI line. `playlistMediaEntries` does wait, so the two lists can differ in length.
        entries.push_back(std::move(entry));
    });
    return entries;
}

std::vector<PlaylistReference> playlistReferences(std::string_view playlist, const VantrelNetwork::URL& playlistURL)
{
    const Rewriter resolver = playlistResolver(playlistURL);
    std::vector<PlaylistReference> references;
    const auto add = [&](PlaylistReference::Kind kind, std::string_view reference, double duration, bool audio) {
        if (auto url = resolver.resolved(reference)) {
            references.push_back(PlaylistReference{kind, std::move(*url), duration, audio});
        }
    };
    // Empty means the next URI line is a segment. A held false still marks a variant, one without
    // sound of its own, so the test below is for presence and not for the value.
    std::optional<bool> variantCarriesAudio; // after a stream entry: its URI line comes next
    double duration = 0;
    forEachPlaylistLine(playlist, [&](std::string_view line) {
        if (line.front() != '#') {
            if (variantCarriesAudio) {
                add(PlaylistReference::Kind::variantPlaylist, line, 0, *variantCarriesAudio);
            } else {
                add(PlaylistReference::Kind::segment, line, duration, false);
            }
            // Both belong to one URI line. Without the reset a segment lacking its own EXTINF
            // would inherit the duration before it, and a second URI would pass for a variant.
            variantCarriesAudio.reset();
            duration = 0;
            return;
        }
        const auto colon = line.find(':');
        const auto tag = line.substr(0, colon);
        const auto attributes =
            colon == std::string_view::npos ? decltype(playlistTagAttributes(line)){} : playlistTagAttributes(line.substr(colon + 1));
        const auto attribute = [&attributes](std::string_view name) { return playlistAttribute(attributes, name); };
        // The value here is no attribute list but a duration and an optional title: "9.6,Intro"
        // gives 9.6. Without a comma the whole value is read, and an unreadable one counts as 0.
        if (tag == "#EXTINF" && colon != std::string_view::npos) {
            const auto value = line.substr(colon + 1);
            duration = playlistNumber(value.substr(0, value.find(','))).value_or(0);
        } else if (tag == "#EXT-X-STREAM-INF") {
            bool audio = false;
            for (const auto& codec : playlistVariantsCodecs(attribute("CODECS").value_or(""))) {
                // Compared by prefix because codec entries carry a profile after the name, as in
                // "mp4a.40.2".
                audio = audio || codec.starts_with("mp4a") || codec.starts_with("ac-3") || codec.starts_with("ec-3") ||
                        codec.starts_with("opus") || codec.starts_with("flac") || codec.starts_with("alac");
            }
            // CODECS "avc1.64001f,mp4a.40.2" gives true, and the same entry with an AUDIO
            // attribute gives false. Without CODECS it is false as well.
            variantCarriesAudio = audio && !attribute("AUDIO");
        } else if (tag == "#EXT-X-MAP") {
            if (const auto uri = attribute("URI")) {
                add(PlaylistReference::Kind::initialization, *uri, 0, false);
            }
        } else if (tag == "#EXT-X-MEDIA" && attribute("TYPE") == "AUDIO") {
            if (const auto uri = attribute("URI")) {
                add(PlaylistReference::Kind::audioPlaylist, *uri, 0, false);
            }
        }
    });
    return references;
}

std::vector<PlaylistMediaEntry> playlistMediaEntries(std::string_view playlist)
{
    static constexpr std::string_view mediaTag = "#EXT-X-MEDIA:";
    static constexpr std::string_view streamTag = "#EXT-X-STREAM-INF:";
    std::vector<PlaylistMediaEntry> entries;
    std::optional<PlaylistMediaEntry> variant; // after a stream entry: its URI line comes next
    const auto text = [](std::optional<std::string_view> value) {
        return value ? std::optional<std::string>(*value) : std::nullopt;
    };
    forEachPlaylistLine(playlist, [&](std::string_view line) {
        if (line.front() != '#') {
            // The entry takes its place in the order at its URI line, not at its tag. Segment
            // lines have no pending entry and add nothing, which keeps the result empty for a
            // media playlist.
            if (variant) {
                entries.push_back(std::move(*variant));
                variant.reset();
            }
            return;
        }
        if (line.starts_with(streamTag)) {
            // A second stream entry before any URI line replaces the first, which then does not
            // appear in the result.
            variant = PlaylistMediaEntry{};
            variant->audioGroup = text(playlistAttribute(playlistTagAttributes(line.substr(streamTag.size())), "AUDIO"));
            return;
        }
        if (!line.starts_with(mediaTag)) {
            return;
        }
        const auto attributes = playlistTagAttributes(line.substr(mediaTag.size()));
        const auto type = playlistAttribute(attributes, "TYPE");
        // An empty URI counts as a missing one. A tag without TYPE also leaves here, since an
        // empty optional equals neither word.
        if ((type != "AUDIO" && type != "VIDEO") || playlistAttribute(attributes, "URI").value_or("").empty()) {
            return;
        }
        // The values follow the field order of `PlaylistMediaEntry` and must change with it. The
        // closing nullopt is the audio group, which belongs to stream entries.
        entries.push_back(PlaylistMediaEntry{
            type == "AUDIO" ? PlaylistMediaEntry::Kind::audioRendition : PlaylistMediaEntry::Kind::videoRendition,
            std::string(playlistAttribute(attributes, "NAME").value_or("")),
            text(playlistAttribute(attributes, "LANGUAGE")),
            text(playlistAttribute(attributes, "ASSOC-LANGUAGE")),
            std::string(playlistAttribute(attributes, "GROUP-ID").value_or("")),
            playlistAttribute(attributes, "DEFAULT") == "YES",
            std::nullopt,
        });
    });
    return entries;
}

std::vector<PlaylistSubtitleRendition> playlistSubtitleRenditions(std::string_view playlist,
                                                                  const VantrelNetwork::URL& playlistURL)
{
    static constexpr std::string_view mediaTag = "#EXT-X-MEDIA:";
    static constexpr std::string_view streamTag = "#EXT-X-STREAM-INF:";
    const Rewriter resolver = playlistResolver(playlistURL);
    std::vector<PlaylistSubtitleRendition> renditions;
    // The group the player's stream entries show; the first entry that names one decides.
    std::optional<std::string> shownGroup;
    forEachPlaylistLine(playlist, [&](std::string_view line) {
        if (line.starts_with(streamTag)) {
            const auto group = playlistAttribute(playlistTagAttributes(line.substr(streamTag.size())), "SUBTITLES");
            // Later entries that name another group are ignored, and entries without SUBTITLES do
            // not decide anything.
            if (group && !shownGroup) {
                shownGroup = std::string(*group);
            }
            return;
        }
        if (!line.starts_with(mediaTag)) {
            return;
        }
        const auto attributes = playlistTagAttributes(line.substr(mediaTag.size()));
        const auto uri = playlistAttribute(attributes, "URI");
        if (playlistAttribute(attributes, "TYPE") != "SUBTITLES" || !uri) {
            return;
        }
        auto url = resolver.resolved(*uri);
        if (!url) {
            return;
        }
        const auto language = playlistAttribute(attributes, "LANGUAGE");
        renditions.push_back(PlaylistSubtitleRendition{
            std::string(playlistAttribute(attributes, "NAME").value_or("")),
            language ? std::optional<std::string>(*language) : std::nullopt,
            std::string(playlistAttribute(attributes, "GROUP-ID").value_or("")),
            playlistAttribute(attributes, "DEFAULT") == "YES",
            playlistAttribute(attributes, "FORCED") == "YES",
            std::move(*url),
        });
    });
    // Filtered after the whole pass because renditions may stand before the stream entry that
    // names their group. If that entry names a group no rendition has, the result is empty.
    if (shownGroup) {
        std::erase_if(renditions, [&shownGroup](const PlaylistSubtitleRendition& rendition) {
            return rendition.groupID != *shownGroup;
        });
    }
    return renditions;
}

} // namespace Vantrel
