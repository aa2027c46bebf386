/*
 * Turns a video key into a list of playable streams, by running a local program or by asking a
 * remote service. `streams` checks the key and tries the methods in the order given;
 * `localStreams` and `remoteStreams` each obtain the same kind of JSON text, which
 * `videoSiteStreamsFromYtDlpJSON` maps format by format. Failures from both paths become
 * `TrailerStreamExtractionError`, classified by the same phrases and with web addresses removed
 * from program, service and transfer messages. The configuration is completed in the constructor,
 * so the remote session is always set before a request.
 */
#include "platform/trailers/YtDlpStreamExtractor.h"

#include "architecture/runtime/Cancellation.h"
#include "network/client/URLSession.h"
#include "network/support/Text.h"
#include "network/core/URLResponse.h"
#include "platform/CurlURLSession.h"

#include <boost/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace Vantrel {

namespace {

namespace json = boost::json;
using Kind = TrailerStreamExtractionError::Kind;

// Heights above this are ignored rather than clamped: the stream is kept and its resolution stays
// unset.
constexpr int largestVideoResolution = 16384;

bool hasControlCharacter(std::string_view text)
{
    // The cast matters where `char` is signed: a UTF-8 byte such as 0xC3 would be negative there,
    // and so wrongly count as below 0x20.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

/// Only addresses the player fetches over the web: never file:, edl:, lavfi: or the like.
/// Scheme and host are read from the text, so the address (a signed kilobyte or more) is parsed
/// once, by `URL::make`: parsing it again for each part was most of the mapping's time. A valid
/// reference that begins with "http://" or "https://" has that scheme and an authority, which runs
/// to the first "/", "?" or "#"; without user information, its host is empty exactly when the
/// authority is empty or begins with the port's ":".
std::optional<VantrelNetwork::URL> ytDlpMediaURL(const json::object& format)
{
    const auto* text = format.if_contains("url");
    if (!text || !text->is_string()) {
        return std::nullopt;
    }
    const std::string_view value = text->get_string();
    if (hasControlCharacter(value) || (!value.starts_with("http://") && !value.starts_with("https://"))) {
        return std::nullopt;
    }
    const std::size_t authorityStart = value.find("://") + 3;
    const std::string_view authority =
        value.substr(authorityStart, value.find_first_of("/?#", authorityStart) - authorityStart);
    // Any "@" in the authority means user information. It must be refused here, because the test
    // for an empty host reads only the first character and would miss one hidden behind a user
    // name.
    if (authority.empty() || authority.front() == ':' || authority.find('@') != std::string_view::npos) {
        return std::nullopt;
    }
    return VantrelNetwork::URL::make(value);
}

// The JSON parser stores 128 as an integer and 128.5 as a double, and uses the unsigned type for
// integers beyond the signed range, so all three are accepted. Null, text and missing keys give no
// value.
std::optional<double> ytDlpNumber(const json::object& format, std::string_view key)
{
    const auto* value = format.if_contains(key);
    if (!value) {
        return std::nullopt;
    }
    if (value->is_double()) {
        return value->get_double();
    }
    if (value->is_int64()) {
        return static_cast<double>(value->get_int64());
    }
    if (value->is_uint64()) {
        return static_cast<double>(value->get_uint64());
    }
    return std::nullopt;
}

// The view points into `format` and is valid only while the parsed document lives. Missing and
// non-text values both come back as empty text.
std::string_view ytDlpText(const json::object& format, std::string_view key)
{
    const auto* value = format.if_contains(key);
    return value && value->is_string() ? std::string_view(value->get_string()) : std::string_view();
}

/// Kilobits per second as bits per second, held at the largest value; none when not finite.
std::optional<std::int64_t> ytDlpBitsPerSecond(std::optional<double> kilobits)
{
    // Must come before the range tests: NaN compares false with both limits and would reach the
    // integer cast, which is undefined for it.
    if (!kilobits || !std::isfinite(*kilobits)) {
        return std::nullopt;
    }
    const double bits = *kilobits * 1000;
    constexpr double limit = 9223372036854775808.0; // 2^63
    // 2^63 itself does not fit in a signed 64-bit integer, hence `>=`. Casting a double outside
    // the range is undefined behaviour, so the ends are handled before the cast; 128.5 kilobits
    // passes through as 128500.
    if (bits >= limit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (bits <= -limit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(bits);
}

// A format without an acceptable address is dropped as a whole, while any other missing or odd
// field only leaves its part of the stream unset or false.
std::optional<VideoSiteStream> videoSiteStreamFromYtDlpFormat(const json::object& format)
{
    auto url = ytDlpMediaURL(format);
    if (!url) {
        return std::nullopt;
    }
    VideoSiteStream stream{std::move(*url)};
    // The range is tested on the double, before the cast: 0.5 is refused instead of becoming 0,
    // and NaN fails both comparisons.
    if (const auto height = ytDlpNumber(format, "height");
        height && *height >= 1 && *height <= largestVideoResolution) {
        stream.videoResolution = static_cast<int>(*height);
    }
    stream.bitrate = ytDlpBitsPerSecond(ytDlpNumber(format, "tbr"));
    stream.averageBitrate = ytDlpBitsPerSecond(ytDlpNumber(format, "vbr"));
    // The audio rate stands in only when the format has no finite video rate.
    if (!stream.averageBitrate) {
        stream.averageBitrate = ytDlpBitsPerSecond(ytDlpNumber(format, "abr"));
    }
    const std::string_view audioCodec = ytDlpText(format, "acodec");
    const std::string_view videoCodec = ytDlpText(format, "vcodec");
    const std::string_view extension = ytDlpText(format, "ext");
    const std::string_view protocol = ytDlpText(format, "protocol");
    // A codec that is missing or "none" means the track is absent, and an absent track passes its
    // part of the playability test below. So "mp4" over https with video "avc1.640028" and audio
    // "none" is natively playable, while the same format with video "vp9" is not.
    stream.audioCodecIsMp4a = audioCodec.starts_with("mp4a");
    stream.fileExtensionIsM4a = extension == "m4a";
    stream.hasVideo = !videoCodec.empty() && videoCodec != "none";
    stream.hasAudio = !audioCodec.empty() && audioCodec != "none";
    // What the described platform's player opens itself; the rest stays for the second pass.
    stream.isNativelyPlayable = (protocol == "http" || protocol == "https") && (extension == "mp4" || extension == "m4a") &&
                                (!stream.hasVideo || videoCodec.starts_with("avc1")) &&
                                (!stream.hasAudio || stream.audioCodecIsMp4a);
    return stream;
}

/// The text with every web address replaced by "<url>".
std::string withoutAddresses(std::string_view text)
{
    std::string result;
    std::size_t position = 0;
    while (position < text.size()) {
        const std::size_t http = text.find("http", position);
        if (http == std::string_view::npos) {
            break;
        }
        const std::string_view rest = text.substr(http);
        if (!rest.starts_with("http://") && !rest.starts_with("https://")) {
            result.append(text.substr(position, http + 4 - position));
            position = http + 4;
            continue;
        }
        result.append(text.substr(position, http - position));
        result += "<url>";
        position = http;
        while (position < text.size() && !std::isspace(static_cast<unsigned char>(text[position]))) {
            ++position;
        }
    }
    result.append(text.substr(std::min(position, text.size())));
    return result;
}

bool containsAny(std::string_view text, std::initializer_list<std::string_view> needles)
{
    return std::any_of(needles.begin(), needles.end(),
                       [text](std::string_view needle) { return text.find(needle) != std::string_view::npos; });
}

// The first matching group wins, so the order carries meaning: a line with both "Video
// unavailable" and "not made this video available in your country" is region blocked, since the
// general phrase is tested last. Matching is case-sensitive.
Kind ytDlpErrorKind(std::string_view line)
{
    if (containsAny(line, {"confirm your age", "age-restricted", "inappropriate for some users"})) {
        return Kind::ageRestricted;
    }
    if (containsAny(line, {"Private video"})) {
        return Kind::privateVideo;
    }
    if (containsAny(line, {"members-only", "Join this channel"})) {
        return Kind::membersOnly;
    }
    if (containsAny(line, {"not made this video available in your country", "not available from your location"})) {
        return Kind::regionBlocked;
    }
    if (containsAny(line, {"Unable to extract", "Failed to parse"})) {
        return Kind::htmlParseError;
    }
    if (containsAny(line, {"Video unavailable"})) {
        return Kind::unavailable;
    }
    return Kind::extractionFailed;
}

// Applies to the request to the remote service; the local program runs under the configured
// process limits instead.
constexpr double remoteExtractionTimeoutSeconds = 15;

/// The remote service's answer, its body kept up to a bound whatever its status.
class RemoteExtractionBody final : public VantrelNetwork::ResponseBodySink {
public:
    explicit RemoteExtractionBody(std::size_t limit) : limit_(limit) {}

    std::exception_ptr receiveHead(const VantrelNetwork::HTTPURLResponse& head) override
    {
        status = head.statusCode();
        return nullptr;
    }
    std::exception_ptr receiveBody(std::string_view chunk) override
    {
        // A chunk that would pass the limit is refused whole, so `bytes` never grows beyond it,
        // while a body of exactly the limit is accepted. The flag lets `remoteStreams` tell this
        // refusal from other transfer failures.
        if (bytes.size() + chunk.size() > limit_) {
            tooLarge = true;
            return std::make_exception_ptr(TrailerStreamExtractionError(Kind::invalidOutput, "output too large"));
        }
        bytes.append(chunk);
        return nullptr;
    }

    int status = 0;
    std::string bytes;
    bool tooLarge = false;

private:
    std::size_t limit_;
};

} // namespace

// "--" ends the options, so what follows is read as an address and never as a switch. New options
// must therefore go before it.
std::vector<std::string> ytDlpArguments(const std::string& program, const std::string& videoKey,
                                        const std::vector<std::string>& testArguments)
{
    // The user's configuration, cache and cookies stay out; the session's proxy variables reach
    // the program with the rest of the environment, so it goes out the way every other request does.
    std::vector<std::string> arguments{program,         "--ignore-config",    "--no-cache-dir", "--no-cookies",
                                       "--no-playlist", "--socket-timeout", "10"};
    arguments.insert(arguments.end(), testArguments.begin(), testArguments.end());
    for (const char* last : {"-J", "--"}) {
        arguments.emplace_back(last);
    }
    arguments.push_back("https://www.youtube.com/watch?v=" + videoKey);
    return arguments;
}

std::vector<VideoSiteStream> videoSiteStreamsFromYtDlpJSON(std::string_view text)
{
    // With an error code given, malformed text is reported through `error` instead of a parser
    // exception, so callers see one kind of failure for it.
    boost::system::error_code error;
    const json::value document = json::parse(text, error);
    if (error || !document.is_object()) {
        throw TrailerStreamExtractionError(Kind::invalidOutput, "not a JSON object");
    }
    std::vector<VideoSiteStream> streams;
    // A description without a "formats" array is not a failure: the result is an empty list, which
    // `streams` returns as a success.
    const auto* formats = document.get_object().if_contains("formats");
    if (!formats || !formats->is_array()) {
        return streams;
    }
    streams.reserve(formats->get_array().size());
    for (const auto& format : formats->get_array()) {
        if (format.is_object()) {
            if (auto stream = videoSiteStreamFromYtDlpFormat(format.get_object())) {
                streams.push_back(std::move(*stream));
            }
        }
    }
    return streams;
}

// Splitting at either "\r" or "\n" turns "\r\n" into one line and an empty one, which is ignored.
// For "ERROR: a\nWARNING: b\nERROR: c" the result is built from "ERROR: c", because each later
// match replaces the earlier.
TrailerStreamExtractionError ytDlpFailure(std::string_view standardError, int exitStatus)
{
    std::string_view lastError;
    std::size_t start = 0;
    while (start < standardError.size()) {
        std::size_t end = standardError.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = standardError.size();
        }
        const std::string_view line = standardError.substr(start, end - start);
        if (line.starts_with("ERROR:")) {
            lastError = line;
        }
        start = end + 1;
    }
    if (lastError.empty()) {
        return TrailerStreamExtractionError(Kind::extractionFailed, "exit status " + std::to_string(exitStatus));
    }
    return TrailerStreamExtractionError(ytDlpErrorKind(lastError), withoutAddresses(lastError));
}

// Only the program name comes from the settings. The limits keep their defaults and the session
// stays unset, for the extractor's constructor to supply.
YtDlpStreamExtractorConfiguration ytDlpStreamExtractorConfiguration(const Bundle& bundle)
{
    YtDlpStreamExtractorConfiguration configuration;
    if (const auto program = bundle.textValue(extractorProgramSetting)) {
        const std::string_view trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(*program);
        if (!trimmed.empty()) {
            configuration.program = std::string(trimmed);
        }
    }
    return configuration;
}

YtDlpStreamExtractor::YtDlpStreamExtractor(YtDlpStreamExtractorConfiguration configuration)
    : configuration_(std::move(configuration))
{
    // A session passed in is used as it is, with its own redirect and credential behaviour. After
    // this the pointer is set, which `remoteStreams` relies on.
    if (!configuration_.remoteSession) {
        // No credentials, no cookies, and no redirect: the answer comes from the service itself.
        CurlURLSession::Configuration session;
        session.followsRedirects = false;
        configuration_.remoteSession = std::make_shared<CurlURLSession>(std::move(session));
    }
}

// The first method that returns ends the search, even with an empty list. When all fail, the first
// failure that `trailerPlaybackIssue` recognises is thrown, else the first of any kind: if a
// missing program is not recognised but a later private-video answer is, the caller gets the
// latter.
Architecture::Task<std::vector<VideoSiteStream>> YtDlpStreamExtractor::streams(std::string videoKey,
                                                                               std::vector<TrailerExtractionMethod> methods)
{
    const auto key = validatedVideoSiteKey(videoKey);
    if (!key) {
        throw TrailerStreamExtractionError(Kind::extractionFailed, "not a video key");
    }
    std::exception_ptr firstFailure;
    std::exception_ptr firstRefusal;
    for (const auto& method : methods) {
        try {
            if (method.kind == TrailerExtractionMethod::Kind::local) {
                co_return co_await localStreams(*key);
            }
            co_return co_await remoteStreams(*key, method.serviceBaseURL);
        } catch (const Architecture::CancellationError&) {
            // Caught ahead of the general handler, which would otherwise record the cancellation
            // as a failure and start the next method.
            throw;
        } catch (...) {
            const auto failure = std::current_exception();
            if (!firstFailure) {
                firstFailure = failure;
            }
            if (!firstRefusal && trailerPlaybackIssue(failure)) {
                firstRefusal = failure;
            }
        }
    }
    if (firstRefusal) {
        std::rethrow_exception(firstRefusal);
    }
    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
    // Reached only when `methods` is empty, since every failed pass sets `firstFailure`.
    throw TrailerStreamExtractionError(Kind::extractionFailed, "no extraction method");
}

Architecture::Task<std::vector<VideoSiteStream>> YtDlpStreamExtractor::localStreams(std::string videoKey)
{
    const BoundedChildProcessOutcome outcome =
        co_await runBoundedChildProcess(ytDlpArguments(configuration_.program, videoKey, configuration_.testArguments),
                               configuration_.limits);
    using End = BoundedChildProcessOutcome::End;
    switch (outcome.end) {
    case End::cancelled:
        // The child process reports cancellation as an outcome, not an exception. It is turned
        // into one here so that `streams` stops instead of trying another method.
        throw Architecture::CancellationError();
    case End::notStarted:
        if (outcome.startError == ENOENT) {
            throw TrailerStreamExtractionError(Kind::programMissing, configuration_.program);
        }
        throw TrailerStreamExtractionError(Kind::extractionFailed, std::strerror(outcome.startError));
    case End::timedOut:
        throw TrailerStreamExtractionError(Kind::timedOut);
    case End::outputTooLarge:
        throw TrailerStreamExtractionError(Kind::invalidOutput, "output too large");
    case End::exited:
        break;
    }
    // An unknown exit status is -1 and so counts as a failure too. On status 0 the error text is
    // ignored and only the output decides.
    if (outcome.exitStatus != 0) {
        throw ytDlpFailure(outcome.errorTail, outcome.exitStatus);
    }
    co_return videoSiteStreamsFromYtDlpJSON(outcome.output);
}

Architecture::Task<std::vector<VideoSiteStream>> YtDlpStreamExtractor::remoteStreams(
    std::string videoKey, std::optional<VantrelNetwork::URL> serviceBaseURL)
{
    if (!serviceBaseURL || !isAcceptableExtractionServiceBaseURL(*serviceBaseURL)) {
        throw TrailerStreamExtractionError(Kind::remoteNotConfigured);
    }
    std::string base = serviceBaseURL->absoluteString();
    // Every trailing slash goes, so a base ending in "/api//" leads to "/api/streams?v=" and not
    // to a path with doubled slashes.
    while (base.ends_with('/')) {
        base.pop_back();
    }
    // The key is 11 characters of the URL-safe alphabet: nothing to escape.
    VantrelNetwork::URLRequest request(VantrelNetwork::URL(base + "/streams?v=" + videoKey),
                                       VantrelNetwork::URLRequestCachePolicy::reloadIgnoringLocalCacheData,
                                       remoteExtractionTimeoutSeconds);
    request.setHTTPMethod("GET");
    // Shared with the transfer and read again after it, both on failure for `tooLarge` and on
    // success for the bytes. The size limit is the one the local program's output has.
    auto body = std::make_shared<RemoteExtractionBody>(configuration_.limits.maximumOutputBytes);
    std::exception_ptr transferFailure;
    try {
        co_await configuration_.remoteSession->streamData(request, body);
    } catch (...) {
        transferFailure = std::current_exception();
    }
    if (transferFailure) {
        // Comes first because a cancelled transfer also ends in an exception; reported as a remote
        // failure, it would make `streams` go on to the next method.
        Architecture::checkCancellation();
        if (body->tooLarge) {
            throw TrailerStreamExtractionError(Kind::invalidOutput, "output too large");
        }
        throw TrailerStreamExtractionError(Kind::remoteFailed,
                                           withoutAddresses(Architecture::errorInfo(transferFailure).description));
    }
    if (body->status >= 200 && body->status < 300) {
        co_return videoSiteStreamsFromYtDlpJSON(body->bytes);
    }
    boost::system::error_code error;
    const json::value answer = json::parse(body->bytes, error);
    // `message` points into `answer`, so `answer` must outlive it. A body that is not JSON, not an
    // object or has no "error" leaves it null, and the status alone is reported below.
    const json::value* message = !error && answer.is_object() ? answer.get_object().if_contains("error") : nullptr;
    if (message && message->is_string()) {
        const std::string_view text = message->get_string();
        // A message without a known phrase becomes `extractionFailed`; `remoteFailed` is kept for
        // failed transfers and for answers without an error text.
        throw TrailerStreamExtractionError(ytDlpErrorKind(text), trailerSingleLine(withoutAddresses(text)));
    }
    throw TrailerStreamExtractionError(Kind::remoteFailed, "status " + std::to_string(body->status));
}

} // namespace Vantrel
