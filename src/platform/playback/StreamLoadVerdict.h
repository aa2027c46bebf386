#pragma once

// How the libmpv driver judges the end of a load: from what the loopback proxy answered the
// player (the last refused status, and the resources refused for want of sign-in that were not
// served since) and where playback stood against the load's known end. mpv skips a segment it
// was refused or could not read whole and plays on past the gap: reaching the end completes the
// title whatever gaps it had, an end short of it fails, and a resource still refused for want
// of sign-in asks for it. Pure rules; the core hands the proxy's outcomes in and says the verdict.
//
// Threads: the main executor only, as the core that owns it (the proxy's outcomes are handed
// there first).

#include "platform/streaming/LoopbackStreamProxy.h"

#include <cstdint>
#include <map>
#include <optional>

namespace Vantrel {

class StreamLoadVerdict {
public:
    enum class End { completed, failed, signInRequired };

    /// Where a load ended, as the core knows it.
    struct Ending {
        /// A file on this computer: its end is its end, unless mpv stopped it for want of a sound
        /// output (then only where it stood tells).
        bool isLocal = false;
        bool audioOutputFailed = false;
        /// The load's own end (a trailer item's), in seconds.
        std::optional<double> loadEnd;
        /// The last duration mpv gave the load (0 when none) and where playback stood.
        double duration = 0;
        double position = 0;
    };

    /// A new load: what the proxy answered the one before counts no more, but for the refusals
    /// for want of sign-in, which a renewal's reload still has to know.
    void startLoad() { lastFailedStatus_.reset(); }
    /// The proxy answered a request of the player's (not one the player let go of itself, nor a
    /// subtitle relay's).
    void answered(const StreamRequestOutcome& outcome);
    /// The load's last refused status (not 2xx), for the player's error.
    std::optional<int> lastFailedStatus() const { return lastFailedStatus_; }
    /// Some resource's last answer was a refusal for want of sign-in.
    bool refusedForSignIn() const { return !refused_.empty(); }

    /// The load ended at its end of file (or for want of a sound output).
    End judge(const Ending& ending) const;

private:
    struct Refused {
        /// Where its media begins in the stream, in seconds, when its playlist said so.
        std::optional<double> startSeconds;
        /// The proxy's kind of media (video, audio, both), so that the same position served in
        /// another rendition of the same media (a renewed grant's addresses) clears it.
        int media = 0;
    };
    /// Resources whose last request was refused for want of sign-in (401 or 403) and that were
    /// not served since, by key.
    std::map<std::uint64_t, Refused> refused_;
    std::optional<int> lastFailedStatus_;
};

} // namespace Vantrel
