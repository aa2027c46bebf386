/*
 * Turns the downloads server's JSON replies, whose key names and wrappers vary, into download jobs
 * and batches. The work has two steps. The decode functions read a reply into response values,
 * settling status, stage, asset and titles from several possible sources. Then job() and batch()
 * build the domain values, for which the caller supplies a fallback asset and the base address for
 * images. Metadata in the backend's own form is therefore kept unresolved between the steps,
 * together with the fallbacks found in the reply around it. Within a job the order matters: asset
 * and download URL come before the status, and the status before the stage.
 */
#include "client/downloads/DownloadJobResponse.h"

#include "client/downloads/DownloadReplyDecoding.h"
#include "client/support/RandomUUID.h"

#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Vantrel {

namespace {

using namespace DownloadReplyDecoding;
using VantrelNetwork::DecodingError;
using VantrelNetwork::URL;

std::optional<std::string> optionalJobText(const JsonReader& object, std::string_view key)
{
    return object.decodeIfPresent<std::string>(key);
}

// Words outside these three give no type rather than an error. A missing word takes the same way
// out, since an empty optional compares unequal to every literal.
std::optional<MediaDownloadAssetType> assetTypeWord(const std::optional<std::string>& word)
{
    const std::optional<std::string> normal = normalizedWord(word, false);
    if (normal == "movie") {
        return MediaDownloadAssetType::movie;
    }
    if (normal == "episode") {
        return MediaDownloadAssetType::episode;
    }
    if (normal == "season") {
        return MediaDownloadAssetType::season;
    }
    return std::nullopt;
}

/// First of "type", "mediaKind": the exact raw form, else a type word. `strictText` makes a
/// non-text value in the second pass an error.
std::optional<MediaDownloadAssetType> replyAssetType(const JsonReader& object, bool strictText)
{
    // The errors of this first pass are dropped because a text that is not an exact raw form may
    // still be a type word for the second pass.
    if (std::optional<MediaDownloadAssetType> exact = readIgnoringErrors(
            [&] { return decodeFirstIfPresent<MediaDownloadAssetType>(object, {"type", "mediaKind"}); })) {
        return exact;
    }
    const auto text = [&] { return decodeFirstIfPresent<std::string>(object, {"type", "mediaKind"}); };
    // Job replies pass false, so a number under "type" only leaves the type unknown. Backend
    // metadata passes true, so the same number makes that decoding fail and its caller moves on to
    // another source.
    return assetTypeWord(strictText ? text() : readIgnoringErrors(text));
}

/// A URL text; anything else fails as corrupted data.
std::optional<URL> optionalJobURL(const JsonReader& object, std::initializer_list<std::string_view> keys)
{
    return firstPresent<URL>(object, keys, [](const JsonReader& o, std::string_view key) {
        const JsonReader value = o.nested(key);
        // The dereference below relies on failDataCorrupted not returning. The job decoder does
        // not catch this error, so one malformed download URL fails the whole job, whereas a
        // malformed asset ID merely counts as missing.
        std::optional<URL> url = URL::make(value.readStringView());
        if (!url) {
            value.failDataCorrupted("Invalid URL string.");
        }
        return std::move(*url);
    });
}

bool isHTTPAddress(const URL& url)
{
    std::string scheme = url.scheme();
    std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return (scheme == "http" || scheme == "https") && url.host() && !url.host()->empty();
}

/// Metadata taken from a reply carries no local path and no address other than http or https.
OfflineMediaMetadata replySafeMetadata(OfflineMediaMetadata metadata)
{
    // Local paths describe files on this device, so a value sent by the server must not survive
    // here. A refused image address is merely cleared, and the rest of the metadata stays usable.
    metadata.localPosterPath.reset();
    metadata.localBackdropPath.reset();
    if (metadata.posterURL && !isHTTPAddress(*metadata.posterURL)) {
        metadata.posterURL.reset();
    }
    if (metadata.backdropURL && !isHTTPAddress(*metadata.backdropURL)) {
        metadata.backdropURL.reset();
    }
    return metadata;
}

struct TrackProgress {
    static constexpr std::string_view typeName = "TrackProgress";
    std::optional<std::int64_t> total;
    std::optional<std::int64_t> completed;
    static TrackProgress decode(const JsonReader& o)
    {
        return {o.decodeIfPresent<std::int64_t>("total"), o.decodeIfPresent<std::int64_t>("completed")};
    }
};

struct BackendHLSProgress {
    static constexpr std::string_view typeName = "BackendHLSProgress";
    std::optional<std::string> status, stage;
    std::optional<std::int64_t> processedItems, totalItems;
    std::optional<TrackProgress> video, audio, subtitles;
    std::optional<std::string> message;

    static BackendHLSProgress decode(const JsonReader& o)
    {
        // This check separates a wrong kind of value from an object that merely lacks fields. As
        // the job decoder reads "hlsProgress" without ignoring errors, a plain text there fails
        // the job, while an empty object is accepted with every member missing.
        if (o.kind() != JsonReader::Kind::object) {
            o.failTypeMismatch("BackendHLSProgress");
        }
        BackendHLSProgress p;
        p.status = optionalJobText(o, "status");
        p.stage = optionalJobText(o, "stage");
        p.processedItems = o.decodeIfPresent<std::int64_t>("processedItems");
        p.totalItems = o.decodeIfPresent<std::int64_t>("totalItems");
        p.video = o.decodeIfPresent<TrackProgress>("video");
        p.audio = o.decodeIfPresent<TrackProgress>("audio");
        p.subtitles = o.decodeIfPresent<TrackProgress>("subtitles");
        p.message = optionalJobText(o, "message");
        return p;
    }

    // Gives completed / total limited to 0 to 1, or nothing when either count is missing. A total
    // below 1 also gives nothing, which keeps the division away from zero. 3 of 4 gives 0.75, and
    // 5 of 4 gives 1.0.
    static std::optional<double> fraction(std::optional<std::int64_t> completed, std::optional<std::int64_t> total)
    {
        if (!completed || !total || *total < 1) {
            return std::nullopt;
        }
        return std::clamp(static_cast<double>(*completed) / static_cast<double>(*total), 0.0, 1.0);
    }

    // The plain mean of the fractions that can be computed, each with equal weight whatever its
    // item count. Items at 2 of 4 and video at 4 of 4 give (0.5 + 1.0) / 2 = 0.75. A part without
    // usable counts is left out instead of counting as zero, so the value can drop when a new
    // track starts to report. With no usable part there is no fraction.
    std::optional<double> fractionComplete() const
    {
        std::vector<double> parts;
        if (std::optional<double> items = fraction(processedItems, totalItems)) {
            parts.push_back(*items);
        }
        for (const std::optional<TrackProgress>* track : {&video, &audio, &subtitles}) {
            if (*track) {
                if (std::optional<double> part = fraction((*track)->completed, (*track)->total)) {
                    parts.push_back(*part);
                }
            }
        }
        if (parts.empty()) {
            return std::nullopt;
        }
        double sum = 0;
        for (const double part : parts) {
            sum += part;
        }
        return sum / static_cast<double>(parts.size());
    }
};

// Prefers a complete "asset" object and otherwise assembles one from loose ID fields. Each read
// ignores its own errors, so a malformed ID counts as missing and can't fail the job. When nothing
// fits, the result is empty and job() substitutes the caller's fallback asset.
std::optional<MediaDownloadAsset> replyJobAsset(const JsonReader& object, std::optional<MediaDownloadAssetType> type)
{
    if (std::optional<MediaDownloadAsset> asset =
            readIgnoringErrors([&] { return object.decodeIfPresent<MediaDownloadAsset>("asset"); })) {
        return asset;
    }
    const auto movieID = readIgnoringErrors([&] { return decodeFirstUUIDIfPresent(object, {"movieID", "movieId"}); });
    const auto showID = readIgnoringErrors([&] { return decodeFirstUUIDIfPresent(object, {"showID", "showId"}); });
    const auto episodeID =
        readIgnoringErrors([&] { return decodeFirstUUIDIfPresent(object, {"episodeID", "episodeId"}); });
    const auto season = readIgnoringErrors([&] { return object.decodeIfPresent<std::int64_t>("seasonNumber"); });
    const auto movie = [&]() -> std::optional<MediaDownloadAsset> {
        return movieID ? std::optional(MediaDownloadAsset::movie(*movieID)) : std::nullopt;
    };
    const auto episode = [&]() -> std::optional<MediaDownloadAsset> {
        return showID && episodeID ? std::optional(MediaDownloadAsset::episode(*showID, *episodeID)) : std::nullopt;
    };
    const auto seasonAsset = [&]() -> std::optional<MediaDownloadAsset> {
        return showID && season ? std::optional(MediaDownloadAsset::season(*showID, *season)) : std::nullopt;
    };
    // Without a type the IDs decide, and the order matters: episode comes before season because an
    // episode reply may carry a season number too. showID, episodeID and seasonNumber 2 together
    // give the episode, while showID and seasonNumber 2 alone give the season.
    if (!type) {
        if (auto found = movie()) {
            return found;
        }
        if (auto found = episode()) {
            return found;
        }
        return seasonAsset();
    }
    // A known type is binding. A reply typed as season that holds only a movie ID gives no asset
    // rather than a movie.
    switch (*type) {
    case MediaDownloadAssetType::movie:
        return movie();
    case MediaDownloadAssetType::episode:
        return episode();
    case MediaDownloadAssetType::season:
        return seasonAsset();
    }
    return std::nullopt;
}

// Picks one status from fields that may disagree. Statuses for which requiresRemoteRefresh is
// false count as decisive: a decisive "status" wins at once, then the first decisive candidate,
// then the evidence of a finished file. Only after these is an undecisive word accepted, "status"
// before the others. A reply with no known word at all ends as preparing, so an unfamiliar word
// does not fail the decoding.
DownloadJobStatus decidedJobStatus(const JsonReader& object, const std::optional<BackendHLSProgress>& hls,
                                   const std::optional<URL>& downloadURL, bool completed)
{
    const std::optional<DownloadJobStatus> primary = downloadJobStatusWord(optionalJobText(object, "status"));
    if (primary && !requiresRemoteRefresh(*primary)) {
        return *primary;
    }
    std::vector<DownloadJobStatus> candidates;
    // The order of this list is the precedence: the reply's own field stands before its
    // counterpart inside the HLS progress, and status fields before stage fields. Stage texts go
    // through the status table, so "remuxing" counts as preparing, while "uploading" is not in
    // that table and adds no candidate.
    for (const std::optional<std::string>& word :
         {optionalJobText(object, "hlsStatus"), hls ? hls->status : std::nullopt, optionalJobText(object, "stage"),
          hls ? hls->stage : std::nullopt}) {
        if (std::optional<DownloadJobStatus> status = downloadJobStatusWord(word)) {
            candidates.push_back(*status);
        }
    }
    for (const DownloadJobStatus candidate : candidates) {
        if (!requiresRemoteRefresh(candidate)) {
            return candidate;
        }
    }
    // A completion date or a download URL outranks undecisive words. If queued is not decisive, a
    // reply with status "queued" and a download URL becomes ready.
    if (completed || downloadURL) {
        return DownloadJobStatus::ready;
    }
    if (primary) {
        return *primary;
    }
    return candidates.empty() ? DownloadJobStatus::preparing : candidates.front();
}

// Keeps the stage consistent with the status already decided. An ended job has no stage and a
// ready one is at stage ready, whatever the stage fields say. Only queued and preparing jobs
// consult the words, the reply's own before the HLS one. Failing both, preparing is shown as
// remuxing and queued has no stage.
std::optional<DownloadJobStage> decidedJobStage(const JsonReader& object, const std::optional<BackendHLSProgress>& hls,
                                                DownloadJobStatus status)
{
    switch (status) {
    case DownloadJobStatus::failed:
    case DownloadJobStatus::cancelled:
    case DownloadJobStatus::expired:
        return std::nullopt;
    case DownloadJobStatus::ready:
        return DownloadJobStage::ready;
    case DownloadJobStatus::queued:
    case DownloadJobStatus::preparing:
        break;
    }
    if (std::optional<DownloadJobStage> stage = downloadJobStageWord(optionalJobText(object, "stage"))) {
        return stage;
    }
    if (std::optional<DownloadJobStage> stage = downloadJobStageWord(hls ? hls->stage : std::nullopt)) {
        return stage;
    }
    return status == DownloadJobStatus::preparing ? std::optional(DownloadJobStage::remuxing) : std::nullopt;
}

std::optional<std::string> trimmedLabel(const std::optional<std::string>& text) { return trimmedNonEmpty(text); }

} // namespace

// An unknown word gives nothing instead of an error, which lets decidedJobStatus go on to its next
// source. Matching is exact after normalizedWord, so each spelling the server may send needs its
// own entry. The table is built once, and its views point at literals that live as long as the
// program.
std::optional<DownloadJobStatus> downloadJobStatusWord(const std::optional<std::string>& word)
{
    const std::optional<std::string> normal = normalizedWord(word, true);
    if (!normal) {
        return std::nullopt;
    }
    static const std::pair<DownloadJobStatus, std::vector<std::string_view>> table[] = {
        {DownloadJobStatus::queued, {"queued", "pending", "waiting"}},
        {DownloadJobStatus::preparing,
         {"downloading", "processing", "preparing", "running", "in_progress", "active", "started", "remuxing",
          "packaging", "transcoding", "encoding", "selecting", "selecting_streams", "selectingstreams", "probing"}},
        {DownloadJobStatus::ready,
         {"completed", "complete", "ready", "available", "finished", "done", "success", "succeeded"}},
        {DownloadJobStatus::failed, {"failed", "error", "errored"}},
        {DownloadJobStatus::cancelled, {"cancelled", "canceled"}},
        {DownloadJobStatus::expired, {"expired"}},
    };
    for (const auto& [status, words] : table) {
        if (std::ranges::find(words, *normal) != words.end()) {
            return status;
        }
    }
    return std::nullopt;
}

// Shares many words with the status table but not their meaning: "pending" is queued as a status
// and probing as a stage. A new word for running work may need an entry in both tables, since
// decidedJobStatus reads stage texts as well.
std::optional<DownloadJobStage> downloadJobStageWord(const std::optional<std::string>& word)
{
    const std::optional<std::string> normal = normalizedWord(word, true);
    if (!normal) {
        return std::nullopt;
    }
    static const std::pair<DownloadJobStage, std::vector<std::string_view>> table[] = {
        {DownloadJobStage::probing, {"probing", "pending", "preparing"}},
        {DownloadJobStage::selectingStreams, {"selectingstreams", "selecting_streams", "selecting"}},
        {DownloadJobStage::remuxing, {"remuxing", "packaging", "transcoding", "encoding"}},
        {DownloadJobStage::tagging, {"tagging", "finalizing"}},
        {DownloadJobStage::uploading, {"uploading"}},
        {DownloadJobStage::ready, {"ready", "completed", "complete", "done", "finished"}},
    };
    for (const auto& [stage, words] : table) {
        if (std::ranges::find(words, *normal) != words.end()) {
            return stage;
        }
    }
    return std::nullopt;
}

// Strict about the fields it reads: a value of the wrong type fails the whole object.
// DownloadJobResponse::decode ignores that error and derives simpler metadata from the job's own
// fields instead. Missing fields are fine, and fallbacks are applied later in offlineMetadata().
BackendOfflineMetadata BackendOfflineMetadata::decode(const JsonReader& o)
{
    if (o.kind() != JsonReader::Kind::object) {
        o.failTypeMismatch("BackendOfflineMetadata");
    }
    using M = BackendOfflineMetadata;
    M m;
    m.type = replyAssetType(o, true);
    readOptionalTexts<M>(o, m,
                         {{"title", &M::title}, {"releaseDate", &M::releaseDate}, {"showTitle", &M::showTitle},
                          {"episodeTitle", &M::episodeTitle}, {"overview", &M::overview},
                          {"posterPath", &M::posterPath}, {"backdropPath", &M::backdropPath},
                          {"selectedVideoLabel", &M::selectedVideoLabel}});
    m.year = o.decodeIfPresent<std::int64_t>("year");
    m.tmdbID = decodeFirstIfPresent<std::int64_t>(o, {"tmdbID", "tmdbId"});
    m.movieID = decodeFirstUUIDIfPresent(o, {"movieID", "movieId"});
    m.showID = decodeFirstUUIDIfPresent(o, {"showID", "showId"});
    m.episodeID = decodeFirstUUIDIfPresent(o, {"episodeID", "episodeId"});
    m.seasonNumber = o.decodeIfPresent<std::int64_t>("seasonNumber");
    m.episodeNumber = o.decodeIfPresent<std::int64_t>("episodeNumber");
    m.selectedAudioLabels = o.decodeIfPresent<std::vector<std::string>>("selectedAudioLabels");
    m.selectedSubtitleLabels = o.decodeIfPresent<std::vector<std::string>>("selectedSubtitleLabels");
    return m;
}

// Reads the first four characters after trimming. "2021-05-03" gives 2021.
std::optional<std::int64_t> BackendOfflineMetadata::yearOfReleaseDate(const std::optional<std::string>& releaseDate)
{
    const std::optional<std::string> trimmed = trimmedNonEmpty(releaseDate);
    if (!trimmed || trimmed->size() < 4) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const char* begin = trimmed->data();
    const auto [end, error] = std::from_chars(begin, begin + 4, value);
    // All four characters must be consumed. For "21-05" the parser stops after "21", so there is
    // no year instead of the year 21.
    if (error != std::errc() || end != begin + 4) {
        return std::nullopt;
    }
    return value;
}

// Accepts either a full address or a path below the image base. For the path "a.jpg", with or
// without a leading slash, and the size "w500", the result is the base followed by
// "/t/p/w500/a.jpg". The base is joined as it stands, so one ending in a slash would give a double
// slash.
std::optional<URL> BackendOfflineMetadata::imageURL(const std::optional<std::string>& path, std::string_view size,
                                                    std::string_view imageBase)
{
    const std::optional<std::string> trimmed = trimmedNonEmpty(path);
    if (!trimmed) {
        return std::nullopt;
    }
    if (std::optional<URL> url = URL::make(*trimmed); url && !url->scheme().empty()) {
        return isHTTPAddress(*url) ? url : std::nullopt;
    }
    const std::string relative = trimmed->front() == '/' ? *trimmed : "/" + *trimmed;
    std::optional<URL> url = URL::make(std::string(imageBase) + "/t/p/" + std::string(size) + relative);
    return url && isHTTPAddress(*url) ? url : std::nullopt;
}

std::optional<OfflineMediaMetadata> BackendOfflineMetadata::offlineMetadata(
    std::optional<MediaDownloadAssetType> fallbackType, const std::optional<MediaDownloadAsset>& fallbackAsset,
    const std::optional<std::string>& fallbackTitle, const std::optional<std::string>& fallbackShowTitle,
    std::string_view imageBase) const
{
    // The metadata's own type comes first, then the type of the surrounding job reply, then that
    // of its asset. Without a type or a non-blank title there is no metadata at all, as both are
    // needed for a usable entry.
    const std::optional<MediaDownloadAssetType> resolvedType =
        type ? type : (fallbackType ? fallbackType : (fallbackAsset ? std::optional(fallbackAsset->type) : std::nullopt));
    if (!resolvedType) {
        return std::nullopt;
    }
    std::optional<std::string> displayTitle = trimmedNonEmpty(episodeTitle);
    if (!displayTitle) {
        displayTitle = trimmedNonEmpty(title);
    }
    if (!displayTitle) {
        displayTitle = trimmedNonEmpty(fallbackTitle);
    }
    if (!displayTitle) {
        return std::nullopt;
    }
    OfflineMediaMetadata result;
    result.type = *resolvedType;
    result.title = *displayTitle;
    // When an episode title is present without a show title, "title" is taken as the name of the
    // show. Title "Harbour" with episode title "Pilot" gives the display title "Pilot" and the
    // show title "Harbour".
    if (std::optional<std::string> show = trimmedNonEmpty(showTitle)) {
        result.showTitle = show;
    } else if (trimmedNonEmpty(episodeTitle)) {
        result.showTitle = trimmedNonEmpty(title);
    } else {
        result.showTitle = trimmedNonEmpty(fallbackShowTitle);
    }
    // Each ID falls back on its own, so the result can combine IDs from the metadata with others
    // from the asset.
    result.movieID = movieID ? movieID : (fallbackAsset ? fallbackAsset->movieID : std::nullopt);
    result.showID = showID ? showID : (fallbackAsset ? fallbackAsset->showID : std::nullopt);
    result.episodeID = episodeID ? episodeID : (fallbackAsset ? fallbackAsset->episodeID : std::nullopt);
    result.tmdbID = tmdbID;
    result.year = year ? year : yearOfReleaseDate(releaseDate);
    result.seasonNumber = seasonNumber ? seasonNumber : (fallbackAsset ? fallbackAsset->seasonNumber : std::nullopt);
    result.episodeNumber = episodeNumber;
    result.overview = trimmedNonEmpty(overview);
    result.posterURL = imageURL(posterPath, "w500", imageBase);
    result.backdropURL = imageURL(backdropPath, "w1280", imageBase);
    result.videoLabel = trimmedNonEmpty(selectedVideoLabel);
    // Pairs each source list with its target so that audio and subtitle labels follow the same
    // rules: a missing list counts as empty, labels are trimmed, blank ones are dropped and the
    // order is kept.
    for (const auto& [labels, into] : {std::pair{&selectedAudioLabels, &result.audioLabels},
                                       std::pair{&selectedSubtitleLabels, &result.subtitleLabels}}) {
        for (const std::string& label : labels->value_or(std::vector<std::string>{})) {
            if (std::optional<std::string> trimmed = trimmedLabel(label)) {
                into->push_back(std::move(*trimmed));
            }
        }
    }
    result.episodeTitle = *resolvedType == MediaDownloadAssetType::episode ? displayTitle : std::nullopt;
    return result;
}

DownloadJobResponse DownloadJobResponse::decode(const JsonReader& reader)
{
    // A wrapped reply is answered by its inner job alone. Fields beside the wrapper key are not
    // merged in.
    if (std::optional<DownloadJobResponse> nested = unwrappedReply<DownloadJobResponse>(reader, {"data", "job", "download"})) {
        return std::move(*nested);
    }
    DownloadJobResponse job;
    std::optional<std::string> id = decodeFirstIfPresent<std::string>(reader, {"jobID", "jobId", "id"});
    // The job ID is the one field a reply can't do without. Other fields may be absent, though
    // most of them still fail the job when present with the wrong type.
    if (!id) {
        throw DecodingError(DecodingError::Kind::keyNotFound, "", "No value associated with key jobID.");
    }
    job.jobID = std::move(*id);
    const std::optional<BackendHLSProgress> hls = reader.decodeIfPresent<BackendHLSProgress>("hlsProgress");
    const std::optional<MediaDownloadAssetType> type = replyAssetType(reader, false);
    job.asset = replyJobAsset(reader, type);
    job.downloadURL = optionalJobURL(reader, {"downloadURL", "downloadUrl"});
    // Only the presence of the date matters, as evidence for decidedJobStatus. Its value is not
    // kept.
    const bool completed = reader.decodeIfPresent<VantrelNetwork::Date>("completedAt").has_value();
    job.status = decidedJobStatus(reader, hls, job.downloadURL, completed);
    job.stage = decidedJobStage(reader, hls, job.status);
    job.progress = reader.decodeIfPresent<double>("progress");
    // The server's own figure takes precedence and is passed on without clamping. The mean from
    // the HLS counts only fills the gap.
    if (!job.progress && hls) {
        job.progress = hls->fractionComplete();
    }
    job.message = decodeFirstIfPresent<std::string>(reader, {"message", "lastError"});
    if (!job.message && hls) {
        job.message = hls->message;
    }
    const std::optional<std::string> title = trimmedNonEmpty(optionalJobText(reader, "title"));
    const std::optional<std::string> showTitle = trimmedNonEmpty(optionalJobText(reader, "showTitle"));
    const std::optional<std::int64_t> tmdbID = decodeFirstIfPresent<std::int64_t>(reader, {"tmdbID", "tmdbId"});
    const std::optional<std::int64_t> seasonNumber = reader.decodeIfPresent<std::int64_t>("seasonNumber");
    const std::optional<std::int64_t> episodeNumber = reader.decodeIfPresent<std::int64_t>("episodeNumber");
    job.filename = decodeFirstIfPresent<std::string>(reader, {"filename", "torrentName", "title", "torrentFilename"});
    job.estimatedBytes = reader.decodeIfPresent<std::int64_t>("estimatedBytes");
    job.contentLength = reader.decodeIfPresent<std::int64_t>("contentLength");
    job.checksum = reader.decodeIfPresent<DownloadChecksum>("checksum");
    // The title is already trimmed here but the filename is not, which is why later uses trim this
    // value again.
    const std::optional<std::string> fallbackTitle = title ? title : job.filename;

    // Three sources are tried in order: complete metadata, the backend's form, and metadata
    // derived from the job's fields. A failed reading of the first is ignored because the same key
    // may hold the second form.
    if (std::optional<OfflineMediaMetadata> own =
            readIgnoringErrors([&] { return reader.decodeIfPresent<OfflineMediaMetadata>("offlineMetadata"); })) {
        job.offlineMetadata = replySafeMetadata(std::move(*own));
    } else if (std::optional<BackendOfflineMetadata> backend = readIgnoringErrors(
                   [&] { return reader.decodeIfPresent<BackendOfflineMetadata>("offlineMetadata"); })) {
        // Resolving this form needs the image base, which is only known in job(), so the fallbacks
        // are stored beside it.
        job.offlineMetadata = BackendMetadata{std::move(*backend), type, job.asset, fallbackTitle, showTitle};
    } else if (const std::optional<MediaDownloadAssetType> metadataType =
                   type ? type : (job.asset ? std::optional(job.asset->type) : std::nullopt)) {
        std::optional<std::string> metadataTitle;
        // A season is named after its show, while an episode uses the show title only as a last
        // resort. With title "Part 1" and show title "Harbour", a season is called "Harbour" and
        // an episode "Part 1".
        switch (*metadataType) {
        case MediaDownloadAssetType::movie:
            metadataTitle = trimmedNonEmpty(fallbackTitle);
            break;
        case MediaDownloadAssetType::episode:
            metadataTitle = trimmedNonEmpty(fallbackTitle) ? trimmedNonEmpty(fallbackTitle) : showTitle;
            break;
        case MediaDownloadAssetType::season:
            metadataTitle = showTitle ? showTitle : trimmedNonEmpty(fallbackTitle);
            break;
        }
        if (metadataTitle) {
            OfflineMediaMetadata derived;
            derived.type = *metadataType;
            derived.title = *metadataTitle;
            if (job.asset) {
                derived.movieID = job.asset->movieID;
                derived.showID = job.asset->showID;
                derived.episodeID = job.asset->episodeID;
            }
            derived.tmdbID = tmdbID;
            derived.seasonNumber = seasonNumber ? seasonNumber : (job.asset ? job.asset->seasonNumber : std::nullopt);
            derived.episodeNumber = episodeNumber;
            if (*metadataType == MediaDownloadAssetType::episode) {
                derived.showTitle = showTitle;
                // Stays empty when the display title had to come from the show, so the show's name
                // is not passed off as an episode title.
                derived.episodeTitle = trimmedNonEmpty(fallbackTitle);
            }
            job.offlineMetadata = std::move(derived);
        }
    }
    job.createdAt = reader.decodeIfPresent<VantrelNetwork::Date>("createdAt");
    job.updatedAt = reader.decodeIfPresent<VantrelNetwork::Date>("updatedAt");
    return job;
}

// Changes nothing in the response, so it can be repeated with another image base. The fallback
// asset only fills the job's asset: backend metadata was given the asset found in the reply, so
// its IDs do not come from this parameter.
DownloadPreparationJob DownloadJobResponse::job(const MediaDownloadAsset& fallbackAsset, std::string_view imageBase) const
{
    std::optional<OfflineMediaMetadata> metadata;
    if (const auto* own = std::get_if<OfflineMediaMetadata>(&offlineMetadata)) {
        metadata = *own;
    } else if (const auto* backend = std::get_if<BackendMetadata>(&offlineMetadata)) {
        metadata = backend->metadata.offlineMetadata(backend->type, backend->asset, backend->fallbackTitle,
                                                     backend->fallbackShowTitle, imageBase);
    }
    return DownloadPreparationJob(jobID, status, stage, progress, message, asset.value_or(fallbackAsset), filename,
                                  estimatedBytes, downloadURL, contentLength, checksum, std::move(metadata), createdAt,
                                  updatedAt);
}

DownloadBatchResponse DownloadBatchResponse::decode(const JsonReader& reader)
{
    // A bare array is a batch without an ID. If an element can't be read, the error is dropped
    // here and decoding goes on with the object forms. In an object, by contrast, one unreadable
    // job fails the batch.
    if (reader.kind() == JsonReader::Kind::array) {
        if (std::optional<std::vector<DownloadJobResponse>> jobs =
                readIgnoringErrors([&] { return std::optional(reader.decode<std::vector<DownloadJobResponse>>()); })) {
            return DownloadBatchResponse{std::nullopt, std::move(*jobs)};
        }
    }
    if (std::optional<DownloadBatchResponse> nested = unwrappedReply<DownloadBatchResponse>(reader, {"data", "batch"})) {
        return std::move(*nested);
    }
    static constexpr std::string_view batchKeys[] = {"id", "batchID", "batchId", "jobs", "items", "downloads", "data", "batch"};
    // Every field below is optional, so without this check an unrelated object such as {"error":
    // "x"} would pass as an empty batch. {"jobs": []} is still a valid batch with no jobs.
    if (std::ranges::none_of(batchKeys, [&](std::string_view key) { return reader.contains(key); })) {
        reader.failDataCorrupted("Invalid download batch response: none of the batch keys is present.");
    }
    DownloadBatchResponse batch;
    batch.batchID = decodeFirstIfPresent<std::string>(reader, {"batchID", "batchId", "id"});
    batch.jobs = decodeFirstIfPresent<std::vector<DownloadJobResponse>>(reader, {"jobs", "items", "downloads"})
                     .value_or(std::vector<DownloadJobResponse>{});
    return batch;
}

// Gives each batch an ID: the server's, else that of its first job, else a random one. In the last
// case every call produces a different ID, so a caller that needs a stable one must keep the
// result. Jobs stay in reply order, and those without an asset of their own all receive the same
// fallback.
DownloadBatch DownloadBatchResponse::batch(const MediaDownloadAsset& fallbackAsset, std::string_view imageBase) const
{
    DownloadBatch result;
    if (batchID) {
        result.batchID = *batchID;
    } else if (!jobs.empty()) {
        result.batchID = jobs.front().jobID;
    } else {
        result.batchID = boost::uuids::to_string(randomUUID());
        // Boost prints UUIDs in lower case, so the generated ID is converted to upper case.
        std::ranges::transform(result.batchID, result.batchID.begin(),
                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    }
    for (const DownloadJobResponse& job : jobs) {
        result.jobs.push_back(job.job(fallbackAsset, imageBase));
    }
    return result;
}

} // namespace Vantrel
