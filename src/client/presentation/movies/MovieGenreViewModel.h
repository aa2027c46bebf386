#pragma once

#include "client/domain/entities/movie/MovieListPage.h"
#include "client/presentation/browse/GenreGridViewModel.h"
#include "client/presentation/browse/GenreLibraryList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

using MovieGenreAction = GenreGridAction;

/// The movie grid of one genre or one library list (see `GenreGridViewModel`). The window
/// makes one per opened route, inside its dependency context, which gives it the movies use
/// case and the logger; the genre name is sent to the server as it stands.
class MovieGenreViewModel final : public GenreGridViewModel<MovieGenreViewModel, MovieListItem> {
public:
    static constexpr std::string_view typeName = "MovieGenreViewModel";

    /// No page size gives 20.
    MovieGenreViewModel(std::string genre, std::optional<std::string> locale,
                        std::optional<std::int64_t> pageSize = std::nullopt);
    MovieGenreViewModel(MovieGenreLibraryList list, std::optional<std::string> locale,
                        std::optional<std::int64_t> pageSize = std::nullopt);

    const Architecture::Observable<std::vector<MovieListItem>>& movies() const noexcept { return items(); }
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::MovieGenreViewModel, Vantrel::GenreGridAction>;
