/*
 * Converts the user state of one movie or show, and each part nested in it, between JSON objects
 * and the value types. Both title states pass through one pair of templates, which differ per
 * title only in the identifier's key and the progress type; the templates hand each nested part to
 * that type's own decode or encode. Every decode reads its keys into locals and then calls a
 * positional constructor, and the matching encode repeats the same key literals, so a key must
 * change in both. Component names come from one table that serves reading and writing alike.
 */
#include "client/domain/entities/personal/ItemUserState.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/RawValueCoding.h"

#include <array>

namespace Vantrel {

using namespace CatalogCoding;
using Component = ItemUserStatePartialError::Component;

namespace {

// Indexed by the enumerator's numeric value, so the order must follow the declaration of
// Component: "media_request" stands at 3 because mediaRequest is the fourth enumerator. Reordering
// either side alone would silently swap names on the wire.
constexpr std::array<std::string_view, 5> componentTexts{"watchlist", "rating", "progress", "media_request",
                                                         "downloads"};

/// The movie and the show state share every field but the title's identifier and the type of
/// their progress.
template <class State>
State decodeState(const JsonReader& reader, std::string_view idKey)
{
    // Reading into locals fixes the order of the reads; as constructor arguments they would be
    // evaluated in an unspecified order.
    const auto version = reader.decode<std::int64_t>("version");
    const auto id = decodeUUID(reader, idKey);
    const auto fetchedAt = reader.decode<VantrelNetwork::Date>("fetchedAt");
    auto revision = reader.decode<std::string>("revision");
    auto watchlist = reader.decodeIfPresent<ItemUserWatchlistState>("watchlist");
    auto rating = reader.decodeIfPresent<ItemUserRatingState>("rating");
    // The only read whose type depends on the title: State::Progress is MovieUserProgress for a
    // movie and ShowUserProgress for a show.
    auto progress = reader.decodeIfPresent<typename State::Progress>("progress");
    auto mediaRequest = reader.decodeIfPresent<ItemMediaRequestState>("mediaRequest");
    // Both lists are required, so a title without jobs or errors must carry empty lists; leaving
    // the key out is a failure, not an empty list.
    auto downloads = reader.decode<std::vector<ItemOfflineDownloadState>>("downloads");
    auto partialErrors = reader.decode<std::vector<ItemUserStatePartialError>>("partialErrors");
    // Arguments are matched by position, so this order must stay that of the TitleUserState
    // constructor, with the identifier second.
    return State(version, id, fetchedAt, std::move(revision), std::move(watchlist), std::move(rating),
                 std::move(progress), std::move(mediaRequest), std::move(downloads), std::move(partialErrors));
}

// The identifier comes in separately because its field is called movieID in one state and showID
// in the other, so the template cannot name it.
template <class State>
void encodeState(JsonWriter& writer, const State& state, std::string_view idKey, const boost::uuids::uuid& id)
{
    writer.encode("version", state.version);
    encodeUUID(writer, idKey, id);
    writer.encode("fetchedAt", state.fetchedAt);
    writer.encode("revision", state.revision);
    // An absent part leaves its key out, which decodeState reads back as absent, so the difference
    // between "not given" and a given value survives a round trip.
    writer.encodeIfPresent("watchlist", state.watchlist);
    writer.encodeIfPresent("rating", state.rating);
    writer.encodeIfPresent("progress", state.progress);
    writer.encodeIfPresent("mediaRequest", state.mediaRequest);
    writer.encode("downloads", state.downloads);
    writer.encode("partialErrors", state.partialErrors);
}

} // namespace

ItemUserWatchlistState ItemUserWatchlistState::decode(const JsonReader& reader)
{
    // The flag is required once the object exists: an explicit false is a statement about
    // membership, while a missing watchlist object is not.
    const auto isInWatchlist = reader.decode<bool>("isInWatchlist");
    const auto addedAt = reader.decodeIfPresent<Date>("addedAt");
    return ItemUserWatchlistState(isInWatchlist, addedAt);
}

void ItemUserWatchlistState::encode(JsonWriter& writer) const
{
    writer.encode("isInWatchlist", isInWatchlist);
    writer.encodeIfPresent("addedAt", addedAt);
}

ItemUserRatingState ItemUserRatingState::decode(const JsonReader& reader)
{
    const auto value = reader.decode<std::int64_t>("value");
    const auto ratedAt = reader.decodeIfPresent<Date>("ratedAt");
    return ItemUserRatingState(value, ratedAt);
}

void ItemUserRatingState::encode(JsonWriter& writer) const
{
    writer.encode("value", value);
    writer.encodeIfPresent("ratedAt", ratedAt);
}

ItemMediaRequestState ItemMediaRequestState::decode(const JsonReader& reader)
{
    const auto requestID = decodeUUID(reader, "requestID");
    // Not const, because std::move on a const string would silently copy instead of moving.
    auto status = reader.decode<std::string>("status");
    const auto requestedByCurrentUser = reader.decode<bool>("requestedByCurrentUser");
    const auto requestedAt = reader.decodeIfPresent<Date>("requestedAt");
    const auto updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    return ItemMediaRequestState(requestID, std::move(status), requestedByCurrentUser, requestedAt, updatedAt);
}

void ItemMediaRequestState::encode(JsonWriter& writer) const
{
    encodeUUID(writer, "requestID", requestID);
    writer.encode("status", status);
    writer.encode("requestedByCurrentUser", requestedByCurrentUser);
    writer.encodeIfPresent("requestedAt", requestedAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
}

ItemOfflineDownloadState ItemOfflineDownloadState::decode(const JsonReader& reader)
{
    const auto jobID = decodeUUID(reader, "jobID");
    auto status = reader.decode<std::string>("status");
    auto stage = reader.decodeIfPresent<std::string>("stage");
    const auto progress = reader.decodeIfPresent<double>("progress");
    // The episode's identifier, season and number are each optional and are not checked against
    // one another, so a job may carry a season number without an episode number.
    const auto episodeID = decodeOptionalUUID(reader, "episodeID");
    const auto seasonNumber = reader.decodeIfPresent<std::int64_t>("seasonNumber");
    const auto episodeNumber = reader.decodeIfPresent<std::int64_t>("episodeNumber");
    const auto updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    return ItemOfflineDownloadState(jobID, std::move(status), std::move(stage), progress, episodeID, seasonNumber,
                                    episodeNumber, updatedAt);
}

void ItemOfflineDownloadState::encode(JsonWriter& writer) const
{
    encodeUUID(writer, "jobID", jobID);
    writer.encode("status", status);
    writer.encodeIfPresent("stage", stage);
    writer.encodeIfPresent("progress", progress);
    encodeOptionalUUID(writer, "episodeID", episodeID);
    writer.encodeIfPresent("seasonNumber", seasonNumber);
    writer.encodeIfPresent("episodeNumber", episodeNumber);
    writer.encodeIfPresent("updatedAt", updatedAt);
}

ItemUserStatePartialError ItemUserStatePartialError::decode(const JsonReader& reader)
{
    // Goes through the JsonCoding specialization at the end of this file: "media_request" yields
    // mediaRequest, while "mediaRequest" fails the decode.
    const auto component = reader.decode<Component>("component");
    auto code = reader.decode<std::string>("code");
    const auto retryable = reader.decode<bool>("retryable");
    return ItemUserStatePartialError(component, std::move(code), retryable);
}

void ItemUserStatePartialError::encode(JsonWriter& writer) const
{
    writer.encode("component", component);
    writer.encode("code", code);
    writer.encode("retryable", retryable);
}

// The index is not range-checked, so the argument must be one of the five declared enumerators.
// The returned view refers to a string literal and stays valid for the whole run.
std::string_view rawValue(Component component) noexcept { return componentTexts[static_cast<std::size_t>(component)]; }

// Searches the same table that rawValue indexes, but reports an unknown text as none, where
// decoding a component from JSON fails.
std::optional<Component> itemUserStateComponentFromRawValue(std::string_view text) noexcept
{
    return RawValueCoding::caseNamed<Component>(componentTexts, text);
}

MovieUserProgress MovieUserProgress::decode(const JsonReader& reader)
{
    // Any 64-bit value is accepted, zero and negatives included; deciding whether it is a resume
    // point is left to the reader of the state.
    const auto runtimeMinute = reader.decode<std::int64_t>("runtimeMinute");
    const auto lastPlayedAt = reader.decodeIfPresent<Date>("lastPlayedAt");
    return MovieUserProgress(runtimeMinute, lastPlayedAt);
}

void MovieUserProgress::encode(JsonWriter& writer) const
{
    writer.encode("runtimeMinute", runtimeMinute);
    writer.encodeIfPresent("lastPlayedAt", lastPlayedAt);
}

// The key passed here must equal the one in encode below, or a state written by this type could
// not be read back.
MovieUserState MovieUserState::decode(const JsonReader& reader) { return decodeState<MovieUserState>(reader, "movieID"); }

void MovieUserState::encode(JsonWriter& writer) const { encodeState(writer, *this, "movieID", movieID); }

ShowEpisodeUserProgress ShowEpisodeUserProgress::decode(const JsonReader& reader)
{
    const auto episodeID = decodeUUID(reader, "episodeID");
    // Season and episode numbers are required here, unlike in a download job, since each entry
    // always describes one episode.
    const auto seasonNumber = reader.decode<std::int64_t>("seasonNumber");
    const auto episodeNumber = reader.decode<std::int64_t>("episodeNumber");
    const auto runtimeMinute = reader.decode<std::int64_t>("runtimeMinute");
    const auto isNextEpisodeResumeMarker = reader.decode<bool>("isNextEpisodeResumeMarker");
    const auto lastPlayedAt = reader.decodeIfPresent<Date>("lastPlayedAt");
    return ShowEpisodeUserProgress(episodeID, seasonNumber, episodeNumber, runtimeMinute, isNextEpisodeResumeMarker,
                                   lastPlayedAt);
}

void ShowEpisodeUserProgress::encode(JsonWriter& writer) const
{
    encodeUUID(writer, "episodeID", episodeID);
    writer.encode("seasonNumber", seasonNumber);
    writer.encode("episodeNumber", episodeNumber);
    writer.encode("runtimeMinute", runtimeMinute);
    writer.encode("isNextEpisodeResumeMarker", isNextEpisodeResumeMarker);
    writer.encodeIfPresent("lastPlayedAt", lastPlayedAt);
}

ShowUserProgress ShowUserProgress::decode(const JsonReader& reader)
{
    // An empty list is accepted and kept, so progress can be present without holding any episode;
    // callers must check before taking the first.
    auto episodes = reader.decode<std::vector<ShowEpisodeUserProgress>>("episodes");
    const auto hasMore = reader.decode<bool>("hasMore");
    return ShowUserProgress(std::move(episodes), hasMore);
}

void ShowUserProgress::encode(JsonWriter& writer) const
{
    writer.encode("episodes", episodes);
    writer.encode("hasMore", hasMore);
}

ShowUserState ShowUserState::decode(const JsonReader& reader) { return decodeState<ShowUserState>(reader, "showID"); }

void ShowUserState::encode(JsonWriter& writer) const { encodeState(writer, *this, "showID", showID); }

} // namespace Vantrel

using Vantrel::ItemUserStatePartialError;

// Defined outside namespace Vantrel because it specializes a VantrelNetwork template. The table
// sits in an unnamed namespace, so it can be reached as Vantrel::componentTexts only within this
// translation unit.
ItemUserStatePartialError::Component
VantrelNetwork::JsonCoding<ItemUserStatePartialError::Component>::decode(const JsonReader& reader)
{
    return Vantrel::RawValueCoding::decodeCase<ItemUserStatePartialError::Component>(reader, Vantrel::componentTexts,
                                                                                     "Component");
}

void VantrelNetwork::JsonCoding<ItemUserStatePartialError::Component>::encode(
    JsonWriter& writer, ItemUserStatePartialError::Component value)
{
    // Writes the text the decode above matches against, so each component reads back as itself.
    writer.writeString(Vantrel::rawValue(value));
}
