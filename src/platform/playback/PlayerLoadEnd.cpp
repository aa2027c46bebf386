#include "platform/playback/PlayerLoadEnd.h"

#include "platform/playback/CancelIfSet.h"

#include <utility>

namespace Vantrel {

void PlayerLoadEnd::startLoad()
{
    loadFailed();
    verdict_.startLoad();
    proxied_ = ended_ = audioOutputFailed_ = false;
    held_.reset();
}

void PlayerLoadEnd::loadFailed() { cancelIfSet(cancelVerdict_); }

bool PlayerLoadEnd::entryEnded(const End& end)
{
    if (ended_ || player_.failed()) {
        return false;
    }
    if (player_.causeMayBeUnread(end.cause)) {
        held_ = end;
        return false;
    }
    return judge(end);
}

bool PlayerLoadEnd::drained()
{
    if (!held_) {
        return false;
    }
    const End end = *std::exchange(held_, std::nullopt);
    return judge(end);
}

bool PlayerLoadEnd::judge(const End& end)
{
    if (ended_ || player_.failed() || player_.sendAgain(end.cause)) {
        return false;
    }
    if (end.cause.error && end.cause.noSoundOutput) {
        // No sound device: mpv played the picture on and names the missing output only now.
        // The end is judged as any other, by where playback stood.
        audioOutputFailed_ = true;
    }
    if (end.cause.error && !audioOutputFailed_) {
        ended_ = true;
        player_.failedAt(end.code);
    } else if (end.endOfFile || audioOutputFailed_) {
        ended_ = true;
        player_.playedOut();
        if (proxied_) {
            // The proxy tells of its last answers from its own threads: give them a moment to
            // arrive before judging the stream.
            cancelVerdict_ = player_.schedule(std::chrono::milliseconds(250), [this] {
                cancelVerdict_ = nullptr;
                decide();
            });
        } else {
            decide();
        }
    }
    return true;
}

void PlayerLoadEnd::decide()
{
    if (player_.failed()) {
        return;
    }
    StreamLoadVerdict::Ending ending = player_.ending();
    ending.audioOutputFailed = audioOutputFailed_;
    switch (verdict_.judge(ending)) {
    case StreamLoadVerdict::End::completed:
        player_.completed();
        break;
    case StreamLoadVerdict::End::failed:
        player_.fail(MacPlaybackIssue::playbackFailed());
        break;
    case StreamLoadVerdict::End::signInRequired:
        player_.fail(MacPlaybackIssue::authenticationRequired());
        break;
    }
}

} // namespace Vantrel
