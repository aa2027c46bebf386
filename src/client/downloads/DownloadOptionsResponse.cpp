/*
 * Reads the server's reply about the video, audio and subtitle choices for a download and settles
 * which of them are selected at first. `decode` first looks for a reply wrapped under another key,
 * then reads the asset and one of two shapes: lists already in the domain form, or the server's
 * own form, which the `Backend…` types read and convert. Missing texts are filled during that
 * conversion, including ids made from an option's position. `makeDefaultSelection` runs last
 * because it checks the reply's defaults against the ids of the finished lists. A reply with
 * neither shape complete ends in an error that names its keys.
 */
#include "client/downloads/DownloadOptionsResponse.h"

#include "client/downloads/DownloadReplyDecoding.h"

#include <algorithm>
#include <cctype>

namespace Vantrel {

namespace {

using namespace DownloadReplyDecoding;
using VantrelNetwork::DecodingError;

// Works byte by byte. The lambda takes `unsigned char` because `std::tolower` is undefined for the
// negative values a signed `char` can hold.
std::string lowercasedOptionText(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The server's form of one video choice. Its fields are optional, and `downloadOption` decides
// what stands in for a missing one.
struct BackendDownloadVideoOption {
    static constexpr std::string_view typeName = "BackendDownloadVideoOption";
    std::optional<std::string> id, name, label, details;
    std::optional<std::int64_t> height;
    std::optional<std::string> dynamicRange;
    std::optional<std::vector<std::string>> sourceTags;
    std::optional<std::int64_t> estimatedBytes;
    std::optional<bool> hasDolbyVision, hasHDR, isIMAX;

    static BackendDownloadVideoOption decode(const JsonReader& o)
    {
        using V = BackendDownloadVideoOption;
        V v;
        readOptionalTexts<V>(o, v, {{"id", &V::id}, {"name", &V::name}, {"label", &V::label}, {"details", &V::details}});
        v.height = o.decodeIfPresent<std::int64_t>("height");
        v.dynamicRange = o.decodeIfPresent<std::string>("dynamicRange");
        v.sourceTags = o.decodeIfPresent<std::vector<std::string>>("sourceTags");
        v.estimatedBytes = o.decodeIfPresent<std::int64_t>("estimatedBytes");
        v.hasDolbyVision = o.decodeIfPresent<bool>("hasDolbyVision");
        // Two spellings, because the snake-case conversion turns "has_hdr" into "hasHdr"; the same
        // goes for "isImax" below.
        v.hasHDR = decodeFirstIfPresent<bool>(o, {"hasHDR", "hasHdr"});
        v.isIMAX = decodeFirstIfPresent<bool>(o, {"isIMAX", "isImax"});
        return v;
    }

    DownloadVideoOption downloadOption(const std::string& fallbackID) const
    {
        DownloadVideoOption option;
        // Blank texts count as missing in these chains. An option without id and name gets
        // `fallbackID`, so it can still be selected.
        option.id = trimmedNonEmpty(id).value_or(trimmedNonEmpty(name).value_or(fallbackID));
        option.label = trimmedNonEmpty(label).value_or(trimmedNonEmpty(name).value_or(trimmedNonEmpty(details).value_or("Video")));
        // A height sent as a number wins. Otherwise it is read from the name, the label and the
        // details, in that order.
        option.height = height ? height
                               : DownloadOptionsResponse::inferredHeight(
                                     {trimmedNonEmpty(name), trimmedNonEmpty(label), trimmedNonEmpty(details)});
        option.dynamicRange = trimmedNonEmpty(dynamicRange);
        // The flags are used only when the server sent no text for the range. Both flags give
        // "Dolby Vision HDR", one gives "Dolby Vision" or "HDR", and with neither the field stays
        // empty.
        if (!option.dynamicRange) {
            const bool dolbyVision = hasDolbyVision.value_or(false);
            const bool hdr = hasHDR.value_or(false);
            if (dolbyVision) {
                option.dynamicRange = hdr ? "Dolby Vision HDR" : "Dolby Vision";
            } else if (hdr) {
                option.dynamicRange = "HDR";
            }
        }
        for (const std::string& tag : sourceTags.value_or(std::vector<std::string>{})) {
            if (std::optional<std::string> trimmed = trimmedNonEmpty(tag)) {
                option.sourceTags.push_back(std::move(*trimmed));
            }
        }
        // The flag becomes a tag unless one is there already in whatever letter case: with the tag
        // "imax" nothing is added. This runs after the loop, so it compares trimmed tags.
        if (isIMAX.value_or(false) && std::ranges::none_of(option.sourceTags, [](const std::string& tag) {
                return lowercasedOptionText(tag) == "imax";
            })) {
            option.sourceTags.emplace_back("IMAX");
        }
        option.estimatedBytes = estimatedBytes;
        return option;
    }
};

// The server's form of one audio choice. Several fields can carry the same fact (`id` and
// `identifier`, `hasAtmos` and `isAtmos`), and `downloadOption` sets which one wins.
struct BackendDownloadAudioOption {
    static constexpr std::string_view typeName = "BackendDownloadAudioOption";
    std::optional<std::string> id, identifier, label, details, language, languageCode, codec, channels;
    std::optional<bool> hasAtmos, isAtmos;

    static BackendDownloadAudioOption decode(const JsonReader& o)
    {
        using A = BackendDownloadAudioOption;
        A a;
        readOptionalTexts<A>(o, a,
                             {{"id", &A::id}, {"identifier", &A::identifier}, {"label", &A::label},
                              {"details", &A::details}, {"language", &A::language}, {"languageCode", &A::languageCode},
                              {"codec", &A::codec}, {"channels", &A::channels}});
        a.hasAtmos = o.decodeIfPresent<bool>("hasAtmos");
        a.isAtmos = o.decodeIfPresent<bool>("isAtmos");
        return a;
    }

    DownloadAudioOption downloadOption(const std::string& fallbackID) const
    {
        DownloadAudioOption option;
        option.id = trimmedNonEmpty(id).value_or(trimmedNonEmpty(identifier).value_or(fallbackID));
        // A language code is preferred; the `language` text is taken as it stands when there is
        // none, so the result need not be a code.
        option.languageCode = trimmedNonEmpty(languageCode) ? trimmedNonEmpty(languageCode) : trimmedNonEmpty(language);
        // The details come before the identifier here, as they are the text meant for reading.
        option.label = trimmedNonEmpty(label).value_or(
            trimmedNonEmpty(details).value_or(trimmedNonEmpty(identifier).value_or("Audio")));
        option.codec = trimmedNonEmpty(codec);
        option.channels = trimmedNonEmpty(channels);
        // Presence decides, not the value: an `isAtmos` of false wins over a `hasAtmos` of true.
        // With neither, the field stays empty, which differs from false.
        option.isAtmos = isAtmos ? isAtmos : hasAtmos;
        return option;
    }
};

// The server's form of one subtitle choice, converted like the audio form. The file name is kept
// only as a source for the format.
struct BackendDownloadSubtitleOption {
    static constexpr std::string_view typeName = "BackendDownloadSubtitleOption";
    std::optional<std::string> id, identifier, label, filename, language, languageCode, format;

    static BackendDownloadSubtitleOption decode(const JsonReader& o)
    {
        using S = BackendDownloadSubtitleOption;
        S s;
        readOptionalTexts<S>(o, s,
                             {{"id", &S::id}, {"identifier", &S::identifier}, {"label", &S::label},
                              {"filename", &S::filename}, {"language", &S::language},
                              {"languageCode", &S::languageCode}, {"format", &S::format}});
        return s;
    }

    DownloadSubtitleOption downloadOption(const std::string& fallbackID) const
    {
        DownloadSubtitleOption option;
        option.id = trimmedNonEmpty(id).value_or(trimmedNonEmpty(identifier).value_or(fallbackID));
        option.languageCode = trimmedNonEmpty(languageCode) ? trimmedNonEmpty(languageCode) : trimmedNonEmpty(language);
        option.label = trimmedNonEmpty(label).value_or(trimmedNonEmpty(identifier).value_or("Subtitle"));
        // Without a stated format, the extension of the file name stands in for it.
        option.format = trimmedNonEmpty(format) ? trimmedNonEmpty(format) : fileExtension(trimmedNonEmpty(filename));
        return option;
    }
};

/// The reply's defaults: the domain keys, or the ones the snake-case conversion gives
/// ("video_option_id" reads as "videoOptionId"). Each of the three is required.
DownloadSelection replyDefaults(const JsonReader& object)
{
    const JsonReader defaults = object.nested("defaults");
    if (defaults.kind() != JsonReader::Kind::object) {
        defaults.failTypeMismatch("DownloadSelection");
    }
    // The unnamed pointer parameter carries no value. It lets the compiler deduce `T`, so callers
    // pass a null pointer of the wanted type.
    const auto required = [&defaults]<class T>(std::string_view key, std::string_view alternate, T*) {
        std::optional<T> value = decodeFirstIfPresent<T>(defaults, {key, alternate});
        if (!value) {
            // Reports the canonical key as missing (or null).
            return defaults.decode<T>(key);
        }
        return std::move(*value);
    };
    DownloadSelection selection;
    selection.videoOptionID = required("videoOptionID", "videoOptionId", static_cast<std::string*>(nullptr));
    selection.audioOptionIDs =
        required("audioOptionIDs", "audioOptionIds", static_cast<std::vector<std::string>*>(nullptr));
    selection.subtitleOptionIDs =
        required("subtitleOptionIDs", "subtitleOptionIds", static_cast<std::vector<std::string>*>(nullptr));
    return selection;
}

// Absent or null defaults mean none, and `makeDefaultSelection` then chooses alone. Defaults that
// are present go through `replyDefaults`, so a partial object is an error and is not treated as
// none.
std::optional<DownloadSelection> optionalReplyDefaults(const JsonReader& object)
{
    if (!object.contains("defaults") || object.nested("defaults").isNull()) {
        return std::nullopt;
    }
    return replyDefaults(object);
}

// Tries an "asset" object first, then builds one from "type" and the ids beside it. Errors in
// either attempt are read as none, so a reply with usable options is not lost over its asset.
std::optional<MediaDownloadAsset> decodeReplyAsset(const JsonReader& object)
{
    if (std::optional<MediaDownloadAsset> asset =
            readIgnoringErrors([&] { return object.decodeIfPresent<MediaDownloadAsset>("asset"); })) {
        return asset;
    }
    return readIgnoringErrors([&]() -> std::optional<MediaDownloadAsset> {
        const std::optional<MediaDownloadAssetType> type = object.decodeIfPresent<MediaDownloadAssetType>("type");
        if (!type) {
            return std::nullopt;
        }
        const std::optional<boost::uuids::uuid> movieID = decodeFirstUUIDIfPresent(object, {"movieID", "movieId"});
        // A lambda, so the show id is read only for the two types that need it.
        const auto showID = [&] { return decodeFirstUUIDIfPresent(object, {"showID", "showId"}); };
        switch (*type) {
        case MediaDownloadAssetType::movie:
            return movieID ? std::optional(MediaDownloadAsset::movie(*movieID)) : std::nullopt;
        case MediaDownloadAssetType::episode: {
            const std::optional<boost::uuids::uuid> show = showID();
            const std::optional<boost::uuids::uuid> episode = decodeFirstUUIDIfPresent(object, {"episodeID", "episodeId"});
            // Both ids are needed; with one alone there is no asset, and the caller gets none.
            return show && episode ? std::optional(MediaDownloadAsset::episode(*show, *episode)) : std::nullopt;
        }
        case MediaDownloadAssetType::season: {
            const std::optional<boost::uuids::uuid> show = showID();
            const std::optional<std::int64_t> season = object.decodeIfPresent<std::int64_t>("seasonNumber");
            return show && season ? std::optional(MediaDownloadAsset::season(*show, *season)) : std::nullopt;
        }
        }
        return std::nullopt;
    });
}

// Reads one kind of option in the server's form and converts each entry, keeping the order. That
// order matters: the first video and audio options are the fallback choices in
// `makeDefaultSelection`.
template <class Backend, class Option>
std::vector<Option> convertedBackendOptions(const JsonReader& object, std::string_view key, std::string_view prefix)
{
    std::vector<Option> options;
    const std::vector<Backend> backend = decodeArrayOrSingleValue<Backend>(object, key);
    for (std::size_t i = 0; i < backend.size(); ++i) {
        // The fallback id is the prefix and the position from zero, such as "video-0" or
        // "subtitle-2". It holds for this list only: the same option at another position gets
        // another id.
        options.push_back(backend[i].downloadOption(std::string(prefix) + std::to_string(i)));
    }
    return options;
}

[[noreturn]] void failNeitherShape(const JsonReader& object)
{
    std::vector<std::string> rootKeys = object.allKeys();
    // Sorted so that the same set of keys gives the same message whatever order they arrive in.
    std::ranges::sort(rootKeys);
    std::string roots;
    for (const std::string& key : rootKeys) {
        roots += (roots.empty() ? "" : ", ") + key;
    }
    std::string missing;
    // Lists the absent keys of both shapes. An object with just "error" and "video" reports
    // "videoOptions, audioOptions, subtitleOptions, audio, subtitles" as missing and "error,
    // video" as root keys.
    for (const char* key : {"videoOptions", "audioOptions", "subtitleOptions", "video", "audio", "subtitles"}) {
        if (!object.contains(key)) {
            missing += (missing.empty() ? "" : ", ") + std::string(key);
        }
    }
    throw DecodingError(DecodingError::Kind::dataCorrupted, "",
                        "Invalid download options response: missing " + missing + ". Root keys: " +
                            (roots.empty() ? "<none>" : roots) + ".");
}

} // namespace

std::optional<std::int64_t> DownloadOptionsResponse::inferredHeight(const std::vector<std::optional<std::string>>& texts)
{
    static constexpr std::int64_t heights[] = {4320, 2160, 1080, 720, 576, 480};
    // The order of the texts outranks the size: the first text that names a height decides, even
    // if a later one names a larger height.
    for (const std::optional<std::string>& text : texts) {
        if (!text) {
            continue;
        }
        const std::string lowered = lowercasedOptionText(*text);
        for (const std::int64_t height : heights) {
            const std::string digits = std::to_string(height);
            // A bare number is not enough, as it could be part of a title; it needs a "p" or an
            // "x" beside it. "1920x1080" matches "x1080" and gives 1080, while "1080" alone gives
            // none.
            for (const std::string& form : {digits + "p", digits + " p", "x" + digits, digits + "x"}) {
                if (lowered.find(form) != std::string::npos) {
                    return height;
                }
            }
        }
    }
    return std::nullopt;
}

DownloadSelection DownloadOptionsResponse::makeDefaultSelection(const std::optional<DownloadSelection>& provided,
                                                               const std::vector<DownloadVideoOption>& videoOptions,
                                                               const std::vector<DownloadAudioOption>& audioOptions,
                                                               const std::vector<DownloadSubtitleOption>& subtitleOptions)
{
    // Ids the reply names but does not offer are dropped through this test, so a selection does
    // not point at a missing option.
    const auto offered = [](const auto& options, const std::string& id) {
        return std::ranges::any_of(options, [&id](const auto& option) { return option.id == id; });
    };
    DownloadSelection selection;
    if (provided && offered(videoOptions, provided->videoOptionID)) {
        selection.videoOptionID = provided->videoOptionID;
    } else if (!videoOptions.empty()) {
        selection.videoOptionID = videoOptions.front().id;
    }
    if (provided) {
        for (const std::string& id : provided->audioOptionIDs) {
            // At most three audio options are taken, in the order given, and ids not offered do
            // not count. With a, b, c and d offered, the defaults a, x, b, c, d give a, b and c.
            if (offered(audioOptions, id) && selection.audioOptionIDs.size() < 3) {
                selection.audioOptionIDs.push_back(id);
            }
        }
        for (const std::string& id : provided->subtitleOptionIDs) {
            if (offered(subtitleOptions, id)) {
                selection.subtitleOptionIDs.push_back(id);
            }
        }
    }
    // Tested on the result and not on `provided`, so defaults whose audio ids were all dropped
    // also fall back to the first option.
    if (selection.audioOptionIDs.empty() && !audioOptions.empty()) {
        selection.audioOptionIDs.push_back(audioOptions.front().id);
    }
    // Audio falls back to one option, subtitles to the full list. An empty list in the defaults is
    // treated the same as no defaults, so it also selects each subtitle offered.
    if (selection.subtitleOptionIDs.empty()) {
        for (const DownloadSubtitleOption& option : subtitleOptions) {
            selection.subtitleOptionIDs.push_back(option.id);
        }
    }
    return selection;
}

DownloadOptionsResponse DownloadOptionsResponse::decode(const JsonReader& reader)
{
    // Has to come first: the keys checked below lie inside the wrapper, so the outer object would
    // be refused as having neither shape.
    if (std::optional<DownloadOptionsResponse> nested =
            unwrappedReply<DownloadOptionsResponse>(reader, {"data", "options", "downloadOptions"})) {
        return std::move(*nested);
    }
    DownloadOptionsResponse response;
    response.asset = decodeReplyAsset(reader);
    std::optional<DownloadSelection> provided;
    // A shape counts only with its three keys together. When both are complete the domain form
    // wins, and a partly present domain form does not stop the server's form from being read.
    if (reader.contains("videoOptions") && reader.contains("audioOptions") && reader.contains("subtitleOptions")) {
        response.videoOptions = reader.decode<std::vector<DownloadVideoOption>>("videoOptions");
        response.audioOptions = reader.decode<std::vector<DownloadAudioOption>>("audioOptions");
        response.subtitleOptions = reader.decode<std::vector<DownloadSubtitleOption>>("subtitleOptions");
        provided = optionalReplyDefaults(reader);
    } else if (reader.contains("video") && reader.contains("audio") && reader.contains("subtitles")) {
        response.videoOptions = convertedBackendOptions<BackendDownloadVideoOption, DownloadVideoOption>(reader, "video", "video-");
        response.audioOptions = convertedBackendOptions<BackendDownloadAudioOption, DownloadAudioOption>(reader, "audio", "audio-");
        response.subtitleOptions =
            convertedBackendOptions<BackendDownloadSubtitleOption, DownloadSubtitleOption>(reader, "subtitles", "subtitle-");
        provided = optionalReplyDefaults(reader);
    } else {
        failNeitherShape(reader);
    }
    // Uses the converted lists, so the defaults are matched against the final ids, including those
    // made from a position.
    response.defaults = makeDefaultSelection(provided, response.videoOptions, response.audioOptions, response.subtitleOptions);
    return response;
}

} // namespace Vantrel
