/*
 * Maps media request operations onto HTTP calls and decodes the answers. Each operation hops to
 * the main executor, moves its arguments into a request value and awaits the client. Request
 * values keep the arguments as given; trimming, clamping and the merging of media kinds happen
 * when their query is read. One helper decides whether a locale is sent, so discovery, lookup,
 * creation and listing treat it alike. Bodies use an encoder built in this file, which is why the
 * repository is given a decoder but no encoder.
 */
#include "client/data/remote/RemoteRequestsRepository.h"

#include "architecture/runtime/Executor.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "network/coding/EmptyResponse.h"
#include "network/support/Text.h"

#include <algorithm>

namespace Vantrel {

using Architecture::Task;
using VantrelNetwork::HTTPHeaders;
using VantrelNetwork::QueryParameters;
using Locale = RequestsRepository::Locale;

namespace {

/// The trimmed locale, when something remains.
void addTrimmedLocale(QueryParameters& query, const Locale& locale)
{
    // A missing locale and one of white space alone have the same result: the query is left as it
    // was.
    if (!locale) {
        return;
    }
    const std::string_view trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*locale);
    if (!trimmed.empty()) {
        // The trimmed text is a view, so an owned copy is made for the query, which may outlive
        // the locale it was cut from.
        query.emplace("locale", std::string(trimmed));
    }
}

/// The locale alone; no query at all without one.
std::optional<QueryParameters> trimmedLocaleQuery(const Locale& locale)
{
    QueryParameters query;
    addTrimmedLocale(query, locale);
    // With " en " the result is locale=en; with no locale or "  " it is nullopt instead of an
    // empty parameter set.
    if (query.empty()) {
        return std::nullopt;
    }
    return query;
}

// Tests for the presence of each kind instead of joining the list, which fixes the order and
// removes repeats: {show, movie, show} gives "movie,show" and {show, show} gives "show". A kind
// added to the enum later is ignored until it is handled here.
std::optional<std::string> typeParameter(const std::vector<MediaRequestMediaType>& types)
{
    const auto has = [&](MediaRequestMediaType type) { return std::ranges::find(types, type) != types.end(); };
    const bool movie = has(MediaRequestMediaType::movie);
    const bool show = has(MediaRequestMediaType::show);
    if (movie && show) {
        return "movie,show";
    }
    // Both kinds together were dealt with above, so exactly one is present here and the
    // conditional picks it.
    if (movie || show) {
        return std::string(rawValue(movie ? MediaRequestMediaType::movie : MediaRequestMediaType::show));
    }
    // No kinds means no filter parameter at all, not an empty one.
    return std::nullopt;
}

/// Every operation moves to the main executor first: the contract is the main actor's.
Architecture::HopAwaiter hopToMainForRequests() noexcept { return Architecture::hopTo(Architecture::mainExecutor()); }

/// Field names as keys (sorted by the encoder); the release date is written by the body itself.
VantrelNetwork::JSONEncoder createEncoder()
{
    // Called once for each request built with a body type, the DELETE included, since the base
    // constructor takes an encoder even without a body.
    return VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                              VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
}

} // namespace

std::optional<HTTPHeaders> RemoteRequestsRepository::DiscoverRequestsRequest::headers() const
{
    return HTTPHeaders::defaultJSON();
}

std::optional<QueryParameters> RemoteRequestsRepository::DiscoverRequestsRequest::queryParameters() const
{
    // These three are present in every discovery query. Page -3 becomes 1 while large pages pass
    // unchanged; limit 0 becomes 1 and limit 120 becomes 50.
    QueryParameters parameters{{"query", std::string(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(query))},
                               {"page", std::to_string(std::max<std::int64_t>(page, 1))},
                               {"limit", std::to_string(std::clamp<std::int64_t>(limit, 1, 50))}};
    addTrimmedLocale(parameters, locale);
    // The string is moved out of the optional, which is not used again afterwards.
    if (std::optional<std::string> kinds = typeParameter(types)) {
        parameters.emplace("types", std::move(*kinds));
    }
    return parameters;
}

std::optional<HTTPHeaders> RemoteRequestsRepository::LookupRequest::headers() const
{
    return HTTPHeaders::defaultJSON();
}

std::optional<QueryParameters> RemoteRequestsRepository::LookupRequest::queryParameters() const
{
    // Both values are sent as given, with no range check on the number: zero or a negative value
    // reaches the server.
    QueryParameters parameters{{"mediaType", std::string(rawValue(mediaType))}, {"tmdbID", std::to_string(tmdbID)}};
    addTrimmedLocale(parameters, locale);
    return parameters;
}

// The locale goes into the query, not the JSON body. The parameter shares the member's name:
// inside the initialiser's parentheses it means the parameter, which the base constructor has not
// touched.
RemoteRequestsRepository::CreateRequest::CreateRequest(CreateMediaRequest body, Locale locale)
    : StoredBodyRequest("/api/requests", HTTPHeaders::defaultJSON(), std::move(body), createEncoder()),
      locale(std::move(locale))
{
}

std::optional<QueryParameters> RemoteRequestsRepository::CreateRequest::queryParameters() const
{
    return trimmedLocaleQuery(locale);
}

std::optional<HTTPHeaders> RemoteRequestsRepository::GetMineRequest::headers() const
{
    return HTTPHeaders::defaultJSON();
}

std::optional<QueryParameters> RemoteRequestsRepository::GetMineRequest::queryParameters() const
{
    // Without a usable locale this is nullopt, so the list is asked for by path alone.
    return trimmedLocaleQuery(locale);
}

// The identifier is the whole input: it is written into the path, and nullopt stands in for the
// body.
RemoteRequestsRepository::DeleteRequestByID::DeleteRequestByID(boost::uuids::uuid requestID)
    : StoredBodyRequest("/api/requests/" + AccountCoding::uuidText(requestID), HTTPHeaders::defaultJSON(),
                        std::nullopt, createEncoder())
{
}

RemoteRequestsRepository::RemoteRequestsRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                                                   VantrelNetwork::JSONDecoder decoder)
    : client_(std::move(client)), decoder_(std::move(decoder))
{
}

Task<MediaRequestDiscoveryResponse> RemoteRequestsRepository::discover(std::string query, std::int64_t page,
                                                                       std::int64_t limit, Locale locale,
                                                                       std::vector<MediaRequestMediaType> types)
{
    co_await hopToMainForRequests();
    // The arguments are moved into the request unchanged; the client sees the cleaned values
    // through the request's query.
    co_return co_await client_->send<MediaRequestDiscoveryResponse>(
        DiscoverRequestsRequest(std::move(query), page, limit, std::move(locale), std::move(types)), decoder_);
}

Task<MediaRequestSummary> RemoteRequestsRepository::lookup(MediaRequestMediaType mediaType, std::int64_t tmdbID,
                                                           Locale locale)
{
    co_await hopToMainForRequests();
    // The request is a temporary that lives until the awaited send completes, so it stays valid
    // across the suspension.
    co_return co_await client_->send<MediaRequestSummary>(LookupRequest(mediaType, tmdbID, std::move(locale)),
                                                          decoder_);
}

Task<MediaRequestSummary> RemoteRequestsRepository::create(CreateMediaRequest request, Locale locale)
{
    co_await hopToMainForRequests();
    co_return co_await client_->send<MediaRequestSummary>(CreateRequest(std::move(request), std::move(locale)),
                                                          decoder_);
}

Task<std::vector<MediaRequestSummary>> RemoteRequestsRepository::fetchMine(Locale locale)
{
    co_await hopToMainForRequests();
    co_return co_await client_->send<std::vector<MediaRequestSummary>>(GetMineRequest(std::move(locale)), decoder_);
}

Task<void> RemoteRequestsRepository::deleteRequest(boost::uuids::uuid requestID)
{
    co_await hopToMainForRequests();
    // The answer carries nothing for the caller: it is decoded as an empty response and dropped,
    // and a failure arrives as an exception.
    co_await client_->send<VantrelNetwork::EmptyResponse>(DeleteRequestByID(requestID), decoder_);
}

} // namespace Vantrel
