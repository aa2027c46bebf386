#pragma once

#include "architecture/runtime/AsyncStream.h"
#include "architecture/runtime/Task.h"
#include "client/domain/entities/livetv/LiveTVSlot.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The live-TV operations, declared once for the repository, its implementations and the
/// refusing default: `BEFORE` and `AFTER` frame each declaration (`virtual`, `= 0`; `override`).
#define VANTREL_LIVE_TV_OPERATIONS(BEFORE, AFTER)                                                                      \
    BEFORE Architecture::Task<LiveTVCountryPage> fetchCountriesPage(std::optional<std::int64_t> page,                  \
                                                                    std::optional<std::int64_t> per) AFTER;            \
    BEFORE Architecture::Task<std::vector<LiveTVCategory>> fetchCategories() AFTER;                                    \
    BEFORE Architecture::Task<std::vector<LiveTVChannel>> fetchChannels(LiveTVChannelQuery query) AFTER;               \
    BEFORE Architecture::Task<LiveTVCountryCategoryPage> fetchCountryCategories(                                       \
        boost::uuids::uuid countryID, std::optional<std::int64_t> page, std::optional<std::int64_t> per,              \
        std::optional<std::string> search) AFTER;                                                                      \
    BEFORE Architecture::Task<LiveTVChannelPage> fetchCountryCategoryChannels(                                         \
        boost::uuids::uuid countryID, std::string categoryKey, std::optional<std::int64_t> page,                      \
        std::optional<std::int64_t> per, std::optional<std::string> search) AFTER;                                     \
    BEFORE Architecture::Task<std::vector<LiveTVChannel>> fetchEvents(LiveTVChannelQuery query) AFTER;                 \
    BEFORE Architecture::Task<LiveTVChannel> fetchChannel(boost::uuids::uuid id) AFTER;                                \
    BEFORE Architecture::Task<std::vector<LiveTVFavoriteChannel>> fetchFavorites() AFTER;                              \
    BEFORE Architecture::Task<LiveTVFavoriteChannel> addFavorite(boost::uuids::uuid channelID) AFTER;                  \
    BEFORE Architecture::Task<void> removeFavorite(boost::uuids::uuid channelID) AFTER;                                \
    /* The favourites as the server holds them after the reorder. */                                                   \
    BEFORE Architecture::Task<std::vector<LiveTVFavoriteChannel>> reorderFavorites(                                    \
        std::vector<boost::uuids::uuid> channelIDs) AFTER;                                                             \
    BEFORE Architecture::Task<std::vector<LiveTVSlot>> fetchSlots() AFTER;                                             \
    BEFORE Architecture::Task<LiveTVSlot> fetchSlot(std::int64_t number) AFTER;                                        \
    BEFORE Architecture::Task<LiveTVSlot> joinSlot(std::int64_t number) AFTER;                                         \
    BEFORE Architecture::Task<LiveTVSlot> leaveSlot(std::int64_t number) AFTER;                                        \
    BEFORE Architecture::Task<LiveTVSlot> heartbeatSlot(std::int64_t number) AFTER;                                    \
    BEFORE Architecture::Task<LiveTVSlot> switchSlotChannel(std::int64_t number, boost::uuids::uuid channelID) AFTER;  \
    /* Never fails: every failure ends the stream with its error. */                                                   \
    BEFORE Architecture::Task<Architecture::AsyncStream<LiveTVSlotEvent>> streamSlotEvents(std::int64_t number) AFTER; \
    BEFORE Architecture::Task<LiveTVChannelAvailability> fetchChannelAvailability(boost::uuids::uuid channelID) AFTER

/// Live TV: the catalogue (countries, categories, a country's category groups and their
/// channels, channels, events, one channel and its availability), the signed-in user's
/// favourites, and the shared playback slots with their change events. Implementations run
/// every operation on the main executor; callers await from anywhere.
class LiveTVRepository {
public:
    virtual ~LiveTVRepository() = default;

    VANTREL_LIVE_TV_OPERATIONS(virtual, = 0);
};

} // namespace Vantrel
