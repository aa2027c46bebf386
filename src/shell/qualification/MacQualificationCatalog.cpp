/*
 * Builds a callable that fetches one small movie page through a repository on the given client and
 * reports how many items came back.
 */
#include "shell/qualification/MacQualificationCatalog.h"

#include "client/data/remote/RemoteCatalogRepository.h"
#include "network/client/NetworkClient.h"
#include "network/coding/JSONCoder.h"

namespace Vantrel {

namespace {

// The repository is passed by value so that the coroutine's frame shares ownership during the
// fetch, even if the callable is destroyed meanwhile.
Architecture::Task<std::int64_t> firstPageCount(std::shared_ptr<RemoteCatalogRepository> catalog)
{
    const MovieListPage page = co_await catalog->fetchMovies(1, 1, std::string("en"));
    // Counts what arrived, not what was asked for.
    co_return static_cast<std::int64_t>(page.items.size());
}

} // namespace

std::function<Architecture::Task<std::int64_t>()>
makeQualificationMovieCount(std::shared_ptr<VantrelNetwork::NetworkClient> client)
{
    // The interactive client's repository over the probe's own client: no movie-database client.
    auto catalog = std::make_shared<RemoteCatalogRepository>(
        std::move(client), nullptr, std::nullopt,
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase),
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::useDefaultKeys));
    return [catalog] { return firstPageCount(catalog); };
}

} // namespace Vantrel
