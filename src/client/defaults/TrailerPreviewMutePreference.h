#pragma once

// The one sound choice of every muted trailer preview: stored in the defaults under
// "trailerBackdropPlayback.isMuted" (the same key for every server and user) and observable, so
// every preview of every window follows a press at once. Main executor only.

#include "architecture/logging/Logger.h"
#include "architecture/presentation/Observable.h"
#include "client/defaults/UserDefaults.h"

#include <memory>
#include <string_view>

namespace Vantrel {

class TrailerPreviewMutePreference final {
public:
    static constexpr std::string_view key = "trailerBackdropPlayback.isMuted";

    /// Reads the stored choice; `logger` hears a write that failed (once).
    TrailerPreviewMutePreference(std::shared_ptr<UserDefaults> defaults, std::shared_ptr<Architecture::Logger> logger);
    TrailerPreviewMutePreference(const TrailerPreviewMutePreference&) = delete;
    TrailerPreviewMutePreference& operator=(const TrailerPreviewMutePreference&) = delete;

    /// The one preference of `defaults` in this process, made on first use and shared while
    /// anyone holds it: every composition and window over the same suite follows one choice.
    static std::shared_ptr<TrailerPreviewMutePreference> shared(const std::shared_ptr<UserDefaults>& defaults,
                                                                std::shared_ptr<Architecture::Logger> logger);

    /// The stored choice: only a stored Boolean counts; absent or any other value is muted.
    static bool storedChoice(const UserDefaults& defaults);

    const Architecture::Observable<bool>& isMuted() const noexcept { return isMuted_; }
    /// Takes the choice at once and writes it (also when unchanged). A write that fails keeps the
    /// choice for this run and is logged the first time only.
    void set(bool muted);

private:
    std::shared_ptr<UserDefaults> defaults_;
    std::shared_ptr<Architecture::Logger> logger_;
    Architecture::Observable<bool> isMuted_;
    bool reportedWriteFailure_ = false;
};

} // namespace Vantrel
