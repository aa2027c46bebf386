#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <utility>

namespace Vantrel::Desktop {

/// The last few small pictures drawn, by key, kept after the last item that showed them is
/// gone, so that an item made again (a list row scrolled back, a page visited again) finds its
/// picture ready instead of drawing it anew. At most `capacity` pictures and `maximumBytes` of
/// pixels are kept whatever the number of items; the one used longest ago goes first, and a
/// picture larger than the whole budget is drawn but not kept. Safe to use from several threads
/// (windows render on threads of their own); a picture is drawn under the lock, so two windows
/// asking for one key at once draw it once.
class RecentPictures {
public:
    RecentPictures(std::size_t capacity, std::size_t maximumBytes) : capacity_(capacity), maximumBytes_(maximumBytes) {}

    /// The picture kept under `key`, or the one `draw` makes, which is then kept.
    QImage picture(const QString& key, const std::function<QImage()>& draw)
    {
        const std::scoped_lock lock(mutex_);
        if (const auto found = index_.constFind(key); found != index_.constEnd()) {
            order_.splice(order_.begin(), order_, found.value());
            return order_.front().second;
        }
        QImage drawn = draw();
        const auto pictureBytes = static_cast<std::size_t>(drawn.sizeInBytes());
        if (capacity_ == 0 || pictureBytes > maximumBytes_) {
            return drawn;
        }
        while (!order_.empty() && (order_.size() == capacity_ || bytes_ + pictureBytes > maximumBytes_)) {
            bytes_ -= static_cast<std::size_t>(order_.back().second.sizeInBytes());
            index_.remove(order_.back().first);
            order_.pop_back();
        }
        order_.emplace_front(key, drawn);
        index_.insert(key, order_.begin());
        bytes_ += pictureBytes;
        return drawn;
    }

    /// How many pictures are kept.
    std::size_t size() const
    {
        const std::scoped_lock lock(mutex_);
        return order_.size();
    }
    /// The bytes of pixels kept.
    std::size_t bytes() const
    {
        const std::scoped_lock lock(mutex_);
        return bytes_;
    }

    /// Lets every kept picture go.
    void clear()
    {
        const std::scoped_lock lock(mutex_);
        index_.clear();
        order_.clear();
        bytes_ = 0;
    }

private:
    using Entries = std::list<std::pair<QString, QImage>>;

    mutable std::mutex mutex_;
    const std::size_t capacity_;
    const std::size_t maximumBytes_;
    std::size_t bytes_ = 0;
    Entries order_; // the most recently used first
    QHash<QString, Entries::iterator> index_;
};

} // namespace Vantrel::Desktop
