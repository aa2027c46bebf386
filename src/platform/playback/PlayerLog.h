#pragma once

// The one way out for the messages of the process's media players (mpv's handles and the
// FFmpeg inside them): lines reach the handler set here, redacted, and nothing else. mpv hands
// FFmpeg's logger to the first of its handles and, once that one is destroyed, lets FFmpeg
// print to standard error while later handles live; every player of ours takes the logger
// back after starting.

#include <functional>
#include <string>
#include <string_view>

namespace Vantrel::PlayerLog {

/// Where player messages go; empty: nowhere. Called from any thread, so it must be quick and
/// safe to call at once from several.
void setHandler(std::function<void(const std::string& line)> handler);

/// `line` without a loopback proxy address's capability ("/secure/<capability>"), a URL's
/// query, or an "Authorization" value or bearer token.
std::string redacted(std::string_view line);

/// Hands one message, redacted, to the handler.
void deliver(std::string_view line);

/// Routes FFmpeg's messages (warnings and errors) to `deliver` from now on, and turns FFmpeg's
/// own printing off (its level to quiet), which mpv puts back whenever the handle that held
/// the logger is destroyed. Called after each player handle is initialized and after each is
/// destroyed.
void takeOverFFmpegLog();

} // namespace Vantrel::PlayerLog
