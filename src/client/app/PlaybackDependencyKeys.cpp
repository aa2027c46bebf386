/*
 * Builds the default and composed-fallback values for playback and ratings, and the default for
 * the trailer previews' sound choice. The repository values come in pairs, a stub and a refusing
 * object, and each use case is built over the repository value of the same kind, default over
 * default and fallback over fallback. Playback has no repository here: it borrows the
 * personalization key's.
 */
#include "client/app/PlaybackDependencyKeys.h"

#include "client/data/stubs/StubRatingsRepository.h"
#include "client/app/AppDependencyKeys.h"
#include "client/app/PersonalDependencyKeys.h"
#include "client/defaults/TrailerPreviewMutePreference.h"
#include "client/domain/repositories/RatingsRepository.h"
#include "client/support/UnavailableDefault.h"

namespace Vantrel {

namespace {
namespace playbackkeys {

using Architecture::Task;
using UUID = boost::uuids::uuid;

// One text for all operations below, so a failed ratings call reads the same whichever operation
// was awaited.
constexpr const char* ratingsUnavailable = "Ratings repository is unavailable.";

/// Sends nothing: every call fails before anything leaves the process.
class UnavailableRatingsRepository final : public RatingsRepository {
public:
    Task<std::vector<RatedMovieItem>> fetchMovieRatings(Locale) override
    {
        return refuseUnavailable<std::vector<RatedMovieItem>>(ratingsUnavailable);
    }
    Task<MovieRatingEntry> rateMovie(UUID, RatingUpdateRequest) override
    {
        return refuseUnavailable<MovieRatingEntry>(ratingsUnavailable);
    }
    // Called without a type argument because there is no result to name; the task completes only
    // by failing.
    Task<void> removeMovieRating(UUID) override { return refuseUnavailable(ratingsUnavailable); }
    Task<std::vector<RatedShowItem>> fetchShowRatings(Locale) override
    {
        return refuseUnavailable<std::vector<RatedShowItem>>(ratingsUnavailable);
    }
    Task<ShowRatingEntry> rateShow(UUID, RatingUpdateRequest) override
    {
        return refuseUnavailable<ShowRatingEntry>(ratingsUnavailable);
    }
    Task<void> removeShowRating(UUID) override { return refuseUnavailable(ratingsUnavailable); }
};

} // namespace playbackkeys
} // namespace

PlaybackUseCaseKey::Value PlaybackUseCaseKey::defaultValue()
{
    return PlaybackUseCase(Architecture::detail::sharedDefaultValue<PersonalizationRepositoryKey>(),
                           makeUseCaseDefaultLogger());
}

// Takes the fallback side of the personalization key, so playback in a composed application fails
// with that repository's error instead of running on stub data.
PlaybackUseCaseKey::Value PlaybackUseCaseKey::composedFallbackValue()
{
    return PlaybackUseCase(Architecture::detail::sharedComposedFallbackValue<PersonalizationRepositoryKey>(),
                           makeUseCaseDefaultLogger());
}

RatingsRepositoryKey::Value RatingsRepositoryKey::defaultValue()
{
    return std::make_shared<StubRatingsRepository>();
}

RatingsRepositoryKey::Value RatingsRepositoryKey::composedFallbackValue()
{
    return std::make_shared<playbackkeys::UnavailableRatingsRepository>();
}

// Reads the repository through the shared default, not through
// `RatingsRepositoryKey::defaultValue()`, which makes a new stub on every call and would leave the
// use case with one of its own.
RatingsUseCaseKey::Value RatingsUseCaseKey::defaultValue()
{
    return RatingsUseCase(Architecture::detail::sharedDefaultValue<RatingsRepositoryKey>(), makeUseCaseDefaultLogger());
}

RatingsUseCaseKey::Value RatingsUseCaseKey::composedFallbackValue()
{
    return RatingsUseCase(Architecture::detail::sharedComposedFallbackValue<RatingsRepositoryKey>(), makeUseCaseDefaultLogger());
}

TrailerPreviewMuteKey::Value TrailerPreviewMuteKey::defaultValue()
{
    // Initialized once, on the first call, and kept until the program ends, so every call passes
    // the same in-memory suite to `shared`. A suite made per call would not carry the choice from
    // one reader to another.
    static const auto defaults = std::make_shared<InMemoryUserDefaults>();
    return TrailerPreviewMutePreference::shared(defaults, nullptr);
}

} // namespace Vantrel
