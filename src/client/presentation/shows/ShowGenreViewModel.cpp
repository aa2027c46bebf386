/*
 * Supplies the shared genre grid with what is particular to shows: an identity, the "shows" label
 * and a function that fetches one page. The two constructors differ only in that function, which
 * asks either for a genre by name or for the library in the list's sort order.
 */
#include "client/presentation/shows/ShowGenreViewModel.h"

#include "architecture/di/Dependency.h"
#include "client/app/CatalogDependencyKeys.h"

#include <utility>

namespace Vantrel {

// `genre` is copied into the lambda and not moved, because `genreGridIdentity(genre)` reads it in
// the same argument list, where evaluation order is unspecified.
ShowGenreViewModel::ShowGenreViewModel(std::string genre, std::optional<std::string> locale,
                                         std::optional<std::int64_t> pageSize)
    : GenreGridViewModel(genreGridIdentity(genre), "shows",
                         [useCase = Architecture::DependencySnapshot<ShowsUseCaseKey>()(), genre, locale = std::move(locale),
                          per = pageSize.value_or(defaultPageSize)](std::int64_t page) {
                             return useCase.fetchGenre(genre, page, per, locale);
                         })
{
}

ShowGenreViewModel::ShowGenreViewModel(ShowGenreLibraryList list, std::optional<std::string> locale,
                                         std::optional<std::int64_t> pageSize)
    : GenreGridViewModel(genreGridIdentity(list), "shows",
                         [useCase = Architecture::DependencySnapshot<ShowsUseCaseKey>()(), list, locale = std::move(locale),
                          per = pageSize.value_or(defaultPageSize)](std::int64_t page) {
                             return useCase.fetchLibrary(page, per, locale, sort(list));
                         })
{
}

} // namespace Vantrel

template class Architecture::ViewModel<Vantrel::ShowGenreViewModel, Vantrel::GenreGridAction>;
