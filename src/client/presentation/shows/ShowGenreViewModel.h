#pragma once

#include "client/domain/entities/show/ShowListItem.h"
#include "client/presentation/browse/GenreGridViewModel.h"
#include "client/presentation/browse/GenreLibraryList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

using ShowGenreAction = GenreGridAction;

/// The show grid of one genre or one library list (see `GenreGridViewModel`). The window
/// makes one per opened route, inside its dependency context, which gives it the shows use
/// case and the logger; the genre name is sent to the server as it stands.
class ShowGenreViewModel final : public GenreGridViewModel<ShowGenreViewModel, ShowListItem> {
public:
    static constexpr std::string_view typeName = "ShowGenreViewModel";

    /// No page size gives 20.
    ShowGenreViewModel(std::string genre, std::optional<std::string> locale,
                        std::optional<std::int64_t> pageSize = std::nullopt);
    ShowGenreViewModel(ShowGenreLibraryList list, std::optional<std::string> locale,
                        std::optional<std::int64_t> pageSize = std::nullopt);

    const Architecture::Observable<std::vector<ShowListItem>>& shows() const noexcept { return items(); }
};

} // namespace Vantrel

extern template class Architecture::ViewModel<Vantrel::ShowGenreViewModel, Vantrel::GenreGridAction>;
