#pragma once

#include "client/domain/entities/ListPage.h"
#include "client/domain/entities/movie/PersonCreditReference.h"

namespace Vantrel {

/// The paging block of a filmography page.
using PersonFilmographyPageMetadata = PageMetadata;
/// One page of a person's movie or show credits.
using PersonFilmographyPage = ListPage<PersonCreditReference>;

} // namespace Vantrel
