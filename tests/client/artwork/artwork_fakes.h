/*
 * Stands in for the outside world of an artwork pipeline, so that a test decides what is
 * downloaded, when it arrives and what time it is. Text made by pictureBytes goes into a
 * ScriptedSession as a reply body, FakeCodec parses it into a FakePicture, and the numbers left in
 * that picture show which scaling, trimming and padding steps it went through. The session and the
 * clock guard their state with a mutex, since a test changes them while pipeline tasks read them.
 * A test that holds answers waits with eventually for the state it needs, then releases or
 * cancels.
 */
#pragma once

// Test doubles of the artwork pipeline: a codec over a tiny text format instead of real images,
// a URL session whose answers can be held back, and a clock moved by hand.
//
// Picture format: "IMG <width> <height> <padding>"; a picture with padding p has p fully
// transparent pixels on every side, which trimming cuts off. Any trailing bytes are ignored.

#include "architecture/core/Clock.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Task.h"
#include "client/artwork/ArtworkImagePipelineTypes.h"
#include "network/client/URLSession.h"
#include "network/core/URLError.h"
#include "network/core/URLRequest.h"
#include "network/core/URLResponse.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace Vantrel::ArtworkTesting {

// Holds no pixels, just their dimensions. Width and height include the padding, so the visible
// part is width - 2 * padding wide. The byte count has no lower bound and is 0 for a 0 x 0
// picture.
struct FakePicture final : ArtworkPicture {
    FakePicture(std::int64_t width, std::int64_t height, std::int64_t padding = 0)
        : width(width), height(height), padding(padding)
    {
    }
    std::int64_t width;
    std::int64_t height;
    std::int64_t padding;
    std::int64_t pixelWidth() const noexcept override { return width; }
    std::int64_t pixelHeight() const noexcept override { return height; }
    std::int64_t bitmapByteCount() const noexcept override { return width * height * 4; }
};

inline std::string pictureBytes(std::int64_t width, std::int64_t height, std::int64_t padding = 0)
{
    return "IMG " + std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(padding);
}

class FakeCodec final : public ArtworkImageCodec {
public:
    std::shared_ptr<const ArtworkPicture> downsampledImage(std::string_view bytes, const ArtworkDecodeBox& box,
                                                           std::int64_t maximumSourcePixelCount) const override
    {
        // Counted before parsing, so refused bytes count as a decode as well.
        decodeCount.fetch_add(1);
        std::istringstream in{std::string(bytes)};
        std::string magic;
        std::int64_t width = 0, height = 0, padding = 0;
        // A text without the padding field fails too. Refusing sizes below 1 here keeps zero out
        // of the scaling below.
        if (!(in >> magic >> width >> height >> padding) || magic != "IMG" || width < 1 || height < 1) {
            throw ArtworkImagePipelineError(ArtworkImagePipelineError::Code::decodingFailed);
        }
        // Compares the size the text claims, before scaling: 10000 x 6000 counts as 60,000,000
        // pixels however small the box is.
        if (width * height > maximumSourcePixelCount) {
            throw ArtworkImagePipelineError(ArtworkImagePipelineError::Code::sourceTooLarge);
        }
        // Padding is carried over unscaled, so a picture shrunk by the box keeps its full padding
        // in pixels.
        const ArtworkPixelSize scaled = box.decodedSize(width, height);
        return std::make_shared<FakePicture>(scaled.width, scaled.height, padding);
    }
    /// The picture's text, then one filler byte per ten pixels, so size follows the picture.
    std::optional<std::string> pngData(const ArtworkPicture& picture) const override
    {
        // The cast is unchecked: the picture must be a FakePicture, as the ones made by this codec
        // are.
        const auto& fake = static_cast<const FakePicture&>(picture);
        // A 360 x 540 picture gets 19,440 filler bytes.
        return pictureBytes(fake.width, fake.height, fake.padding) + " " +
               std::string(static_cast<std::size_t>(fake.width * fake.height / 10), '#');
    }
    std::shared_ptr<const ArtworkPicture> trimmingTransparentPadding(const std::shared_ptr<const ArtworkPicture>& picture,
                                                                     std::uint8_t) const override
    {
        const auto& fake = static_cast<const FakePicture&>(*picture);
        // Nothing to cut, so the same object is handed back rather than a copy.
        if (fake.padding == 0) {
            return picture;
        }
        // The padding of opposite sides meets or overlaps, so nothing visible is left: 100 x 100
        // with padding 60 gives 120 >= 100. Without this the subtraction below would make a size
        // of zero or less.
        if (fake.padding * 2 >= std::min(fake.width, fake.height)) {
            return nullptr;
        }
        return std::make_shared<FakePicture>(fake.width - 2 * fake.padding, fake.height - 2 * fake.padding, 0);
    }
    /// Fitted to the box and padded; null for a picture that is all padding.
    std::shared_ptr<const ArtworkPicture> blurredSilhouette(const ArtworkPicture& picture,
                                                            const ArtworkSilhouetteGeometry& geometry) const override
    {
        const auto& fake = static_cast<const FakePicture&>(picture);
        if (fake.padding * 2 >= std::min(fake.width, fake.height)) {
            return nullptr;
        }
        // The smaller ratio keeps the whole picture inside the box. There is no cap at 1, so a
        // small picture grows: 100 x 100 in 512 x 160 takes 1.6 and becomes 160 x 160 before
        // padding.
        const double scale = std::min(static_cast<double>(geometry.fitPixelWidth) / fake.width,
                                      static_cast<double>(geometry.fitPixelHeight) / fake.height);
        return std::make_shared<FakePicture>(std::llround(fake.width * scale) + 2 * geometry.paddingPixels,
                                             std::llround(fake.height * scale) + 2 * geometry.paddingPixels,
                                             geometry.paddingPixels);
    }

    // Mutable because the codec's methods are const.
    mutable std::atomic<int> decodeCount{0};
};

/// A session answering from a table (404 for unknown URLs). While `hold` is on, answers wait
/// until `releaseAll`; a held transfer whose task is cancelled fails with a cancelled URL error.
class ScriptedSession final : public VantrelNetwork::URLSession {
public:
    struct Reply {
        int status = 200;
        std::string body;
    };

    void reply(const std::string& url, Reply reply)
    {
        std::lock_guard lock(mutex_);
        replies_[url] = std::move(reply);
    }
    // Affects transfers that start afterwards. Turning it off leaves those already waiting where
    // they are; they still need releaseAll.
    void hold(bool on)
    {
        std::lock_guard lock(mutex_);
        holding_ = on;
    }
    void releaseAll()
    {
        // Moved out under the lock and resumed after it, because a resumed transfer may run
        // straight on into code that takes the same non-recursive mutex.
        std::vector<Architecture::Continuation<void>> released;
        {
            std::lock_guard lock(mutex_);
            for (auto& [id, continuation] : held_) {
                released.push_back(std::move(continuation));
            }
            held_.clear();
        }
        for (auto& continuation : released) {
            continuation.resume();
        }
    }
    std::size_t heldCount() const
    {
        std::lock_guard lock(mutex_);
        return held_.size();
    }
    int requestCount(const std::string& url) const
    {
        std::lock_guard lock(mutex_);
        const auto found = counts_.find(url);
        return found == counts_.end() ? 0 : found->second;
    }
    std::vector<VantrelNetwork::URLRequestCachePolicy> policies() const
    {
        std::lock_guard lock(mutex_);
        return policies_;
    }

    Architecture::Task<VantrelNetwork::TransportResponse> data(const VantrelNetwork::URLRequest& request) override
    {
        const std::string url = request.url()->absoluteString();
        bool holding = false;
        std::uint64_t id = 0;
        {
            std::lock_guard lock(mutex_);
            // Counted at the start, so a transfer that is later cancelled still shows in
            // requestCount.
            ++counts_[url];
            policies_.push_back(request.cachePolicy());
            holding = holding_;
            id = ++nextID_;
        }
        if (holding) {
            // Registered before the continuation is stored, so a cancellation in between finds no
            // entry in cancelHeld. The check under the mutex below catches that case; without it
            // the transfer would wait until releaseAll.
            Architecture::CancellationHandlerScope handler([this, id] { cancelHeld(id); });
            co_await Architecture::withContinuation<void>([&](Architecture::Continuation<void> continuation) {
                std::lock_guard lock(mutex_);
                if (Architecture::isCurrentTaskCancelled()) {
                    continuation.resume();
                    return;
                }
                held_.emplace(id, std::move(continuation));
            });
        }
        // Reached by released transfers and by those never held, so a cancelled task gets no
        // answer even when releaseAll woke it.
        if (Architecture::isCurrentTaskCancelled()) {
            throw VantrelNetwork::URLError(VantrelNetwork::URLError::Code::cancelled, "cancelled");
        }
        Reply reply{404, {}};
        {
            std::lock_guard lock(mutex_);
            // Looked up after the wait, so a reply changed while the transfer was held is the one
            // it gets.
            if (auto found = replies_.find(url); found != replies_.end()) {
                reply = found->second;
            }
        }
        co_return VantrelNetwork::TransportResponse{
            VantrelNetwork::Data(reply.body),
            std::make_shared<const VantrelNetwork::HTTPURLResponse>(request.url(), reply.status)};
    }

private:
    void cancelHeld(std::uint64_t id)
    {
        std::optional<Architecture::Continuation<void>> cancelled;
        {
            std::lock_guard lock(mutex_);
            // Whoever takes the entry out of held_ under the lock resumes it, so a release and a
            // cancellation racing for one id wake the transfer once.
            if (auto found = held_.find(id); found != held_.end()) {
                cancelled.emplace(std::move(found->second));
                held_.erase(found);
            }
        }
        if (cancelled) {
            cancelled->resume();
        }
    }

    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, int> counts_;
    std::vector<VantrelNetwork::URLRequestCachePolicy> policies_;
    std::map<std::uint64_t, Architecture::Continuation<void>> held_;
    std::uint64_t nextID_ = 0;
    bool holding_ = false;
};

/// A clock moved by hand, readable from any thread.
class HandClock {
public:
    // Starts 50 years of 365 days after the default date, which leaves room for times set well
    // before now, such as a file 15 days old.
    explicit HandClock(Architecture::Date start = Architecture::Date{} + std::chrono::hours(24 * 365 * 50)) : now_(start) {}
    Architecture::Date operator()() const
    {
        std::lock_guard lock(mutex_);
        return now_;
    }
    // Takes fractions and negative values, so time can also be moved back.
    void advance(std::chrono::duration<double> seconds)
    {
        std::lock_guard lock(mutex_);
        now_ += std::chrono::duration_cast<Architecture::Date::duration>(seconds);
    }

private:
    mutable std::mutex mutex_;
    Architecture::Date now_;
};

/// Polls `condition` until it holds or five seconds pass.
template <class Condition>
bool eventually(Condition condition)
{
    // Real time, not a HandClock, which would stand still while the loop waits.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested at least once and then again about each millisecond, so it must bear
    // being called many times.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace Vantrel::ArtworkTesting
