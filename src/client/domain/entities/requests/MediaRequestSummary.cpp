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

// How a member travels: the kinds of the field tables below.
struct Required {};    // must be there, read and written as it is
struct IfPresent {};   // an absent or null value is absent; written only when present
struct ListOrEmpty {}; // an absent or null list reads as empty; always written
struct OrDefault {};   // an absent or null value keeps the record's default; always written
struct LenientDate {}; // a value that is no date is absent; written as whole seconds
struct LenientID {};   // a value that is no UUID text is absent
struct StrictID {};    // a UUID text, required
struct TitleText {};   // the first title of its keys that is not blank (`decodeTitle`)

/// The requester's members with their keys and kinds, in the order of the wire: the one list
/// that decoding, encoding and hashing walk.
template <class Requester, class Visit>
void requesterFields(Requester& requester, Visit&& visit)
{
    visit(StrictID{}, "id", requester.id);
    visit(IfPresent{}, "displayName", requester.displayName);
    visit(Required{}, "email", requester.email);
    visit(LenientDate{}, "requestedAt", requester.requestedAt);
}

/// The summary's members with their keys and kinds, in the order of the wire; the request id
/// travels under "id".
template <class Summary, class Visit>
void summaryFields(Summary& record, Visit&& visit)
{
    visit(LenientID{}, "id", record.requestID);
    visit(Required{}, "mediaType", record.mediaType);
    visit(Required{}, "tmdbID", record.tmdbID);
    visit(TitleText{}, "title", record.title);
    visit(IfPresent{}, "overview", record.overview);
    visit(IfPresent{}, "posterPath", record.posterPath);
    visit(IfPresent{}, "backdropPath", record.backdropPath);
    visit(IfPresent{}, "logoPath", record.logoPath);
    visit(IfPresent{}, "logoPathEn", record.logoPathEn);
    visit(IfPresent{}, "logoPathEs", record.logoPathEs);
    visit(ListOrEmpty{}, "videos", record.videos);
    visit(ListOrEmpty{}, "videosEn", record.videosEn);
    visit(ListOrEmpty{}, "videosEs", record.videosEs);
    visit(LenientDate{}, "releaseDate", record.releaseDate);
    visit(Required{}, "status", record.status);
    visit(Required{}, "inLibrary", record.inLibrary);
    visit(LenientID{}, "libraryItemID", record.libraryItemID);
    visit(LenientID{}, "linkedTorrentDownloadID", record.linkedTorrentDownloadID);
    visit(IfPresent{}, "linkedTorrentDownloadStatus", record.linkedTorrentDownloadStatus);
    visit(IfPresent{}, "acquisition", record.acquisition);
    visit(IfPresent{}, "availabilityNoticeKind", record.availabilityNoticeKind);
    visit(IfPresent{}, "availabilityProvider", record.availabilityProvider);
    visit(ListOrEmpty{}, "availabilityNoticeAffectedSeasonNumbers", record.availabilityNoticeAffectedSeasonNumbers);
    visit(OrDefault{}, "multilingualReplacementPending", record.multilingualReplacementPending);
    visit(OrDefault{}, "requesterCount", record.requesterCount);
    visit(ListOrEmpty{}, "requesters", record.requesters);
    visit(OrDefault{}, "requestedByCurrentUser", record.requestedByCurrentUser);
    visit(LenientDate{}, "requestedAt", record.requestedAt);
    visit(LenientDate{}, "createdAt", record.createdAt);
    visit(LenientDate{}, "updatedAt", record.updatedAt);
}

/// Reads each member of a field table by the rule of its kind.
struct FieldReader {
    const JsonReader& reader;

    template <class T>
    void operator()(Required, std::string_view key, T& field) const
    {
        field = reader.decode<T>(key);
    }
    template <class T>
    void operator()(IfPresent, std::string_view key, std::optional<T>& field) const
    {
        field = reader.decodeIfPresent<T>(key);
    }
    template <class T>
    void operator()(ListOrEmpty, std::string_view key, std::vector<T>& field) const
    {
        field = CatalogCoding::decodeListOrEmpty<T>(reader, key);
    }
    template <class T>
    void operator()(OrDefault, std::string_view key, T& field) const
    {
        field = reader.decodeIfPresent<T>(key).value_or(field);
    }
    void operator()(LenientDate, std::string_view key, std::optional<VantrelNetwork::Date>& field) const
    {
        field = RequestCoding::readLenientDate(reader, key, trimmedText);
    }
    void operator()(LenientID, std::string_view key, std::optional<boost::uuids::uuid>& field) const
    {
        field = RequestCoding::readLenientUUID(reader, key);
    }
    void operator()(StrictID, std::string_view key, boost::uuids::uuid& field) const
    {
        field = CatalogCoding::decodeUUID(reader, key);
    }
    void operator()(TitleText, std::string_view, std::string& field) const { field = decodeTitle(reader); }
};

/// Writes each member of a field table by the rule of its kind.
struct FieldWriter {
    JsonWriter& writer;

    template <class Kind, class T>
    void operator()(Kind, std::string_view key, const T& field) const
    {
        writer.encode(key, field);
    }
    template <class T>
    void operator()(IfPresent, std::string_view key, const std::optional<T>& field) const
    {
        writer.encodeIfPresent(key, field);
    }
    void operator()(LenientDate, std::string_view key, const std::optional<VantrelNetwork::Date>& field) const
    {
        RequestCoding::encodeWholeSeconds(writer, key, field);
    }
    void operator()(LenientID, std::string_view key, const std::optional<boost::uuids::uuid>& field) const
    {
        CatalogCoding::encodeOptionalUUID(writer, key, field);
    }
    void operator()(StrictID, std::string_view key, const boost::uuids::uuid& field) const
    {
        CatalogCoding::encodeUUID(writer, key, field);
    }
};

/// Folds each member of a field table into one hash, in the table's order.
struct FieldHasher {
    ValueHasher& hasher;

    template <class Kind, class T>
    void operator()(Kind, std::string_view, const T& field) const
    {
        hasher.add(field);
    }
};

} // namespace

MediaRequestRequester MediaRequestRequester::decode(const JsonReader& reader)
{
    MediaRequestRequester requester{};
    requesterFields(requester, FieldReader{reader});
    return requester;
}

void MediaRequestRequester::encode(JsonWriter& writer) const { requesterFields(*this, FieldWriter{writer}); }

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
    LenientDecoding::requireObject(reader);
    MediaRequestSummary record;
    summaryFields(record, FieldReader{reader});
    return record;
}

void MediaRequestSummary::encode(JsonWriter& writer) const { summaryFields(*this, FieldWriter{writer}); }

} // namespace Vantrel

std::size_t std::hash<Vantrel::MediaRequestRequester>::operator()(const Vantrel::MediaRequestRequester& value) const noexcept
{
    Vantrel::ValueHasher hasher;
    Vantrel::requesterFields(value, Vantrel::FieldHasher{hasher});
    return hasher.value();
}

std::size_t std::hash<Vantrel::MediaRequestSummary>::operator()(const Vantrel::MediaRequestSummary& value) const noexcept
{
    Vantrel::ValueHasher hasher;
    Vantrel::summaryFields(value, Vantrel::FieldHasher{hasher});
    return hasher.value();
}
