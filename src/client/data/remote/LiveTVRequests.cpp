/*
 * Builds the paths, queries and bodies of the live-TV requests, mostly in constructors, so a
 * request holds finished values by the time it is sent. The query builders stack: the channel
 * query starts from the paged search, which starts from the plain page parameters, and each stage
 * adds its own entries. Since a stage reports an empty set as absent, the next one turns absence
 * back into an empty set before adding to it. The category channel request also defers one check
 * to the moment its URL is built.
 */
#include "client/data/remote/LiveTVRequests.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/text/TextPatterns.h"
#include "network/core/NetworkError.h"

namespace Vantrel::LiveTVRequests {

using AccountCoding::uuidText;
using VantrelNetwork::HTTPHeaders;
using VantrelNetwork::QueryParameters;

namespace {

// The trailing slash lets the identifier be appended directly.
constexpr const char* liveTVCountriesPath = "/api/live-tv/countries/";
constexpr const char* liveTVChannelsPath = "/api/live-tv/channels/";

// Gives "no parameters" a single form, an absent query, so that callers need not tell an empty set
// from a missing one.
std::optional<QueryParameters> liveTVQueryUnlessEmpty(QueryParameters parameters)
{
    if (parameters.empty()) {
        return std::nullopt;
    }
    return parameters;
}

const char* liveTVFlag(bool value) { return value ? "true" : "false"; }

// Keys are written as the payload names them, which keeps "channelIDs" unchanged, and dates go out
// as seconds since 1970.
VantrelNetwork::JSONEncoder liveTVBodyEncoder()
{
    return VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                              VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
}

} // namespace

std::optional<std::string> trimmed(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    // The result is a view into the caller's text, so it is copied into a string of its own before
    // returning.
    const std::string_view inner = TextPatterns::trimmingWhitespace(*text);
    if (inner.empty()) {
        return std::nullopt;
    }
    return std::string(inner);
}

std::optional<QueryParameters> pageParameters(std::optional<std::int64_t> page, std::optional<std::int64_t> per)
{
    QueryParameters parameters;
    // The values are independent: page 2 without a size gives just "page=2". Zero and negative
    // numbers are sent as they are.
    if (page) {
        parameters.emplace("page", std::to_string(*page));
    }
    if (per) {
        parameters.emplace("per", std::to_string(*per));
    }
    return liveTVQueryUnlessEmpty(std::move(parameters));
}

std::optional<QueryParameters> pageParameters(std::optional<std::int64_t> page, std::optional<std::int64_t> per,
                                              const std::optional<std::string>& search)
{
    // value_or supplies an empty set when neither number was given, so a search can stand alone.
    // With no numbers and a search of "  ", nothing is added and the result is absent again.
    QueryParameters parameters = pageParameters(page, per).value_or(QueryParameters());
    if (std::optional<std::string> text = trimmed(search)) {
        parameters.emplace("search", std::move(*text));
    }
    return liveTVQueryUnlessEmpty(std::move(parameters));
}

std::optional<QueryParameters> channelQueryParameters(const LiveTVChannelQuery& query)
{
    QueryParameters parameters = pageParameters(query.page, query.per, query.search).value_or(QueryParameters());
    if (query.countryID) {
        parameters.emplace("countryID", uuidText(*query.countryID));
    }
    // A blank code is left out like a missing one, but the letter case is kept as given; the
    // upper-casing in the catalog cleaning does not apply to queries.
    if (std::optional<std::string> code = trimmed(query.countryCode)) {
        parameters.emplace("countryCode", std::move(*code));
    }
    if (query.categoryID) {
        parameters.emplace("categoryID", uuidText(*query.categoryID));
    }
    // The pairs hold references to the query's own fields, which is sound because the array does
    // not outlive this call.
    const std::pair<const char*, const std::optional<bool>&> flags[] = {
        {"favoritesOnly", query.favoritesOnly}, {"hasEPG", query.hasEPG}, {"isPPV", query.isPPV},
        {"isEvent", query.isEvent}};
    for (const auto& [name, value] : flags) {
        // Tests whether the flag is present, not whether it is true: hasEPG set to false is sent
        // as "false", while an unset flag is omitted.
        if (value) {
            parameters.emplace(name, liveTVFlag(*value));
        }
    }
    if (query.availabilityState) {
        parameters.emplace("availabilityState", std::string(RawValueCoding::rawValue(*query.availabilityState)));
    }
    return liveTVQueryUnlessEmpty(std::move(parameters));
}

std::optional<HTTPHeaders> LiveTVGetRequest::headers() const { return HTTPHeaders::defaultJSON(); }

GetCountriesRequest::GetCountriesRequest(std::optional<std::int64_t> page, std::optional<std::int64_t> per)
    : LiveTVGetRequest("/api/live-tv/countries", pageParameters(page, per))
{
}

GetCategoriesRequest::GetCategoriesRequest() : LiveTVGetRequest("/api/live-tv/categories", std::nullopt) {}

GetChannelsRequest::GetChannelsRequest(const LiveTVChannelQuery& query)
    : LiveTVGetRequest("/api/live-tv/channels", channelQueryParameters(query))
{
}

GetEventsRequest::GetEventsRequest(const LiveTVChannelQuery& query)
    : LiveTVGetRequest("/api/live-tv/events", channelQueryParameters(query))
{
}

GetCountryCategoriesRequest::GetCountryCategoriesRequest(boost::uuids::uuid countryID, std::optional<std::int64_t> page,
                                                         std::optional<std::int64_t> per,
                                                         const std::optional<std::string>& search)
    : LiveTVGetRequest(liveTVCountriesPath + uuidText(countryID) + "/categories", pageParameters(page, per, search))
{
}

// The base class is initialized before the member, so the path is encoded from the key while the
// parameter is still intact; the move into the member comes afterwards. The raw key is kept
// because asURLRequest has to examine it.
GetCountryCategoryChannelsRequest::GetCountryCategoryChannelsRequest(boost::uuids::uuid countryID,
                                                                     std::string categoryKey,
                                                                     std::optional<std::int64_t> page,
                                                                     std::optional<std::int64_t> per,
                                                                     const std::optional<std::string>& search)
    : LiveTVGetRequest(liveTVCountriesPath + uuidText(countryID) + "/categories/" + encodedForPathComponent(categoryKey) +
                           "/channels",
                       pageParameters(page, per, search)),
      categoryKey(std::move(categoryKey))
{
}

VantrelNetwork::URLRequest GetCountryCategoryChannelsRequest::asURLRequest(const VantrelNetwork::URL& baseURL) const
{
    // Checked here rather than in the constructor, so building the request object succeeds and the
    // failure appears when its URL is made. Percent-encoding leaves dots as they are, so encoding
    // the key does not keep ".." from acting as a parent segment.
    if (isDotOrEmptyPathSegment(categoryKey)) {
        throw VantrelNetwork::NetworkError::invalidURL();
    }
    return LiveTVGetRequest::asURLRequest(baseURL);
}

GetChannelRequest::GetChannelRequest(boost::uuids::uuid channelID)
    : LiveTVGetRequest(liveTVChannelsPath + uuidText(channelID), std::nullopt)
{
}

GetChannelAvailabilityRequest::GetChannelAvailabilityRequest(boost::uuids::uuid channelID)
    : LiveTVGetRequest(liveTVChannelsPath + uuidText(channelID) + "/availability", std::nullopt)
{
}

GetFavoritesRequest::GetFavoritesRequest() : LiveTVGetRequest("/api/live-tv/favorites", std::nullopt) {}

// Adding and removing share one path and differ in the HTTP method of their base class. The body
// is absent, yet the base still takes an encoder.
AddFavoriteRequest::AddFavoriteRequest(boost::uuids::uuid channelID)
    : StoredBodyRequest(liveTVChannelsPath + uuidText(channelID) + "/favorite", HTTPHeaders::defaultJSON(), std::nullopt,
                        liveTVBodyEncoder())
{
}

RemoveFavoriteRequest::RemoveFavoriteRequest(boost::uuids::uuid channelID)
    : StoredBodyRequest(liveTVChannelsPath + uuidText(channelID) + "/favorite", HTTPHeaders::defaultJSON(), std::nullopt,
                        liveTVBodyEncoder())
{
}

// The identifiers keep the order of the vector, which is the order being requested; duplicates are
// not removed, and an empty vector is written as an empty list.
void ReorderFavoritesPayload::encode(VantrelNetwork::JsonWriter& writer) const
{
    std::vector<std::string> texts;
    texts.reserve(channelIDs.size());
    for (const boost::uuids::uuid& id : channelIDs) {
        texts.push_back(uuidText(id));
    }
    writer.encode("channelIDs", texts);
}

// An absent payload is passed on as absent, which differs from a payload with an empty list.
ReorderFavoritesRequest::ReorderFavoritesRequest(std::optional<ReorderFavoritesPayload> payload)
    : StoredBodyRequest("/api/live-tv/favorites/order", HTTPHeaders::defaultJSON(), std::move(payload), liveTVBodyEncoder())
{
}

GetSlotsRequest::GetSlotsRequest() : LiveTVGetRequest("/api/live-tv/slots", std::nullopt) {}

// Uses the slot requests' own path builder so both agree: slot 3 gives
// "/api/live-tv/slots/3/events".
GetSlotEventsRequest::GetSlotEventsRequest(std::int64_t slotNumber)
    : LiveTVGetRequest(LiveTVSlotRequests::slotPath(slotNumber) + "/events", std::nullopt)
{
}

} // namespace Vantrel::LiveTVRequests
