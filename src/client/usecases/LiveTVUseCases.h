#pragma once

#include "architecture/logging/Logger.h"
#include "architecture/runtime/AsyncStream.h"
#include "architecture/runtime/Task.h"
#include "architecture/usecase/UseCase.h"
#include "client/domain/repositories/LiveTVRepository.h"
#include "client/usecases/UseCaseLog.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace Vantrel {

// The three ways callers reach live TV. Each operation logs a start line at info, makes its
// repository call with the arguments unchanged and logs a success line at info; a task
// cancellation (and nothing else) is logged as "Cancelled <context>" at info and rethrown as it
// came; every other failure is converted to `AppError`, logged as "Failed <context>:
// <description>" at error level and thrown. Identifiers appear in upper-case UUID text. Copies
// share their repository and logger; the operations run on their caller's executor.

/// Countries, categories, channels, events, a country's category groups and their channels,
/// one channel and its availability. As a `UseCase` it fetches channels for a query.
class LiveTVCatalogUseCase final : public Architecture::UseCase<LiveTVChannelQuery, std::vector<LiveTVChannel>> {
public:
    /// Pages asked for by `fetchCountries()` before it gives up on a server that never ends.
    static constexpr std::int64_t maximumCountryPages = 200;
    static constexpr std::int64_t countriesPerPage = 50;

    LiveTVCatalogUseCase(std::shared_ptr<LiveTVRepository> repository, std::shared_ptr<Architecture::Logger> logger);

    Architecture::Task<LiveTVCountryPage> fetchCountriesPage(std::optional<std::int64_t> page,
                                                             std::optional<std::int64_t> per) const;
    /// Every country, page by page (1, 2, … per 50) until a page's `hasMore` is false; one
    /// failing page fails the whole call. After page 200 it fails with
    /// `AppError::unknown("Live TV country pages did not end")`.
    Architecture::Task<std::vector<LiveTVCountry>> fetchCountries() const;
    Architecture::Task<std::vector<LiveTVCategory>> fetchCategories() const;
    Architecture::Task<std::vector<LiveTVChannel>> fetchChannels(LiveTVChannelQuery query) const;
    /// With every query field absent.
    Architecture::Task<std::vector<LiveTVChannel>> fetchChannels() const;
    Architecture::Task<std::vector<LiveTVChannel>> fetchEvents(LiveTVChannelQuery query) const;
    Architecture::Task<std::vector<LiveTVChannel>> fetchEvents() const;
    Architecture::Task<LiveTVCountryCategoryPage> fetchCountryCategories(boost::uuids::uuid countryID,
                                                                         std::optional<std::int64_t> page,
                                                                         std::optional<std::int64_t> per,
                                                                         std::optional<std::string> search) const;
    Architecture::Task<LiveTVChannelPage> fetchCountryCategoryChannels(boost::uuids::uuid countryID,
                                                                       std::string categoryKey,
                                                                       std::optional<std::int64_t> page,
                                                                       std::optional<std::int64_t> per,
                                                                       std::optional<std::string> search) const;
    Architecture::Task<LiveTVChannel> fetchChannel(boost::uuids::uuid id) const;
    Architecture::Task<LiveTVChannelAvailability> fetchAvailability(boost::uuids::uuid channelID) const;

    Architecture::Task<std::vector<LiveTVChannel>> callAsFunction(LiveTVChannelQuery query) override
    {
        return fetchChannels(std::move(query));
    }

    const std::shared_ptr<LiveTVRepository>& repository() const noexcept { return repository_; }

private:
    std::shared_ptr<LiveTVRepository> repository_;
    UseCaseLog log_;
};

/// The shared playback slots. A heartbeat the server answers with 409 (a bad status or an API
/// error) means the membership is gone: it is logged at info and the `NetworkError` rethrown
/// unchanged, so the caller can rejoin. As a `UseCase` it fetches the slots.
class LiveTVSlotsUseCase final : public Architecture::UseCase<std::tuple<>, std::vector<LiveTVSlot>> {
public:
    LiveTVSlotsUseCase(std::shared_ptr<LiveTVRepository> repository, std::shared_ptr<Architecture::Logger> logger);

    Architecture::Task<std::vector<LiveTVSlot>> fetchSlots() const;
    Architecture::Task<LiveTVSlot> fetchSlot(std::int64_t number) const;
    Architecture::Task<LiveTVSlot> joinSlot(std::int64_t number) const;
    Architecture::Task<LiveTVSlot> leaveSlot(std::int64_t number) const;
    Architecture::Task<LiveTVSlot> heartbeatSlot(std::int64_t number) const;
    Architecture::Task<LiveTVSlot> switchSlotChannel(std::int64_t number, boost::uuids::uuid channelID) const;
    /// The repository's stream, untouched: its events and its end are the consumer's.
    Architecture::Task<Architecture::AsyncStream<LiveTVSlotEvent>> streamSlotEvents(std::int64_t number) const;

    Architecture::Task<std::vector<LiveTVSlot>> callAsFunction(std::tuple<>) override { return fetchSlots(); }

    const std::shared_ptr<LiveTVRepository>& repository() const noexcept { return repository_; }

private:
    std::shared_ptr<LiveTVRepository> repository_;
    UseCaseLog log_;
};

/// The signed-in user's favourite channels. As a `UseCase` it fetches them.
class LiveTVFavoritesUseCase final : public Architecture::UseCase<std::tuple<>, std::vector<LiveTVFavoriteChannel>> {
public:
    LiveTVFavoritesUseCase(std::shared_ptr<LiveTVRepository> repository, std::shared_ptr<Architecture::Logger> logger);

    Architecture::Task<std::vector<LiveTVFavoriteChannel>> fetchFavorites() const;
    Architecture::Task<LiveTVFavoriteChannel> addFavorite(boost::uuids::uuid channelID) const;
    Architecture::Task<void> removeFavorite(boost::uuids::uuid channelID) const;
    Architecture::Task<std::vector<LiveTVFavoriteChannel>> reorderFavorites(std::vector<boost::uuids::uuid> channelIDs) const;

    Architecture::Task<std::vector<LiveTVFavoriteChannel>> callAsFunction(std::tuple<>) override
    {
        return fetchFavorites();
    }

    const std::shared_ptr<LiveTVRepository>& repository() const noexcept { return repository_; }

private:
    std::shared_ptr<LiveTVRepository> repository_;
    UseCaseLog log_;
};

} // namespace Vantrel
