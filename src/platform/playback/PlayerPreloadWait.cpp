#include "platform/playback/PlayerPreloadWait.h"

#include <utility>

namespace Vantrel {

void PlayerPreloadWait::streamLoads()
{
    if (!asked_) {
        asked_ = player_.addWait();
    }
}

void PlayerPreloadWait::waits(std::uint64_t id, bool choosing)
{
    letGo();
    wait_ = id;
    if (!choosing) {
        // Another load's, or the same file sent again: the choices mpv holds are its own.
        letGo();
        return;
    }
    // The clock's zero too: a renewal's reload may find it as it was, which mpv does not report
    // again.
    player_.ask(clockZeroReply, "demuxer-start-time", Format::number);
    if (!player_.ask(trackListReply, "track-list", Format::node)) {
        letGo();
    }
}

void PlayerPreloadWait::choicesSent()
{
    // mpv answers one client's requests in order: once this is answered, so are the choices.
    if (!player_.ask(barrierReply, "idle-active", Format::flag)) {
        letGo();
    }
}

void PlayerPreloadWait::letGo()
{
    if (const auto wait = std::exchange(wait_, std::nullopt)) {
        player_.goOn(*wait);
    }
}

} // namespace Vantrel
