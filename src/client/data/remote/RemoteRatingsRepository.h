#pragma once

#include "client/data/remote/PersonalStateRequests.h"
#include "client/data/remote/PersonalizationResponseCache.h"
#include "client/domain/repositories/RatingsRepository.h"
#include "network/client/NetworkClient.h"
#include "network/coding/JSONCoder.h"

#include <functional>
#include <memory>
#include <optional>

namespace Vantrel {

/// The user's ratings on the server. The rated lists are read straight from the server, carry
/// no owner and never touch the cache. A write reads the owner once, sends it as the expected
/// user and, only after the server accepted it, drops that owner's cached state of the title
/// (with its history and watchlist pages of that kind and its home data) from the shared
/// response cache, even when the signed-in account changed meanwhile. Nothing is logged,
/// retried or converted. Every operation runs on the main executor.
class RemoteRatingsRepository final : public RatingsRepository, public RemoteRatingsRepositoryRequests {
public:
    using UUID = boost::uuids::uuid;
    using OwnerUserIDProvider = std::function<std::optional<UUID>()>;

    RemoteRatingsRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client, VantrelNetwork::JSONEncoder encoder,
                            VantrelNetwork::JSONDecoder decoder,
                            std::shared_ptr<PersonalizationResponseCache> responseCache,
                            OwnerUserIDProvider ownerUserIDProvider);

    Architecture::Task<std::vector<RatedMovieItem>> fetchMovieRatings(Locale locale) override;
    Architecture::Task<MovieRatingEntry> rateMovie(UUID movieID, RatingUpdateRequest request) override;
    Architecture::Task<void> removeMovieRating(UUID movieID) override;
    Architecture::Task<std::vector<RatedShowItem>> fetchShowRatings(Locale locale) override;
    Architecture::Task<ShowRatingEntry> rateShow(UUID showID, RatingUpdateRequest request) override;
    Architecture::Task<void> removeShowRating(UUID showID) override;

private:
    std::shared_ptr<VantrelNetwork::NetworkClient> client_;
    VantrelNetwork::JSONEncoder encoder_;
    VantrelNetwork::JSONDecoder decoder_;
    std::shared_ptr<PersonalizationResponseCache> responseCache_;
    OwnerUserIDProvider ownerUserIDProvider_;
};

} // namespace Vantrel
