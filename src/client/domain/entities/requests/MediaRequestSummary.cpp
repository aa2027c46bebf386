#include "client/domain/entities/requests/MediaRequestSummary.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/ValueHasher.h"
#include "client/domain/entities/movie/LenientDecoding.h"
#include "client/domain/entities/requests/RequestCoding.h"
#include "client/text/TextPatterns.h"
#include "network/support/Text.h"

#include <initializer_list>

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;
using VantrelNetwork::Text::trimmingWhitespaceAndNewlines;

namespace {

constexpr auto trimmedText = RequestCoding::DateText::trimmed;

bool isBlank(std::string_view text) { return trimmingWhitespaceAndNewlines(text).empty(); }

/// The member's text when it is one; anything else counts as absent.
std::optional<std::string> textIfAny(const JsonReader& container, std::string_view key)
{
    if (!container.contains(key)) {
        return std::nullopt;
    }
    const JsonReader value = container.nested(key);
    if (value.kind() != JsonReader::Kind::string) {
        return std::nullopt;
    }
    return value.readString();
}

/// "title" when it is not blank, else the first alternate title that is not blank, as
/// written; else the empty text.
std::string decodeTitle(const JsonReader& container)
{
    for (const std::string_view key : {"title", "name", "originalTitle", "originalName", "localizedTitle"}) {
        if (std::optional<std::string> title = textIfAny(container, key); title && !isBlank(*title)) {
            return std::move(*title);
        }
    }
    return {};
}

enum class ArtworkLanguage { english, spanish };

ArtworkLanguage preferredArtworkLanguage(const std::optional<std::string>& locale)
{
    if (!locale) {
        return ArtworkLanguage::english;
    }
    const std::string lowered = TextPatterns::lowercased(trimmingWhitespaceAndNewlines(*locale));
    const std::size_t start = lowered.find_first_not_of("-_");
    if (start == std::string::npos) {
        return ArtworkLanguage::english;
    }
    const std::size_t end = lowered.find_first_of("-_", start);
    const std::string_view first = std::string_view(lowered).substr(start, end - start);
    return first == "es" ? ArtworkLanguage::spanish : ArtworkLanguage::english;
}

std::optional<std::string> firstNonBlank(std::initializer_list<const std::optional<std::string>*> candidates)
{
    for (const auto* candidate : candidates) {
        if (*candidate && !isBlank(**candidate)) {
            return std::string(trimmingWhitespaceAndNewlines(**candidate));
        }
    }
    return std::nullopt;
}

} // namespace

MediaRequestRequester MediaRequestRequester::decode(const JsonReader& reader)
{
    MediaRequestRequester requester{};
    requester.id = CatalogCoding::decodeUUID(reader, "id");
    requester.displayName = reader.decodeIfPresent<std::string>("displayName");
    requester.email = reader.decode<std::string>("email");
    requester.requestedAt = RequestCoding::readLenientDate(reader, "requestedAt", trimmedText);
    return requester;
}

void MediaRequestRequester::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "id", id);
    writer.encodeIfPresent("displayName", displayName);
    writer.encode("email", email);
    RequestCoding::encodeWholeSeconds(writer, "requestedAt", requestedAt);
}

std::string MediaRequestSummary::stableIdentity() const
{
    return std::string(rawValue(mediaType)) + "-" + std::to_string(tmdbID);
}

bool MediaRequestSummary::isAvailable() const noexcept
{
    return status == MediaRequestStatus::available || status == MediaRequestStatus::partiallyAvailable || inLibrary;
}

bool MediaRequestSummary::isActivelyAcquiring() const noexcept
{
    if (acquisition) {
        if (!acquisition->downloads.empty()) {
            return acquisition->hasActiveDownloads() ||
                   MediaRequestAcquisitionProgress::continuesAfterTerminalDownloads(acquisition->stage);
        }
        return acquisition->stage != AcquisitionStage::failed;
    }
    if (isAvailable()) {
        return false;
    }
    if (status == MediaRequestStatus::downloading) {
        return true;
    }
    if (status == MediaRequestStatus::failed) {
        return false;
    }
    using enum MediaRequestTorrentStatus;
    return linkedTorrentDownloadStatus == queued || linkedTorrentDownloadStatus == downloading ||
           linkedTorrentDownloadStatus == processing;
}

std::optional<std::string> MediaRequestSummary::preferredLogoPath(const std::optional<std::string>& locale) const
{
    if (preferredArtworkLanguage(locale) == ArtworkLanguage::spanish) {
        return firstNonBlank({&logoPathEs, &logoPath, &logoPathEn});
    }
    return firstNonBlank({&logoPathEn, &logoPath, &logoPathEs});
}

MediaRequestSummary MediaRequestSummary::decode(const JsonReader& reader)
{
    using CatalogCoding::decodeListOrEmpty;
    LenientDecoding::requireObject(reader);
    MediaRequestSummary record;
    record.requestID = RequestCoding::readLenientUUID(reader, "id");
    record.mediaType = reader.decode<MediaRequestMediaType>("mediaType");
    record.tmdbID = reader.decode<std::int64_t>("tmdbID");
    record.title = decodeTitle(reader);
    record.overview = reader.decodeIfPresent<std::string>("overview");
    record.posterPath = reader.decodeIfPresent<std::string>("posterPath");
    record.backdropPath = reader.decodeIfPresent<std::string>("backdropPath");
    record.logoPath = reader.decodeIfPresent<std::string>("logoPath");
    record.logoPathEn = reader.decodeIfPresent<std::string>("logoPathEn");
    record.logoPathEs = reader.decodeIfPresent<std::string>("logoPathEs");
    record.videos = decodeListOrEmpty<VideoItem>(reader, "videos");
    record.videosEn = decodeListOrEmpty<VideoItem>(reader, "videosEn");
    record.videosEs = decodeListOrEmpty<VideoItem>(reader, "videosEs");
    record.releaseDate = RequestCoding::readLenientDate(reader, "releaseDate", trimmedText);
    record.status = reader.decode<MediaRequestStatus>("status");
    record.inLibrary = reader.decode<bool>("inLibrary");
    record.libraryItemID = RequestCoding::readLenientUUID(reader, "libraryItemID");
    record.linkedTorrentDownloadID = RequestCoding::readLenientUUID(reader, "linkedTorrentDownloadID");
    record.linkedTorrentDownloadStatus = reader.decodeIfPresent<MediaRequestTorrentStatus>("linkedTorrentDownloadStatus");
    record.acquisition = reader.decodeIfPresent<MediaRequestAcquisitionProgress>("acquisition");
    record.availabilityNoticeKind = reader.decodeIfPresent<MediaRequestAvailabilityNoticeKind>("availabilityNoticeKind");
    record.availabilityProvider = reader.decodeIfPresent<MediaRequestAvailabilityProvider>("availabilityProvider");
    record.availabilityNoticeAffectedSeasonNumbers =
        decodeListOrEmpty<std::int64_t>(reader, "availabilityNoticeAffectedSeasonNumbers");
    record.multilingualReplacementPending = reader.decodeIfPresent<bool>("multilingualReplacementPending").value_or(false);
    record.requesterCount = reader.decodeIfPresent<std::int64_t>("requesterCount").value_or(0);
    record.requesters = decodeListOrEmpty<MediaRequestRequester>(reader, "requesters");
    record.requestedByCurrentUser = reader.decodeIfPresent<bool>("requestedByCurrentUser").value_or(false);
    record.requestedAt = RequestCoding::readLenientDate(reader, "requestedAt", trimmedText);
    record.createdAt = RequestCoding::readLenientDate(reader, "createdAt", trimmedText);
    record.updatedAt = RequestCoding::readLenientDate(reader, "updatedAt", trimmedText);
    return record;
}

void MediaRequestSummary::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeOptionalUUID(writer, "id", requestID);
    writer.encode("mediaType", mediaType);
    writer.encode("tmdbID", tmdbID);
    writer.encode("title", title);
    writer.encodeIfPresent("overview", overview);
    writer.encodeIfPresent("posterPath", posterPath);
    writer.encodeIfPresent("backdropPath", backdropPath);
    writer.encodeIfPresent("logoPath", logoPath);
    writer.encodeIfPresent("logoPathEn", logoPathEn);
    writer.encodeIfPresent("logoPathEs", logoPathEs);
    writer.encode("videos", videos);
    writer.encode("videosEn", videosEn);
    writer.encode("videosEs", videosEs);
    RequestCoding::encodeWholeSeconds(writer, "releaseDate", releaseDate);
    writer.encode("status", status);
    writer.encode("inLibrary", inLibrary);
    CatalogCoding::encodeOptionalUUID(writer, "libraryItemID", libraryItemID);
    CatalogCoding::encodeOptionalUUID(writer, "linkedTorrentDownloadID", linkedTorrentDownloadID);
    writer.encodeIfPresent("linkedTorrentDownloadStatus", linkedTorrentDownloadStatus);
    writer.encodeIfPresent("acquisition", acquisition);
    writer.encodeIfPresent("availabilityNoticeKind", availabilityNoticeKind);
    writer.encodeIfPresent("availabilityProvider", availabilityProvider);
    writer.encode("availabilityNoticeAffectedSeasonNumbers", availabilityNoticeAffectedSeasonNumbers);
    writer.encode("multilingualReplacementPending", multilingualReplacementPending);
    writer.encode("requesterCount", requesterCount);
    writer.encode("requesters", requesters);
    writer.encode("requestedByCurrentUser", requestedByCurrentUser);
    RequestCoding::encodeWholeSeconds(writer, "requestedAt", requestedAt);
    RequestCoding::encodeWholeSeconds(writer, "createdAt", createdAt);
    RequestCoding::encodeWholeSeconds(writer, "updatedAt", updatedAt);
}

} // namespace Vantrel

std::size_t std::hash<Vantrel::MediaRequestRequester>::operator()(const Vantrel::MediaRequestRequester& value) const noexcept
{
    return Vantrel::ValueHasher().add(value.id).add(value.displayName).add(value.email).add(value.requestedAt).value();
}

std::size_t std::hash<Vantrel::MediaRequestSummary>::operator()(const Vantrel::MediaRequestSummary& value) const noexcept
{
    return Vantrel::ValueHasher()
        .add(value.requestID)
        .add(value.mediaType)
        .add(value.tmdbID)
        .add(value.title)
        .add(value.overview)
        .add(value.posterPath)
        .add(value.backdropPath)
        .add(value.logoPath)
        .add(value.logoPathEn)
        .add(value.logoPathEs)
        .add(value.videos)
        .add(value.videosEn)
        .add(value.videosEs)
        .add(value.releaseDate)
        .add(value.status)
        .add(value.inLibrary)
        .add(value.libraryItemID)
        .add(value.linkedTorrentDownloadID)
        .add(value.linkedTorrentDownloadStatus)
        .add(value.acquisition)
        .add(value.availabilityNoticeKind)
        .add(value.availabilityProvider)
        .add(value.availabilityNoticeAffectedSeasonNumbers)
        .add(value.multilingualReplacementPending)
        .add(value.requesterCount)
        .add(value.requesters)
        .add(value.requestedByCurrentUser)
        .add(value.requestedAt)
        .add(value.createdAt)
        .add(value.updatedAt)
        .value();
}
