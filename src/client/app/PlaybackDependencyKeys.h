#pragma once

// The dependency keys of the playback use case and of the ratings repository and use case. As
// with the other keys, the use-case defaults are built over their repository key's default
// object and a console logger of their own; the playback default keeps nothing (no-op stores).

#include "architecture/di/DependencyValues.h"
#include "client/usecases/PlaybackUseCase.h"
#include "client/usecases/RatingsUseCase.h"

#include <memory>

namespace Vantrel {

class RatingsRepository;
class TrailerPreviewMutePreference;

/// Default: `PlaybackUseCase(repository, logger)` over the default of
/// `PersonalizationRepositoryKey` (which refuses every call): no-op stores, no user.
struct PlaybackUseCaseKey {
    using Value = PlaybackUseCase;
    static Value defaultValue();
    /// Made over `PersonalizationRepositoryKey::composedFallbackValue()`.
    static Value composedFallbackValue();
};

/// Default: one `StubRatingsRepository` with its default fixtures, made on first use.
struct RatingsRepositoryKey {
    using Value = std::shared_ptr<RatingsRepository>;
    static Value defaultValue();
    /// What a composed application falls back to for this key: a repository that sends
    /// nothing and fails every call with the key's "… is unavailable." error.
    static Value composedFallbackValue();
};

/// Default: made over the default of `RatingsRepositoryKey`.
struct RatingsUseCaseKey {
    using Value = RatingsUseCase;
    static Value defaultValue();
    /// Made over `RatingsRepositoryKey::composedFallbackValue()`.
    static Value composedFallbackValue();
};

/// The trailer previews' one sound choice. Default: the shared preference of an in-memory suite
/// (muted at every start).
struct TrailerPreviewMuteKey {
    using Value = std::shared_ptr<TrailerPreviewMutePreference>;
    static Value defaultValue();
};

using PlaybackValues = Architecture::DependencyValues;
inline PlaybackUseCaseKey::Value playbackUseCase(const PlaybackValues& v) { return v.get<PlaybackUseCaseKey>(); }
inline void setPlaybackUseCase(PlaybackValues& v, PlaybackUseCaseKey::Value value) { v.set<PlaybackUseCaseKey>(std::move(value)); }
inline RatingsRepositoryKey::Value ratingsRepository(const PlaybackValues& v) { return v.get<RatingsRepositoryKey>(); }
inline void setRatingsRepository(PlaybackValues& v, RatingsRepositoryKey::Value value) { v.set<RatingsRepositoryKey>(std::move(value)); }
inline RatingsUseCaseKey::Value ratingsUseCase(const PlaybackValues& v) { return v.get<RatingsUseCaseKey>(); }
inline void setRatingsUseCase(PlaybackValues& v, RatingsUseCaseKey::Value value) { v.set<RatingsUseCaseKey>(std::move(value)); }

} // namespace Vantrel
