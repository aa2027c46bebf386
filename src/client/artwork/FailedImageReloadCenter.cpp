/*
 * Remembers which artwork URLs failed and at which reload version, and builds a changed URL for a
 * later attempt. The map answers lookups by URL text while the vector keeps the order of failure;
 * both hold the same keys, so every change touches both. A URL marked failed here gets the current
 * version, so `retryURL` returns it unchanged; only an entry with a lower version gains the retry
 * item.
 */
#include "client/artwork/FailedImageReloadCenter.h"

#include "architecture/runtime/Cancellation.h"
#include "network/core/URLError.h"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <algorithm>

namespace Vantrel {

FailedImageReloadCenter::FailedImageReloadCenter(std::uint64_t reloadVersion,
                                                 std::map<std::string, std::uint64_t> failedImageVersions,
                                                 std::int64_t maximumTrackedFailures)
    : reloadVersion_(reloadVersion), maximumTrackedFailures_(std::max<std::int64_t>(0, maximumTrackedFailures))
{
    // The map is ordered by key: the greatest keys are its last ones.
    const auto keep = static_cast<std::size_t>(maximumTrackedFailures_);
    // Five entries with a limit of 3 skip the first 2; testing the size first keeps the unsigned
    // subtraction from wrapping.
    const std::size_t skip = failedImageVersions.size() > keep ? failedImageVersions.size() - keep : 0;
    std::size_t index = 0;
    for (auto& [key, version] : failedImageVersions) {
        if (index++ < skip) {
            continue;
        }
        failureOrder_.push_back(key);
        failedImageVersions_.emplace(key, version);
    }
}

void FailedImageReloadCenter::markFailed(const VantrelNetwork::URL& url)
{
    if (maximumTrackedFailures_ < 1) {
        return;
    }
    const std::string& key = url.absoluteString();
    // Removing the old position first keeps each key in the order once, however often it fails.
    std::erase(failureOrder_, key);
    failureOrder_.push_back(key);
    failedImageVersions_[key] = reloadVersion_;
    while (static_cast<std::int64_t>(failureOrder_.size()) > maximumTrackedFailures_) {
        // The map entry goes first, because the key is read from the front of the order, which the
        // next line destroys.
        failedImageVersions_.erase(failureOrder_.front());
        failureOrder_.erase(failureOrder_.begin());
    }
}

void FailedImageReloadCenter::markSucceeded(const VantrelNetwork::URL& url)
{
    failedImageVersions_.erase(url.absoluteString());
    std::erase(failureOrder_, url.absoluteString());
}

VantrelNetwork::URL FailedImageReloadCenter::retryURL(const VantrelNetwork::URL& url) const
{
    const auto found = failedImageVersions_.find(url.absoluteString());
    if (found == failedImageVersions_.end() || found->second >= reloadVersion_) {
        return url;
    }
    auto parsed = boost::urls::parse_uri_reference(url.absoluteString());
    if (!parsed) {
        return url;
    }
    boost::urls::url retry(*parsed);
    auto params = retry.params();
    for (auto item = params.begin(); item != params.end();) {
        if ((*item).key == retryQueryName) {
            // `erase` returns the item after the removed one, so advancing here as well would skip
            // an item.
            item = params.erase(item);
        } else {
            ++item;
        }
    }
    params.append({retryQueryName, std::to_string(reloadVersion_)});
    // The original URL is the fallback when the edited text is not accepted.
    return VantrelNetwork::URL::make(std::string(retry.buffer())).value_or(url);
}

bool shouldMarkArtworkURLFailed(const std::exception_ptr& error)
{
    if (Architecture::isCancellation(error)) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const VantrelNetwork::URLError& urlError) {
        // A cancelled transfer arrives as a `URLError`, which says nothing about whether the URL
        // works.
        return urlError.errorCode() != VantrelNetwork::URLError::Code::cancelled;
    } catch (...) {
        return true;
    }
}

} // namespace Vantrel
