/*
 * Turns each media-request operation into one logged repository call. A method builds the text its
 * log lines need, then hands `CatalogUseCaseShape::run` the log, a function label, callables for
 * the log lines and a callable for the repository call, and awaits the result. Discovery alone
 * checks its input first. The methods change no member, so calls share just the repository, the
 * log and the active-user provider.
 */
#include "client/usecases/RequestsUseCase.h"

#include "architecture/core/AppError.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/usecases/CatalogUseCaseShape.h"
#include "network/support/Text.h"

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;
using CatalogUseCaseShape::localeText;

namespace {

constexpr const char* discoverFunction = "discover(query:page:limit:locale:types:)";
constexpr const char* lookupFunction = "lookup(mediaType:tmdbID:locale:)";
constexpr const char* createFunction = "create(_:locale:)";
constexpr const char* fetchMineFunction = "fetchMine(locale:)";
constexpr const char* deleteFunction = "delete(requestID:)";

/// "mediaType=<type> tmdbID=<id> locale=<locale or ->".
std::string titleText(MediaRequestMediaType mediaType, std::int64_t tmdbID, const RequestsUseCase::Locale& locale)
{
    return "mediaType=" + std::string(rawValue(mediaType)) + " tmdbID=" + std::to_string(tmdbID) +
           " locale=" + localeText(locale);
}

// Builds a log-line callable from a fixed prefix and a varying text. The text is captured by
// value, so the callable owns its string; the prefix is kept as a bare pointer, so it must be a
// literal or live as long as the callable.
template <class Text>
auto prefixed(const char* prefix, Text text)
{
    return [prefix, text] { return std::string(prefix) + text; };
}

} // namespace

RequestsUseCase::RequestsUseCase(std::shared_ptr<RequestsRepository> repository,
                                 std::shared_ptr<Architecture::Logger> logger)
    : RequestsUseCase(std::move(repository), std::move(logger), [] { return std::optional<boost::uuids::uuid>(); })
{
}

// The repository must not be null, since each operation calls through it. The provider must hold a
// target, since calling an empty `std::function` throws `std::bad_function_call`.
RequestsUseCase::RequestsUseCase(std::shared_ptr<RequestsRepository> repository,
                                 std::shared_ptr<Architecture::Logger> logger,
                                 ActiveUserIDProvider activeUserIDProvider)
    : repository_(std::move(repository)), log_(std::move(logger)),
      activeUserIDProvider_(std::move(activeUserIDProvider))
{
}

Task<MediaRequestDiscoveryResponse> RequestsUseCase::discover(std::string query, std::int64_t page,
                                                              std::int64_t limit, Locale locale,
                                                              std::vector<MediaRequestMediaType> types) const
{
    std::string trimmed(VantrelNetwork::Text::trimmingWhitespaceAndNewlines(query));
    // A query of spaces and newlines is refused here, while " dune " goes on as "dune". The throw
    // sits in a coroutine body, so it reaches the caller through the task.
    if (trimmed.empty()) {
        throw log_.failure(discoverFunction, "Request discovery failed: ",
                           AppError::validation("Query must not be empty"));
    }
    co_return co_await CatalogUseCaseShape::run(
        log_, discoverFunction,
        [=] {
            // The separator is added only once `kinds` holds text: types a and b give "a,b", and
            // an empty list leaves nothing after "types=".
            std::string kinds;
            for (const MediaRequestMediaType type : types) {
                kinds += std::string(kinds.empty() ? "" : ",") + std::string(rawValue(type));
            }
            return "Discovering requestable media query=\"" + trimmed + "\" page=" + std::to_string(page) +
                   " limit=" + std::to_string(limit) + " locale=" + localeText(locale) + " types=" + kinds;
        },
        [=, repository = repository_] { return repository->discover(trimmed, page, limit, locale, types); },
        [](const MediaRequestDiscoveryResponse& response) {
            return "Request discovery returned " + std::to_string(response.movies.size()) + " movies and " +
                   std::to_string(response.shows.size()) + " shows";
        },
        [=] { return "Request discovery cancelled for query=\"" + trimmed + "\""; },
        [] { return std::string("Request discovery failed: "); });
}

Task<MediaRequestSummary> RequestsUseCase::lookup(MediaRequestMediaType mediaType, std::int64_t tmdbID,
                                                  Locale locale) const
{
    // Built once so that the start and cancel lines name the same title; the failure prefix leaves
    // it out.
    const std::string title = titleText(mediaType, tmdbID, locale);
    co_return co_await CatalogUseCaseShape::run(
        log_, lookupFunction, prefixed("Looking up request ", title),
        [=, repository = repository_] { return repository->lookup(mediaType, tmdbID, locale); },
        CatalogUseCaseShape::NoSuccessLine(), prefixed("Request lookup cancelled ", title),
        [] { return std::string("Request lookup failed: "); });
}

Task<MediaRequestSummary> RequestsUseCase::create(CreateMediaRequest request, Locale locale) const
{
    // The start, success and cancel lines share this text, taken from the request and not from the
    // summary the repository returns.
    const std::string title = titleText(request.mediaType, request.tmdbID, locale);
    co_return co_await CatalogUseCaseShape::run(
        log_, createFunction, prefixed("Creating request ", title),
        [=, repository = repository_] { return repository->create(request, locale); },
        [=](const MediaRequestSummary&) { return "Created request " + title; },
        prefixed("Create request cancelled ", title), [] { return std::string("Create request failed: "); });
}

Task<std::vector<MediaRequestSummary>> RequestsUseCase::fetchMine(Locale locale) const
{
    // Used for the log lines only; the repository gets the locale itself, so an absent one stays
    // absent there.
    const std::string shown = localeText(locale);
    co_return co_await CatalogUseCaseShape::run(
        log_, fetchMineFunction, prefixed("Fetching current user's requests locale=", shown),
        [=, repository = repository_] { return repository->fetchMine(locale); },
        [](const std::vector<MediaRequestSummary>& requests) {
            return "Fetched " + std::to_string(requests.size()) + " current-user requests";
        },
        prefixed("Fetch current-user requests cancelled locale=", shown),
        [] { return std::string("Fetch current-user requests failed: "); });
}

Task<void> RequestsUseCase::deleteRequest(boost::uuids::uuid requestID) const
{
    const std::string id = AccountCoding::uuidText(requestID);
    // A deletion yields no value, so the success line is a callable without parameters and the
    // await stands alone, without `co_return`.
    co_await CatalogUseCaseShape::run(
        log_, deleteFunction, prefixed("Deleting request id=", id),
        [=, repository = repository_] { return repository->deleteRequest(requestID); },
        prefixed("Deleted request id=", id), prefixed("Delete request cancelled id=", id),
        [] { return std::string("Delete request failed: "); });
}

// Asks the provider anew on each call and caches nothing, so the answer can change between two
// calls.
bool RequestsUseCase::hasActiveUserSnapshot() const { return activeUserIDProvider_().has_value(); }

} // namespace Vantrel
