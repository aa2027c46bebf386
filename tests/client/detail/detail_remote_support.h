/*
 * Registers five use cases in the given dependency values, so a model made from them sends real
 * requests through the given client instead of calling fakes. Movies and shows share one catalog
 * repository, while playback, ratings and watchlist each get a repository of their own but share
 * one response cache and one owner lookup. The client type is a template parameter, so the caller
 * need not name it.
 */
#pragma once

// The detail pages' use cases over the real remote repositories, all on one authenticated
// client of the loopback server, as the application makes them.

#include "client/account_test_support.h"

#include "client/app/CatalogDependencyKeys.h"
#include "client/app/PlaybackDependencyKeys.h"
#include "client/app/WatchlistDependencyKeys.h"
#include "client/data/remote/PersonalizationResponseCache.h"
#include "client/data/remote/RemoteCatalogRepository.h"
#include "client/data/remote/RemotePersonalizationRepository.h"
#include "client/data/remote/RemoteRatingsRepository.h"
#include "client/data/remote/RemoteWatchlistRepository.h"

#include <boost/uuid/uuid.hpp>

#include <memory>
#include <optional>

namespace Vantrel::DetailTesting {

/// The movies, shows, playback, ratings and watchlist use cases over `client`, for `owner`.
template <class Client>
void setRemoteDetailUseCases(Architecture::DependencyValues& values, const Client& client, boost::uuids::uuid owner,
                             const std::shared_ptr<Architecture::Logger>& logger)
{
    // The playback, ratings and watchlist repositories receive this same object. Giving each its
    // own cache would stop them from working on the same cached responses.
    auto cache = std::make_shared<PersonalizationResponseCache>(std::nullopt, 86'400);
    // Captures the id by value because the repositories outlive this call. The answer is never
    // empty, so the repositories always have an owner to work for.
    auto ownerID = [owner] { return std::optional(owner); };
    const auto encoder = AccountTesting::encoderOf(VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
    // The decoders are passed by position, snake-case first and plain second, so swapping them
    // would change how replies are read.
    auto catalog = std::make_shared<RemoteCatalogRepository>(client, nullptr, std::nullopt,
                                                             AccountTesting::snakeCaseDecoder(),
                                                             AccountTesting::plainDecoder());
    setMoviesUseCase(values, MoviesUseCase(catalog, logger));
    setShowsUseCase(values, ShowsUseCase(catalog, logger));
    setPlaybackUseCase(values, PlaybackUseCase(std::make_shared<RemotePersonalizationRepository>(
                                                   client, encoder, AccountTesting::snakeCaseDecoder(), cache, ownerID, 15),
                                               logger));
    setRatingsUseCase(values, RatingsUseCase(std::make_shared<RemoteRatingsRepository>(
                                                 client, encoder, AccountTesting::snakeCaseDecoder(), cache, ownerID),
                                             logger));
    setWatchlistUseCase(values, WatchlistUseCase(std::make_shared<RemoteWatchlistRepository>(
                                                     client, AccountTesting::snakeCaseDecoder(), cache, ownerID, 15),
                                                 logger));
}

} // namespace Vantrel::DetailTesting
