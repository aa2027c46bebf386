/*
 * Reads and changes the movie and show watchlists through one repository. The complete lists, adds
 * and removes hand their log texts and a repository call to `CatalogUseCaseShape::run` and await
 * it; the page reads instead wrap the repository's task in `watchlistPageConverted`. Movie and
 * show operations mirror each other, differing in repository method, result type and texts, so a
 * change to one usually belongs in its counterpart too.
 */
#include "client/usecases/WatchlistUseCase.h"

#include "architecture/runtime/Cancellation.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/usecases/CatalogUseCaseShape.h"

namespace Vantrel {

using Architecture::Task;
using CatalogUseCaseShape::constantText;
using CatalogUseCaseShape::localeText;

namespace {

/// A page read: no lines; a cancellation passes as it came, any other failure as `AppError`.
template <class Page>
Task<Page> watchlistPageConverted(Task<Page> read)
{
    std::exception_ptr failure;
    try {
        // The await has to stay inside the `try`: returning the task itself would let its failure
        // surface in the caller, unconverted.
        co_return co_await std::move(read);
    } catch (const Architecture::CancellationError&) {
        // This handler must come before the catch-all, or a cancellation would be converted like
        // any other failure.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    throw convertToAppError(failure);
}

} // namespace

WatchlistUseCase::WatchlistUseCase(std::shared_ptr<WatchlistRepository> repository,
                                   std::shared_ptr<Architecture::Logger> logger)
    : repository_(std::move(repository)), log_(std::move(logger))
{
}

Task<std::vector<WatchlistItem>> WatchlistUseCase::callAsFunction(FetchInput input)
{
    // Hands back the task of `fetch` directly; unlike `UserUseCase`, it does not move the work to
    // the global executor.
    return fetch(std::move(input.locale));
}

Task<std::vector<WatchlistItem>> WatchlistUseCase::fetch(Locale locale) const
{
    // The arguments after the operation name are, in order, the start line, the repository call,
    // the success line, the cancellation line and the failure prefix. The lambdas copy `locale`
    // and the repository pointer, so they need neither this frame nor the use case, and the
    // repository stays alive as long as the lambda holding it.
    co_return co_await CatalogUseCaseShape::run(
        log_, "fetch(locale:)", [=] { return "Fetching watchlist locale=" + localeText(locale); },
        [=, repository = repository_] { return repository->fetchWatchlist(locale); },
        [](const std::vector<WatchlistItem>& items) {
            return "Fetched " + std::to_string(items.size()) + " watchlist items";
        },
        "Fetching watchlist cancelled", constantText("Failed fetching watchlist: "));
}

Task<UserCollectionPage<WatchlistItem>> WatchlistUseCase::fetchPage(Locale locale, std::int64_t limit,
                                                                    std::optional<std::string> cursor) const
{
    // Not a coroutine: the repository is called right here, and the returned task owns the
    // repository's task without referring to this object.
    return watchlistPageConverted(repository_->fetchWatchlistPage(std::move(locale), limit, std::move(cursor)));
}

Task<WatchlistItem> WatchlistUseCase::addMovie(UUID movieID, Locale locale) const
{
    // Built once for the start, success and cancellation lines. The failure prefix has no
    // identifier, so the start line is what tells which movie was meant.
    const std::string id = AccountCoding::uuidText(movieID);
    co_return co_await CatalogUseCaseShape::run(
        log_, "add(movieID:locale:)", constantText("Adding movie " + id + " to watchlist"),
        [=, repository = repository_] { return repository->addToWatchlist(movieID, locale); },
        [=](const WatchlistItem&) { return "Added movie " + id + " to watchlist"; },
        constantText("Adding movie " + id + " to watchlist cancelled"),
        constantText("Failed adding to watchlist: "));
}

Task<void> WatchlistUseCase::removeMovie(UUID movieID) const
{
    const std::string id = AccountCoding::uuidText(movieID);
    // There is no result to describe, so the success line is fixed text rather than a function of
    // the returned item.
    co_await CatalogUseCaseShape::run(
        log_, "remove(movieID:)", constantText("Removing movie " + id + " from watchlist"),
        [=, repository = repository_] { return repository->removeFromWatchlist(movieID); },
        constantText("Removed movie " + id + " from watchlist"),
        constantText("Removing movie " + id + " from watchlist cancelled"),
        constantText("Failed removing from watchlist: "));
}

Task<std::vector<ShowWatchlistItem>> WatchlistUseCase::fetchShows(Locale locale) const
{
    co_return co_await CatalogUseCaseShape::run(
        log_, "fetchShows(locale:)", [=] { return "Fetching show watchlist locale=" + localeText(locale); },
        [=, repository = repository_] { return repository->fetchShowWatchlist(locale); },
        [](const std::vector<ShowWatchlistItem>& items) {
            // An empty list is a success too and logs "Fetched 0 show watchlist items".
            return "Fetched " + std::to_string(items.size()) + " show watchlist items";
        },
        "Fetching show watchlist cancelled", constantText("Failed fetching show watchlist: "));
}

Task<UserCollectionPage<ShowWatchlistItem>> WatchlistUseCase::fetchShowPage(Locale locale, std::int64_t limit,
                                                                            std::optional<std::string> cursor) const
{
    return watchlistPageConverted(repository_->fetchShowWatchlistPage(std::move(locale), limit, std::move(cursor)));
}

Task<ShowWatchlistItem> WatchlistUseCase::addShow(UUID showID, Locale locale) const
{
    const std::string id = AccountCoding::uuidText(showID);
    // The `showID` label in the operation name tells this record apart from
    // `add(movieID:locale:)`.
    co_return co_await CatalogUseCaseShape::run(
        log_, "add(showID:locale:)", constantText("Adding show " + id + " to watchlist"),
        [=, repository = repository_] { return repository->addToShowWatchlist(showID, locale); },
        [=](const ShowWatchlistItem&) { return "Added show " + id + " to watchlist"; },
        constantText("Adding show " + id + " to watchlist cancelled"),
        constantText("Failed adding show to watchlist: "));
}

Task<void> WatchlistUseCase::removeShow(UUID showID) const
{
    const std::string id = AccountCoding::uuidText(showID);
    co_await CatalogUseCaseShape::run(
        log_, "remove(showID:)", constantText("Removing show " + id + " from watchlist"),
        [=, repository = repository_] { return repository->removeFromShowWatchlist(showID); },
        constantText("Removed show " + id + " from watchlist"),
        constantText("Removing show " + id + " from watchlist cancelled"),
        constantText("Failed removing show from watchlist: "));
}

} // namespace Vantrel
