/*
 * Sets up a paged movie grid for a genre or a library list. Each constructor hands the base class
 * an identity, a log or text label and a closure that fetches one page; the two differ only in the
 * use case call behind that closure.
 */
#include "client/presentation/movies/MovieGenreViewModel.h"

#include "architecture/di/Dependency.h"
#include "client/app/CatalogDependencyKeys.h"

#include <utility>

namespace Vantrel {

// `genre` is copied into the closure, not moved, because the identity argument reads it too and
// the order in which arguments are evaluated is unspecified.
MovieGenreViewModel::MovieGenreViewModel(std::string genre, std::optional<std::string> locale,
                                         std::optional<std::int64_t> pageSize)
    : GenreGridViewModel(genreGridIdentity(genre), "movies",
                         [useCase = Architecture::DependencySnapshot<MoviesUseCaseKey>()(), genre, locale = std::move(locale),
                          per = pageSize.value_or(defaultPageSize)](std::int64_t page) {
                             return useCase.fetchGenre(genre, page, per, locale);
                         })
{
}

MovieGenreViewModel::MovieGenreViewModel(MovieGenreLibraryList list, std::optional<std::string> locale,
                                         std::optional<std::int64_t> pageSize)
    : GenreGridViewModel(genreGridIdentity(list), "movies",
                         [useCase = Architecture::DependencySnapshot<MoviesUseCaseKey>()(), list, locale = std::move(locale),
                          per = pageSize.value_or(defaultPageSize)](std::int64_t page) {
                             // A list has no query of its own: it is the whole library in the
                             // order that `sort` gives for it.
                             return useCase.fetchLibrary(page, per, locale, sort(list));
                         })
{
}

} // namespace Vantrel

template class Architecture::ViewModel<Vantrel::MovieGenreViewModel, Vantrel::GenreGridAction>;
