#include "platform/playback/StreamLoadVerdict.h"

#include <cmath>

namespace Vantrel {

void StreamLoadVerdict::answered(const StreamRequestOutcome& outcome)
{
    const bool success = outcome.status >= 200 && outcome.status < 300 && !outcome.error;
    if (outcome.status != 0 && (outcome.status < 200 || outcome.status >= 300)) {
        lastFailedStatus_ = outcome.status;
    }
    const int media = outcome.segment ? static_cast<int>(outcome.segment->media) : -1;
    const std::optional<double> start = outcome.segment ? outcome.segment->start : std::nullopt;
    if (outcome.status == 401 || outcome.status == 403) {
        refused_[outcome.resourceKey] = Refused{start, media};
    } else {
        refused_.erase(outcome.resourceKey); // its last answer is no refusal
    }
    if (success && start) {
        // The same stretch of the same media, served under another name (a renewed grant's
        // addresses), clears the refusal too.
        std::erase_if(refused_, [&](const auto& entry) {
            const Refused& refused = entry.second;
            return refused.media == media && refused.startSeconds && std::abs(*refused.startSeconds - *start) < 0.05;
        });
    }
}

StreamLoadVerdict::End StreamLoadVerdict::judge(const Ending& ending) const
{
    // The player skips a segment it was refused, or could not read whole, and plays on. One
    // refused for want of sign-in (after the proxy's renewal of the token) ends the playback
    // asking for it. Any other such gap is a fault of the stream the member has already sat
    // through: reaching the end completes the title, and an end short of it fails as any other.
    if (refusedForSignIn()) {
        return End::signInRequired;
    }
    // A stream counts as finished only when it reached its known end: the load's own end when
    // that comes before the media's.
    const double knownEnd = ending.loadEnd && (ending.duration <= 0 || *ending.loadEnd < ending.duration)
                                ? *ending.loadEnd
                                : ending.duration;
    const bool reachedEnd = (ending.isLocal && !ending.audioOutputFailed) || knownEnd <= 0 ||
                            std::abs(knownEnd - ending.position) <= 1;
    return reachedEnd ? End::completed : End::failed;
}

} // namespace Vantrel
