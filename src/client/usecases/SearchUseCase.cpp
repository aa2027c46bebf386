/*
 * Runs a catalogue search as one logged repository call, after cleaning its text input. Both entry
 * points meet in `search`, which trims the query, turns a blank locale into none and leaves the
 * rest to `CatalogUseCaseShape::run`. The log lines and the repository see the same cleaned
 * values.
 */
#include "client/usecases/SearchUseCase.h"

#include "architecture/core/AppError.h"
#include "client/usecases/CatalogUseCaseShape.h"
#include "network/support/Text.h"

namespace Vantrel {

using Architecture::AppError;
using Architecture::Task;
using VantrelNetwork::Text::trimmingWhitespaceAndNewlines;

namespace {

constexpr const char* searchFunction = "search(query:locale:limit:types:)";

} // namespace

SearchUseCase::SearchUseCase(std::shared_ptr<CatalogRepository> repository, std::shared_ptr<Architecture::Logger> logger)
    : repository_(std::move(repository)), log_(std::move(logger))
{
}

Task<SearchResponse> SearchUseCase::search(std::string query, std::optional<std::string> locale,
                                           std::optional<std::int64_t> limit, std::vector<SearchMediaType> types) const
{
    std::string trimmed(trimmingWhitespaceAndNewlines(query));
    if (trimmed.empty()) {
        throw log_.failure(searchFunction, "Search failed: ", AppError::validation("Query must not be empty"));
    }
    // " en " becomes "en" and "  " becomes no locale at all, so the repository never gets an empty
    // locale string. This must come before the lambdas below, which copy the locale as it stands
    // when they are made.
    if (locale) {
        locale = std::string(trimmingWhitespaceAndNewlines(*locale));
        if (locale->empty()) {
            locale.reset();
        }
    }
    co_return co_await CatalogUseCaseShape::run(
        log_, searchFunction,
        [=] {
            std::string kinds;
            for (const SearchMediaType type : types) {
                kinds += std::string(kinds.empty() ? "" : ",") + rawValue(type);
            }
            // An absent limit is shown as "-", which keeps it apart from a limit of 0.
            return "Searching catalog query=\"" + trimmed + "\" limit=" + (limit ? std::to_string(*limit) : "-") +
                   " locale=" + CatalogUseCaseShape::localeText(locale) + " types=" + kinds;
        },
        [=, repository = repository_] { return repository->search(trimmed, limit, locale, types); },
        [](const SearchResponse& response) {
            return "Search returned " + std::to_string(response.movies.size()) + " movies and " +
                   std::to_string(response.shows.size()) + " shows";
        },
        [=] { return "Search cancelled for query=\"" + trimmed + "\""; },
        [] { return std::string("Search failed: "); });
}

Task<SearchResponse> SearchUseCase::callAsFunction(SearchInput input)
{
    // `search` takes its arguments by value and is a coroutine, so the moved strings live in its
    // frame after `input` is gone.
    return search(std::move(input.query), std::move(input.locale), input.limit, std::move(input.types));
}

} // namespace Vantrel
