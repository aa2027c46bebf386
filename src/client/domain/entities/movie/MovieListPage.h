#pragma once

#include "client/domain/entities/ListPage.h"
#include "client/domain/entities/movie/MovieListItem.h"

namespace Vantrel {

/// The paging block of a movie list page.
using MovieListPageMetadata = PageMetadata;
/// One page of a paged movie list.
using MovieListPage = ListPage<MovieListItem>;

} // namespace Vantrel
