/*
 * Supplies the values of the live TV keys when nothing is registered for them. The defaults put
 * the catalog, slots and favorites use cases over one shared stub repository; the composed
 * fallbacks put them over one shared repository that refuses. Refusals normally arrive as a failed
 * task, but slot events differ: there the task succeeds and the stream it yields carries the
 * error.
 */
#include "client/app/LiveTVDependencyKeys.h"

#include "client/app/AppDependencyKeys.h"
#include "client/data/stubs/StubLiveTVRepository.h"
#include "client/domain/repositories/LiveTVRepository.h"
#include "client/support/UnavailableDefault.h"

namespace Vantrel {

namespace {

using Architecture::Task;

// Shared by the refused tasks and the event stream, so both ways of failing show the same text.
constexpr const char* liveTVUnavailable = "Live TV repository is unavailable.";

/// Sends nothing: every call fails before anything leaves the process.
class UnavailableLiveTVRepository final : public LiveTVRepository {
public:
    // Page arguments are ignored, so an out-of-range page gives the same error as a valid one.
    Task<LiveTVCountryPage> fetchCountriesPage(std::optional<std::int64_t>, std::optional<std::int64_t>) override
    {
        return refuseUnavailable<LiveTVCountryPage>(liveTVUnavailable);
    }
    Task<std::vector<LiveTVCategory>> fetchCategories() override
    {
        return refuseUnavailable<std::vector<LiveTVCategory>>(liveTVUnavailable);
    }
    // The query is taken by value and dropped unread; no filter in it can change the outcome.
    Task<std::vector<LiveTVChannel>> fetchChannels(LiveTVChannelQuery) override
    {
        return refuseUnavailable<std::vector<LiveTVChannel>>(liveTVUnavailable);
    }
    Task<LiveTVCountryCategoryPage> fetchCountryCategories(boost::uuids::uuid, std::optional<std::int64_t>,
                                                           std::optional<std::int64_t>,
                                                           std::optional<std::string>) override
    {
        return refuseUnavailable<LiveTVCountryCategoryPage>(liveTVUnavailable);
    }
    Task<LiveTVChannelPage> fetchCountryCategoryChannels(boost::uuids::uuid, std::string, std::optional<std::int64_t>,
                                                         std::optional<std::int64_t>,
                                                         std::optional<std::string>) override
    {
        return refuseUnavailable<LiveTVChannelPage>(liveTVUnavailable);
    }
    Task<std::vector<LiveTVChannel>> fetchEvents(LiveTVChannelQuery) override
    {
        return refuseUnavailable<std::vector<LiveTVChannel>>(liveTVUnavailable);
    }
    Task<LiveTVChannel> fetchChannel(boost::uuids::uuid) override
    {
        return refuseUnavailable<LiveTVChannel>(liveTVUnavailable);
    }
    // Fails rather than giving an empty list, which would look like a user without favorites.
    Task<std::vector<LiveTVFavoriteChannel>> fetchFavorites() override
    {
        return refuseUnavailable<std::vector<LiveTVFavoriteChannel>>(liveTVUnavailable);
    }
    Task<LiveTVFavoriteChannel> addFavorite(boost::uuids::uuid) override
    {
        return refuseUnavailable<LiveTVFavoriteChannel>(liveTVUnavailable);
    }
    // Without an explicit type argument the helper gives a `Task<void>`, as this operation needs.
    Task<void> removeFavorite(boost::uuids::uuid) override { return refuseUnavailable(liveTVUnavailable); }
    // The order isn't inspected: an empty list or one with duplicates is refused in the same way.
    Task<std::vector<LiveTVFavoriteChannel>> reorderFavorites(std::vector<boost::uuids::uuid>) override
    {
        return refuseUnavailable<std::vector<LiveTVFavoriteChannel>>(liveTVUnavailable);
    }
    Task<std::vector<LiveTVSlot>> fetchSlots() override
    {
        return refuseUnavailable<std::vector<LiveTVSlot>>(liveTVUnavailable);
    }
    // No slot number is checked, so an unknown slot can't be told from an unavailable service
    // here.
    Task<LiveTVSlot> fetchSlot(std::int64_t) override { return refuseUnavailable<LiveTVSlot>(liveTVUnavailable); }
    Task<LiveTVSlot> joinSlot(std::int64_t) override { return refuseUnavailable<LiveTVSlot>(liveTVUnavailable); }
    // Leaving fails too, so cleanup code that calls it has to cope with an error.
    Task<LiveTVSlot> leaveSlot(std::int64_t) override { return refuseUnavailable<LiveTVSlot>(liveTVUnavailable); }
    Task<LiveTVSlot> heartbeatSlot(std::int64_t) override { return refuseUnavailable<LiveTVSlot>(liveTVUnavailable); }
    Task<LiveTVSlot> switchSlotChannel(std::int64_t, boost::uuids::uuid) override
    {
        return refuseUnavailable<LiveTVSlot>(liveTVUnavailable);
    }
    // Unlike its neighbours this is a coroutine that completes normally. A caller that handles
    // errors only around awaiting the task will miss the refusal; it shows up when the stream is
    // read.
    Task<Architecture::AsyncStream<LiveTVSlotEvent>> streamSlotEvents(std::int64_t) override
    {
        auto [stream, continuation] = Architecture::AsyncStream<LiveTVSlotEvent>::make();
        // Finishes the stream before it is handed out, with no event sent, so a reader meets the
        // error at once instead of waiting for events that can't come.
        continuation.finish(std::make_exception_ptr(Architecture::AppError::network(liveTVUnavailable)));
        co_return stream;
    }
    Task<LiveTVChannelAvailability> fetchChannelAvailability(boost::uuids::uuid) override
    {
        return refuseUnavailable<LiveTVChannelAvailability>(liveTVUnavailable);
    }
};

} // namespace

// Makes a new stub at each direct call; the use cases below go through the shared helper to get
// one common instance.
LiveTVRepositoryKey::Value LiveTVRepositoryKey::defaultValue()
{
    return std::make_shared<StubLiveTVRepository>();
}

// Stateless, so it makes no difference to behaviour how many of these exist.
LiveTVRepositoryKey::Value LiveTVRepositoryKey::composedFallbackValue()
{
    return std::make_shared<UnavailableLiveTVRepository>();
}

// Reads the shared default of the repository key, not a repository registered in some container:
// registering one doesn't alter this value.
LiveTVCatalogUseCaseKey::Value LiveTVCatalogUseCaseKey::defaultValue()
{
    return LiveTVCatalogUseCase(Architecture::detail::sharedDefaultValue<LiveTVRepositoryKey>(),
                                makeUseCaseDefaultLogger());
}

// Uses the same repository object as the catalog and favorites defaults, so the three don't work
// on diverging copies.
LiveTVSlotsUseCaseKey::Value LiveTVSlotsUseCaseKey::defaultValue()
{
    return LiveTVSlotsUseCase(Architecture::detail::sharedDefaultValue<LiveTVRepositoryKey>(),
                              makeUseCaseDefaultLogger());
}

LiveTVFavoritesUseCaseKey::Value LiveTVFavoritesUseCaseKey::defaultValue()
{
    return LiveTVFavoritesUseCase(Architecture::detail::sharedDefaultValue<LiveTVRepositoryKey>(),
                                  makeUseCaseDefaultLogger());
}

// Bound to the refusing repository so that a composed application lacking this registration gets
// errors, not fixture channels.
LiveTVCatalogUseCaseKey::Value LiveTVCatalogUseCaseKey::composedFallbackValue()
{
    return LiveTVCatalogUseCase(Architecture::detail::sharedComposedFallbackValue<LiveTVRepositoryKey>(), makeUseCaseDefaultLogger());
}

// Slot operations fail through their tasks, while slot events fail through the stream, as the
// repository above decides.
LiveTVSlotsUseCaseKey::Value LiveTVSlotsUseCaseKey::composedFallbackValue()
{
    return LiveTVSlotsUseCase(Architecture::detail::sharedComposedFallbackValue<LiveTVRepositoryKey>(), makeUseCaseDefaultLogger());
}

// Reads and changes of favorites both fail here, so no change can appear to have been saved.
LiveTVFavoritesUseCaseKey::Value LiveTVFavoritesUseCaseKey::composedFallbackValue()
{
    return LiveTVFavoritesUseCase(Architecture::detail::sharedComposedFallbackValue<LiveTVRepositoryKey>(), makeUseCaseDefaultLogger());
}

} // namespace Vantrel
