/*
 * Turns download choices into the requests of the server's download API. A single job's selection
 * is cleaned while its body is written, a season's episodes already when the body is constructed.
 * Both kinds of body refuse an episode or movie without audio and then write the same three
 * selection keys. Job and batch ids pass through one path builder that throws on an unusable id:
 * for the two GET requests when the path is asked for, for the cancel request already in its
 * constructor.
 */
#include "client/downloads/RemoteDownloadsRequests.h"

#include "client/domain/entities/CatalogCoding.h"
#include "network/coding/CodingError.h"
#include "network/core/NetworkError.h"

#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <cctype>

namespace Vantrel {

namespace {

using VantrelNetwork::HTTPHeaders;
using VantrelNetwork::JsonWriter;

/// Upper-case hyphenated text, as bodies and queries carry UUIDs.
std::string requestUUIDText(const boost::uuids::uuid& id)
{
    std::string text = boost::uuids::to_string(id);
    // `std::toupper` is undefined for negative values, so the lambda takes an unsigned char.
    // Digits and hyphens pass unchanged: "3f2a-0b" becomes "3F2A-0B".
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

[[noreturn]] void refuseWithoutAudio(const JsonWriter&)
{
    throw VantrelNetwork::EncodingError("", "At least one audio track is required.");
}

// Nothing is checked here, so both callers must have refused an empty audio list before.
void writeSelectionIDs(JsonWriter& writer, const std::string& video, const std::vector<std::string>& audio,
                       const std::vector<std::string>& subtitles)
{
    writer.encode("videoOptionID", video);
    writer.encode("audioOptionIDs", audio);
    writer.encode("subtitleOptionIDs", subtitles);
}

} // namespace

void DownloadJobRequestBody::encode(JsonWriter& writer) const
{
    // Points into `value`, so both alternatives share the cleaning and the audio check below
    // without a copy of the selection.
    const DownloadSelection* selection = nullptr;
    if (const auto* movie = std::get_if<Movie>(&value)) {
        writer.encode("type", std::string_view("movie"));
        writer.encode("movieID", requestUUIDText(movie->movieID));
        selection = &movie->selection;
    } else {
        const auto& episode = std::get<Episode>(value);
        writer.encode("type", std::string_view("episode"));
        writer.encode("showID", requestUUIDText(episode.showID));
        writer.encode("episodeID", requestUUIDText(episode.episodeID));
        selection = &episode.selection;
    }
    // The audio check looks at the cleaned copy, so a selection that loses its last audio id in
    // the cleaning is refused too. By then the type and ids are already in the writer, so its
    // output is incomplete after the throw.
    const DownloadSelection safe = DownloadSelectionLimits::requestSafeSelection(*selection);
    if (safe.audioOptionIDs.empty()) {
        refuseWithoutAudio(writer);
    }
    writeSelectionIDs(writer, safe.videoOptionID, safe.audioOptionIDs, safe.subtitleOptionIDs);
}

// An episode left without audio is accepted here and refused only by `encode`. Since the stored
// ids are the cleaned ones, equality compares those and `encode` does not clean again.
SeasonDownloadEpisodeRequestBody::SeasonDownloadEpisodeRequestBody(const SeasonDownloadEpisodeSelection& selection)
    : episodeID(selection.episodeID)
{
    DownloadSelection safe = DownloadSelectionLimits::requestSafeSelection(selection.selection);
    videoOptionID = std::move(safe.videoOptionID);
    audioOptionIDs = std::move(safe.audioOptionIDs);
    subtitleOptionIDs = std::move(safe.subtitleOptionIDs);
}

void SeasonDownloadEpisodeRequestBody::encode(JsonWriter& writer) const
{
    if (audioOptionIDs.empty()) {
        refuseWithoutAudio(writer);
    }
    writer.encode("episodeID", requestUUIDText(episodeID));
    writeSelectionIDs(writer, videoOptionID, audioOptionIDs, subtitleOptionIDs);
}

// Keeps the order and any duplicates of `selections`; an empty list gives a body with no episodes.
SeasonDownloadJobRequestBody::SeasonDownloadJobRequestBody(boost::uuids::uuid showID, std::int64_t seasonNumber,
                                                           const std::vector<SeasonDownloadEpisodeSelection>& selections)
    : showID(showID), seasonNumber(seasonNumber)
{
    for (const SeasonDownloadEpisodeSelection& selection : selections) {
        episodes.emplace_back(selection);
    }
}

void SeasonDownloadJobRequestBody::encode(JsonWriter& writer) const
{
    writer.encode("showID", requestUUIDText(showID));
    writer.encode("seasonNumber", seasonNumber);
    // An exception from an episode is not caught here, so one episode without audio fails the
    // whole season rather than being left out.
    writer.encode("episodes", episodes);
}

std::optional<HTTPHeaders> RemoteDownloadsRequests::GetDownloadOptionsRequest::headers() const
{
    return HTTPHeaders::defaultJSON();
}

std::optional<VantrelNetwork::QueryParameters> RemoteDownloadsRequests::GetDownloadOptionsRequest::queryParameters() const
{
    // Stays empty unless every id the type needs is present, so a partial query is never returned:
    // an episode with a `showID` but no `episodeID` ends as `nullopt`.
    VantrelNetwork::QueryParameters query;
    switch (asset_.type) {
    case MediaDownloadAssetType::movie:
        if (asset_.movieID) {
            query = {{"type", "movie"}, {"id", requestUUIDText(*asset_.movieID)}};
        }
        break;
    case MediaDownloadAssetType::episode:
        if (asset_.showID && asset_.episodeID) {
            query = {{"type", "episode"},
                     {"showID", requestUUIDText(*asset_.showID)},
                     {"episodeID", requestUUIDText(*asset_.episodeID)}};
        }
        break;
    case MediaDownloadAssetType::season:
        // Tests whether a number is present, not its value, so season 0 is still sent as "0".
        if (asset_.showID && asset_.seasonNumber) {
            query = {{"type", "season"},
                     {"showID", requestUUIDText(*asset_.showID)},
                     {"seasonNumber", std::to_string(*asset_.seasonNumber)}};
        }
        break;
    }
    if (query.empty()) {
        return std::nullopt;
    }
    return query;
}

RemoteDownloadsRequests::CreateDownloadJobRequest::CreateDownloadJobRequest(DownloadJobRequestBody body,
                                                                            VantrelNetwork::JSONEncoder encoder)
    : StoredBodyRequest("/api/downloads/jobs", HTTPHeaders::defaultJSON(), std::move(body), std::move(encoder))
{
}

RemoteDownloadsRequests::CreateSeasonDownloadJobsRequest::CreateSeasonDownloadJobsRequest(
    SeasonDownloadJobRequestBody body, VantrelNetwork::JSONEncoder encoder)
    : StoredBodyRequest("/api/downloads/season-jobs", HTTPHeaders::defaultJSON(), std::move(body), std::move(encoder))
{
}

// The id is checked on each call, not in the constructor, so a request with a bad id can exist and
// throws here.
std::string RemoteDownloadsRequests::GetDownloadJobRequest::path() const
{
    return identifierPath("/api/downloads/jobs/", jobID_);
}

std::optional<HTTPHeaders> RemoteDownloadsRequests::GetDownloadJobRequest::headers() const
{
    return HTTPHeaders::defaultJSON();
}

std::string RemoteDownloadsRequests::GetDownloadBatchRequest::path() const
{
    return identifierPath("/api/downloads/batches/", batchID_);
}

std::optional<HTTPHeaders> RemoteDownloadsRequests::GetDownloadBatchRequest::headers() const
{
    return HTTPHeaders::defaultJSON();
}

// The path is built for the base class, so a bad id throws before the request exists.
RemoteDownloadsRequests::CancelDownloadJobRequest::CancelDownloadJobRequest(const std::string& jobID)
    : StoredBodyRequest(identifierPath("/api/downloads/jobs/", jobID), HTTPHeaders::defaultJSON(), std::nullopt,
                        VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                                           VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase))
{
}

std::string RemoteDownloadsRequests::identifierPath(std::string_view prefix, const std::string& identifier)
{
    // Checked before encoding, because percent-encoding leaves dots as they are:
    // "/api/downloads/jobs/.." could be resolved to "/api/downloads/" and address something else.
    if (isDotOrEmptyPathSegment(identifier)) {
        throw VantrelNetwork::NetworkError::invalidURL();
    }
    // A slash inside the id must not start a new segment: "a/b" travels as "a%2Fb".
    return std::string(prefix) + encodedForPathComponent(identifier);
}

// The bodies spell their keys exactly as sent, such as "videoOptionID"; a converting key strategy
// would rename them.
VantrelNetwork::JSONEncoder RemoteDownloadsRequests::jobRequestEncoder()
{
    return VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                              VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
}

} // namespace Vantrel
