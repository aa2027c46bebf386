/*
 * Serves generated bytes over a scripted test server and lets a test steer how the download goes
 * wrong. The test changes the settings under `lock_`, and each request reads them under the same
 * lock in `answer`, which picks an error, a range or the whole content. The body goes out later
 * through a stream callback working on its own copy, so a change made meanwhile affects later
 * replies. That callback takes the lock again only to count bytes or to wait for `release`.
 */
#include "support/FileServingFixture.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

namespace Vantrel::Testing {

namespace {

// A xorshift generator seeded by the generation: the same size and generation give the same bytes
// again.
std::string generatedBytes(std::size_t size, int generation)
{
    std::string bytes(size, '\0');
    std::uint32_t state = 2463534242u ^ static_cast<std::uint32_t>(generation * 7919);
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state & 0xFF);
    }
    return bytes;
}

/// The first byte of "bytes=<first>-"; none for any other form.
std::optional<std::size_t> rangeStart(const std::string& value)
{
    if (!value.starts_with("bytes=") || !value.ends_with("-")) {
        return std::nullopt;
    }
    try {
        // The 7 is the prefix's six characters plus the dash: "bytes=500-" has 10, so three are
        // parsed, "500". For "bytes=-" the text is empty, `stoull` throws and the result is none.
        return static_cast<std::size_t>(std::stoull(value.substr(6, value.size() - 7)));
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

FileServingFixture::FileServingFixture(std::size_t size, std::string path)
    : path_(std::move(path)), content_(generatedBytes(size, 1))
{
    server_.onHandler("GET", path_, [this](const RecordedRequest& request) { return answer(request); });
}

// Wakes a held stream, which would otherwise sit out its time limit.
FileServingFixture::~FileServingFixture() { release(); }

std::string FileServingFixture::entityTag() const
{
    std::lock_guard lock(lock_);
    return "\"file-v" + std::to_string(generation_) + "\"";
}

void FileServingFixture::setMode(Mode mode)
{
    std::lock_guard lock(lock_);
    mode_ = mode;
}

void FileServingFixture::setValidators(bool entityTag, bool lastModified)
{
    std::lock_guard lock(lock_);
    sendsEntityTag_ = entityTag;
    sendsLastModified_ = lastModified;
}

void FileServingFixture::dropAfter(std::optional<std::size_t> bytes)
{
    std::lock_guard lock(lock_);
    dropAfter_ = bytes;
}

// Resets the release, so call `release` after this; one that comes before the stream reaches the
// hold still counts, and the stream then doesn't wait.
void FileServingFixture::holdAfter(std::optional<std::size_t> bytes)
{
    std::lock_guard lock(lock_);
    holdAfter_ = bytes;
    isReleased_ = false;
}

void FileServingFixture::release()
{
    {
        std::lock_guard lock(lock_);
        isReleased_ = true;
    }
    released_.notify_all();
}

void FileServingFixture::answerWithStatus(std::optional<int> status)
{
    std::lock_guard lock(lock_);
    status_ = status;
}

void FileServingFixture::shortenRanges(std::optional<std::size_t> bytes)
{
    std::lock_guard lock(lock_);
    rangeLimit_ = bytes;
}

void FileServingFixture::changeContent()
{
    std::lock_guard lock(lock_);
    ++generation_;
    content_ = generatedBytes(content_.size(), generation_);
}

std::size_t FileServingFixture::bytesSent() const
{
    std::lock_guard lock(lock_);
    return bytesSent_;
}

ScriptedReply FileServingFixture::answer(const RecordedRequest& request)
{
    std::unique_lock lock(lock_);
    // Built here because `entityTag()` takes the lock already held; both texts must stay the same.
    const std::string tag = "\"file-v" + std::to_string(generation_) + "\"";
    const std::string date = generation_ == 1 ? "Wed, 01 Jan 2025 00:00:00 GMT" : "Thu, 02 Jan 2025 00:00:00 GMT";
    ScriptedReply reply;
    reply.libraryCutsRanges = false;
    reply.contentType = "video/mp4";
    if (sendsEntityTag_) {
        reply.headers.emplace_back("ETag", tag);
    }
    if (sendsLastModified_) {
        reply.headers.emplace_back("Last-Modified", date);
    }
    reply.headers.emplace_back("Accept-Ranges", "bytes");
    // Returns before the hold is taken below, so a pending hold stays for the next streamed reply.
    if (status_) {
        reply.status = *status_;
        reply.contentType = "text/plain";
        reply.body = "status " + std::to_string(*status_);
        return reply;
    }
    const std::optional<std::size_t> start = request.hasHeader("Range") ? rangeStart(request.header("Range")) : std::nullopt;
    const std::string ifRange = request.header("If-Range");
    std::size_t first = 0;
    std::size_t end = content_.size();
    if (start && mode_ == Mode::unsatisfiable) {
        reply.status = 416;
        reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(content_.size()));
        reply.contentType = "text/plain";
        reply.body = "range not satisfiable";
        return reply;
    }
    // A stale If-Range falls through to the whole content: after `changeContent`, "file-v1" no
    // longer matches "file-v2". A date counts only while no entity tag is sent.
    if (start && mode_ == Mode::ranges && (ifRange.empty() || ifRange == tag || (!sendsEntityTag_ && ifRange == date))) {
        if (*start >= content_.size()) {
            reply.status = 416;
            reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(content_.size()));
            reply.contentType = "text/plain";
            reply.body = "range not satisfiable";
            return reply;
        }
        first = *start;
        // With 1000 bytes, a start of 400 and a limit of 100, `end` is 500 and the header says
        // "bytes 400-499/1000".
        end = rangeLimit_ ? std::min(content_.size(), first + *rangeLimit_) : content_.size();
        reply.status = 206;
        reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(end - 1) + "/" +
                                                        std::to_string(content_.size()));
    }
    auto body = std::make_shared<std::string>(content_.substr(first, end - first));
    const std::optional<std::size_t> drop = dropAfter_;
    // Taken once: later replies aren't held, while `dropAfter_` stays until changed.
    const std::optional<std::size_t> hold = std::exchange(holdAfter_, std::nullopt);
    // The full length, even when the stream will stop early at `drop`.
    reply.streamLength = body->size();
    reply.stream = [this, body, drop, hold](const std::function<bool(std::string_view)>& write) {
        constexpr std::size_t piece = 64 << 10;
        std::size_t sent = 0;
        const std::size_t limit = std::min(body->size(), drop.value_or(body->size()));
        // `sent` lives outside, so the second call resumes where the hold stopped.
        const auto sendUpTo = [&](std::size_t end) {
            while (sent < end) {
                const std::size_t length = std::min(piece, end - sent);
                if (!write(std::string_view(*body).substr(sent, length))) {
                    return false;
                }
                sent += length;
                std::lock_guard count(lock_);
                bytesSent_ += length;
            }
            return true;
        };
        // With a hold of 100 and a drop of 300, 100 bytes go out, then 200 after the release. A
        // hold at or past the limit is ignored.
        if (hold && *hold < limit) {
            if (!sendUpTo(*hold)) {
                return;
            }
            std::unique_lock wait(lock_);
            released_.wait_for(wait, std::chrono::seconds(60), [this] { return isReleased_; });
        }
        sendUpTo(limit);
    };
    return reply;
}

} // namespace Vantrel::Testing
