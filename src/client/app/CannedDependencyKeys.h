#pragma once

// The repository keys whose defaults are canned: each key's default answers from fixtures so
// that previews, tests and the test host work without a server, and each declares
// `composedFallbackValue()`, a repository that refuses every call. Composed values (the
// composition root marks its container) never hand out the canned default: a key of this list
// that the composition did not register reads as its fallback and logs one error line naming
// the key. The composition registers every key of the list; a test checks it.

#include "architecture/di/DependencyKey.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/app/DownloadsDependencyKeys.h"
#include "client/app/LiveTVDependencyKeys.h"
#include "client/app/PersonalDependencyKeys.h"
#include "client/app/PlaybackDependencyKeys.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/app/WatchlistDependencyKeys.h"

namespace Vantrel {

template <class... Keys>
struct DependencyKeyList {
    /// Calls `visit.template operator()<Key>()` once for each key, in order.
    template <class Visit>
    static void forEach(Visit&& visit)
    {
        (visit.template operator()<Keys>(), ...);
    }
};

using CannedDefaultKeys =
    DependencyKeyList<AdminRepositoryKey, CatalogRepositoryKey, PersonalizationRepositoryKey, RatingsRepositoryKey,
                      WatchlistRepositoryKey, DownloadsRepositoryKey, DownloadsCatalogRepositoryKey,
                      RecommendationsRepositoryKey, StatusRepositoryKey, RequestsRepositoryKey,
                      ShareLinkRepositoryKey, LiveTVRepositoryKey>;

namespace cannedkeys {
template <class... Keys>
constexpr bool allHaveComposedFallback(DependencyKeyList<Keys...>*)
{
    return (Architecture::ComposedFallbackKey<Keys> && ...);
}
} // namespace cannedkeys

static_assert(cannedkeys::allHaveComposedFallback(static_cast<CannedDefaultKeys*>(nullptr)),
              "every key with a canned default declares composedFallbackValue()");

} // namespace Vantrel
