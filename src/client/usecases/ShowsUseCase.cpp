/*
 * Gives shows and people the same logged path to the catalogue repository. Each fetch method
 * describes its call to `CatalogUseCaseShape::run` through a label, log-line texts and a
 * repository lambda, and returns the resulting task directly. The fetch methods are plain
 * functions and not coroutines, so their parameters end when they return; that is why the lambdas
 * capture by value. The two `callAsFunction` methods only unpack their input and forward to a
 * fetch method.
 */
#include "client/usecases/ShowsUseCase.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/usecases/CatalogUseCaseShape.h"

namespace Vantrel {

using Architecture::Task;
using CatalogUseCaseShape::localeText;
using std::to_string;

// The repository must not be null: each fetch lambda takes its own `shared_ptr` to it and calls
// through that.
ShowsUseCase::ShowsUseCase(std::shared_ptr<CatalogRepository> repository, std::shared_ptr<Architecture::Logger> logger)
    : repository_(std::move(repository)), log_(std::move(logger))
{
}

Task<ShowListPage> ShowsUseCase::fetchList(std::int64_t page, std::int64_t per, Locale locale) const
{
    // The repository lambda owns a share of the repository instead of reaching through `this`. The
    // cancel text is the same for each call, so a plain literal does; methods whose cancel line
    // names a sort or a genre pass a lambda. The success line counts the items of this page, not
    // of the whole list.
    return CatalogUseCaseShape::run(
        log_, "fetchList(page:per:locale:)",
        [=] { return "Fetching shows page=" + to_string(page) + " per=" + to_string(per) + " locale=" + localeText(locale); },
        [=, repository = repository_] { return repository->fetchShows(page, per, locale); },
        [](const ShowListPage& result) { return "Fetched " + to_string(result.items.size()) + " shows"; },
        "Fetching shows cancelled", [] { return std::string("Failed fetching shows: "); });
}

Task<Show> ShowsUseCase::fetchDetail(boost::uuids::uuid id, Locale locale) const
{
    // Looks the show up by its library UUID, which is turned into text for the log only. The
    // success line names the title from the result, as the caller gave just an id.
    return CatalogUseCaseShape::run(
        log_, "fetchDetail(id:locale:)",
        [=] { return "Fetching show detail id=" + AccountCoding::uuidText(id) + " locale=" + localeText(locale); },
        [=, repository = repository_] { return repository->fetchShow(id, locale); },
        [](const Show& show) { return "Fetched show detail for: " + show.title; }, "Fetching show detail cancelled",
        [] { return std::string("Failed fetching show detail: "); });
}

Task<TMDBShowDetail> ShowsUseCase::fetchTMDBDetail(std::int64_t tmdbID, Locale locale) const
{
    // Takes the numeric TMDB id and not the library UUID of `fetchDetail`, and returns a different
    // type, so the two are not interchangeable.
    return CatalogUseCaseShape::run(
        log_, "fetchTMDBDetail(tmdbID:locale:)",
        [=] { return "Fetching TMDB show detail tmdbID=" + to_string(tmdbID) + " locale=" + localeText(locale); },
        [=, repository = repository_] { return repository->fetchTMDBShowDetail(tmdbID, locale); },
        [](const TMDBShowDetail& detail) { return "Fetched TMDB show detail for: " + detail.title; },
        "Fetching TMDB show detail cancelled", [] { return std::string("Failed fetching TMDB show detail: "); });
}

Task<RecentEpisodesPage> ShowsUseCase::fetchRecentEpisodes(std::int64_t page, std::int64_t per,
                                                           std::int64_t episodes, Locale locale) const
{
    // The repository call has one parameter more than this method: the third argument is always
    // passed as `std::nullopt`, and `episodes` comes after it. With page 2, per 20 and episodes 3
    // the repository gets 2, 20, none, 3 and the locale.
    return CatalogUseCaseShape::run(
        log_, "fetchRecentEpisodes(page:per:episodes:locale:)",
        [=] {
            return "Fetching recent episodes page=" + to_string(page) + " per=" + to_string(per) +
                   " episodes=" + to_string(episodes) + " locale=" + localeText(locale);
        },
        [=, repository = repository_] {
            return repository->fetchRecentEpisodes(page, per, std::nullopt, episodes, locale);
        },
        // One item per show, each with its recent episodes.
        [](const RecentEpisodesPage& result) { return "Fetched " + to_string(result.items.size()) + " recent shows"; },
        "Fetching recent episodes cancelled", [] { return std::string("Failed fetching recent episodes: "); });
}

Task<ShowListPage> ShowsUseCase::fetchLibrary(std::int64_t page, std::int64_t per, Locale locale,
                                              ShowLibrarySort sort) const
{
    // Made into an owned string before the lambdas are built, because the start, success, cancel
    // and failure texts each carry a copy. Naming the sort in all four keeps the log lines of
    // differently sorted loads apart.
    const std::string sortText(rawValue(sort));
    // Calls the same repository method as `fetchList`, with the sort as an added fourth argument.
    return CatalogUseCaseShape::run(
        log_, "fetchLibrary(page:per:locale:sort:)",
        [=] {
            return "Fetching show library sort=" + sortText + " page=" + to_string(page) + " per=" + to_string(per) +
                   " locale=" + localeText(locale);
        },
        [=, repository = repository_] { return repository->fetchShows(page, per, locale, sort); },
        [=](const ShowListPage& result) {
            return "Fetched " + to_string(result.items.size()) + " show library items for sort " + sortText;
        },
        [=] { return "Fetching show library sort " + sortText + " cancelled"; },
        [=] { return "Failed fetching show library sort " + sortText + ": "; });
}

Task<ShowListPage> ShowsUseCase::fetchGenre(std::string genre, std::int64_t page, std::int64_t per,
                                            Locale locale) const
{
    // The genre goes first in this `fetchShows` overload, ahead of the page. It is passed on
    // untrimmed and unchecked, so a blank genre reaches the repository as given. Like the sort
    // above, it appears in all four log texts, and each lambda holds its own copy.
    return CatalogUseCaseShape::run(
        log_, "fetchGenre(_:page:per:locale:)",
        [=] {
            return "Fetching shows for genre=" + genre + " page=" + to_string(page) + " per=" + to_string(per) +
                   " locale=" + localeText(locale);
        },
        [=, repository = repository_] { return repository->fetchShows(genre, page, per, locale); },
        [=](const ShowListPage& result) {
            return "Fetched " + to_string(result.items.size()) + " shows for genre " + genre;
        },
        [=] { return "Fetching shows for genre " + genre + " cancelled"; },
        [=] { return "Failed fetching shows for genre " + genre + ": "; });
}

Task<ShowListPage> ShowsUseCase::callAsFunction(ListInput input)
{
    // `input` ends with this call, but `fetchList` copies what it needs into its lambdas, so the
    // task does not depend on it.
    return fetchList(input.page, input.per, std::move(input.locale));
}

PeopleUseCase::PeopleUseCase(std::shared_ptr<CatalogRepository> repository, std::shared_ptr<Architecture::Logger> logger)
    : repository_(std::move(repository)), log_(std::move(logger))
{
}

Task<PersonDetail> PeopleUseCase::fetchDetail(std::int64_t tmdbPersonID, Locale locale) const
{
    // People are looked up by their TMDB person id alone. The method shares its name with the show
    // one, so the label spells out the parameter to tell their log lines apart.
    return CatalogUseCaseShape::run(
        log_, "fetchDetail(tmdbPersonID:locale:)",
        [=] {
            return "Fetching person detail tmdbPersonID=" + to_string(tmdbPersonID) + " locale=" + localeText(locale);
        },
        [=, repository = repository_] { return repository->fetchPerson(tmdbPersonID, locale); },
        [](const PersonDetail& person) { return "Fetched person detail for: " + person.name; },
        "Fetching person detail cancelled", [] { return std::string("Failed fetching person detail: "); });
}

Task<PersonFilmographyPage> PeopleUseCase::fetchMovieCredits(std::int64_t tmdbPersonID, std::int64_t page,
                                                             std::int64_t per, Locale locale) const
{
    // Movie and show credits come from separate repository calls but share one page type, so the
    // result does not say which kind was asked for. Page and per are forwarded as given, and the
    // lines log them in that form.
    return CatalogUseCaseShape::run(
        log_, "fetchMovieCredits(tmdbPersonID:page:per:locale:)",
        [=] {
            return "Fetching person movie credits tmdbPersonID=" + to_string(tmdbPersonID) + " page=" +
                   to_string(page) + " per=" + to_string(per) + " locale=" + localeText(locale);
        },
        [=, repository = repository_] { return repository->fetchPersonMovieCredits(tmdbPersonID, page, per, locale); },
        [](const PersonFilmographyPage& result) {
            // Counts the credits on this page only: a last page holding 7 items logs 7, however
            // many came before.
            return "Fetched " + to_string(result.items.size()) + " person movie credits";
        },
        "Fetching person movie credits cancelled", [] { return std::string("Failed fetching person movie credits: "); });
}

Task<PersonFilmographyPage> PeopleUseCase::fetchShowCredits(std::int64_t tmdbPersonID, std::int64_t page,
                                                            std::int64_t per, Locale locale) const
{
    // Mirrors `fetchMovieCredits` with the show call in its place. The two page separately, so a
    // page number reached in one says nothing about the other.
    return CatalogUseCaseShape::run(
        log_, "fetchShowCredits(tmdbPersonID:page:per:locale:)",
        [=] {
            return "Fetching person show credits tmdbPersonID=" + to_string(tmdbPersonID) + " page=" +
                   to_string(page) + " per=" + to_string(per) + " locale=" + localeText(locale);
        },
        [=, repository = repository_] { return repository->fetchPersonShowCredits(tmdbPersonID, page, per, locale); },
        [](const PersonFilmographyPage& result) {
            return "Fetched " + to_string(result.items.size()) + " person show credits";
        },
        "Fetching person show credits cancelled", [] { return std::string("Failed fetching person show credits: "); });
}

Task<PersonDetail> PeopleUseCase::callAsFunction(Input input)
{
    // Only the detail is reachable through the use-case interface; credits need a direct call to
    // their own methods.
    return fetchDetail(input.tmdbPersonID, std::move(input.locale));
}

} // namespace Vantrel
