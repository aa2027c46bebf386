/*
 * Passes player log lines to one process-wide handler, with trailing line ends cut and secrets
 * masked. FFmpeg's messages arrive through a callback that `takeOverFFmpegLog` installs; it drops
 * the minor ones, formats the rest and gives them to `deliver`, which callers outside can use
 * directly too. The handler is shared between threads behind a mutex held to swap or copy its
 * pointer, so the handler itself runs unlocked.
 */
#include "platform/playback/PlayerLog.h"

#include <dlfcn.h>

#include <cctype>
#include <cstdarg>
#include <memory>
#include <mutex>

namespace Vantrel::PlayerLog {

namespace {

// FFmpeg's logger, reached in the libavutil that libmpv loaded (this library links none of its
// own, so the player's FFmpeg is the one set up).
constexpr int ffmpegQuiet = -8;   // AV_LOG_QUIET
constexpr int ffmpegWarning = 24; // AV_LOG_WARNING
using FFmpegCallback = void (*)(void*, int, const char*, va_list);
struct FFmpegLog {
    void (*setCallback)(FFmpegCallback) = nullptr;
    void (*setLevel)(int) = nullptr;
    int (*formatLine)(void*, int, const char*, va_list, char*, int, int*) = nullptr;
};

const FFmpegLog& ffmpegLog()
{
    // Looked up once, at the first call, and kept for the process, so libavutil must be loaded by
    // then. A symbol not found stays null, which is why the uses test for it.
    static const FFmpegLog functions = [] {
        FFmpegLog found;
        found.setCallback = reinterpret_cast<void (*)(FFmpegCallback)>(dlsym(RTLD_DEFAULT, "av_log_set_callback"));
        found.setLevel = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "av_log_set_level"));
        found.formatLine = reinterpret_cast<int (*)(void*, int, const char*, va_list, char*, int, int*)>(
            dlsym(RTLD_DEFAULT, "av_log_format_line2"));
        return found;
    }();
    return functions;
}

std::mutex& handlerLock()
{
    static std::mutex lock;
    return lock;
}

// The reference is to be read or assigned with `handlerLock` held.
std::shared_ptr<const std::function<void(const std::string&)>>& currentHandler()
{
    static std::shared_ptr<const std::function<void(const std::string&)>> handler;
    return handler;
}

bool endsToken(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) || c == '\'' || c == '"' || c == '<' || c == '>' || c == ')';
}

void ffmpegMessage(void* object, int level, const char* format, va_list arguments)
{
    // FFmpeg's levels grow as messages matter less: 16 (error) passes, 32 (info) is dropped.
    if (level > ffmpegWarning || !ffmpegLog().formatLine) {
        return;
    }
    // A longer message is cut to fit, its closing zero included.
    char line[2048];
    int printsPrefix = 1;
    ffmpegLog().formatLine(object, level, format, arguments, line, sizeof line, &printsPrefix);
    deliver(line);
}

} // namespace

void setHandler(std::function<void(const std::string& line)> handler)
{
    // An empty function is stored as null, so `deliver` has one test for "nowhere".
    auto held = handler ? std::make_shared<const std::function<void(const std::string&)>>(std::move(handler)) : nullptr;
    std::lock_guard guard(handlerLock());
    currentHandler() = std::move(held);
}

std::string redacted(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    // Whether the current token (text since the last space or quote) is a URL so far.
    bool inURL = false;
    // An index into `out`, not `line`: the two drift apart once a replacement differs in length.
    std::size_t tokenStart = 0;
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (endsToken(c)) {
            inURL = false;
            out += c;
            ++i;
            tokenStart = out.size();
            continue;
        }
        if (line.substr(i).starts_with("/secure/")) {
            out += "/secure/";
            i += 8;
            const std::size_t hexStart = i;
            while (i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) {
                ++i;
            }
            if (i > hexStart) {
                out += "<capability>";
            }
            continue;
        }
        if (c == ':' && line.substr(i).starts_with("://")) {
            inURL = true;
        }
        // Outside a URL a question mark is plain text and stays.
        if (c == '?' && inURL) {
            out += "?<query>";
            while (i < line.size() && !endsToken(line[i])) {
                ++i;
            }
            continue;
        }
        const std::string_view rest = line.substr(i);
        const auto startsWithWord = [&](std::string_view word) {
            if (rest.size() < word.size()) {
                return false;
            }
            for (std::size_t k = 0; k < word.size(); ++k) {
                if (std::tolower(static_cast<unsigned char>(rest[k])) != word[k]) {
                    return false;
                }
            }
            // Matches at a token's start alone, so "xbearer " is left as it is.
            return out.size() == tokenStart;
        };
        if (startsWithWord("authorization:")) {
            out += "Authorization: <redacted>";
            // The value may hold spaces, so everything up to the line feed goes, not just one
            // token.
            const std::size_t end = line.find('\n', i);
            i = end == std::string_view::npos ? line.size() : end;
            continue;
        }
        if (startsWithWord("bearer ")) {
            out += "Bearer <redacted>";
            i += 7;
            while (i < line.size() && line[i] == ' ') {
                ++i;
            }
            while (i < line.size() && !endsToken(line[i])) {
                ++i;
            }
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

void deliver(std::string_view line)
{
    std::shared_ptr<const std::function<void(const std::string&)>> handler;
    {
        // The copied pointer keeps the handler alive through the call even if another thread
        // replaces it, and a handler that calls `setHandler` does not deadlock.
        std::lock_guard guard(handlerLock());
        handler = currentHandler();
    }
    if (!handler) {
        return;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (!line.empty()) {
        (*handler)(redacted(line));
    }
}

void takeOverFFmpegLog()
{
    // FFmpeg's default logger prints what its level lets through; mpv never sets the level,
    // and our own logger filters by itself.
    const FFmpegLog& functions = ffmpegLog();
    if (functions.setLevel) {
        functions.setLevel(ffmpegQuiet);
    }
    if (functions.setCallback) {
        functions.setCallback(&ffmpegMessage);
    }
}

} // namespace Vantrel::PlayerLog
