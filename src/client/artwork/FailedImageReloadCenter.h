#pragma once

#include "network/core/URL.h"

#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// The record of artwork URLs that failed to load, each with the reload version current when
/// it failed, and the URL to use for a renewed attempt: the same URL with a last query item
/// "vantrel2_image_retry" carrying the current reload version, once the version has moved past
/// the failure. The application's center keeps version 0 for the whole run and remembers at most
/// 1,024 failures, the oldest forgotten first; nothing is stored between runs.
///
/// Confined to the main executor (no lock): the logo views read and write it from there.
class FailedImageReloadCenter {
public:
    static constexpr std::string_view retryQueryName = "vantrel2_image_retry";
    static constexpr std::int64_t sharedMaximumTrackedFailures = 1'024;

    /// Keeps the `maximumTrackedFailures` greatest keys of `failedImageVersions` (0 when the
    /// limit is negative), in ascending order as the failure order.
    explicit FailedImageReloadCenter(std::uint64_t reloadVersion = 0,
                                     std::map<std::string, std::uint64_t> failedImageVersions = {},
                                     std::int64_t maximumTrackedFailures = sharedMaximumTrackedFailures);

    std::uint64_t reloadVersion() const noexcept { return reloadVersion_; }
    std::int64_t maximumTrackedFailures() const noexcept { return maximumTrackedFailures_; }
    /// Failed URL texts and their versions.
    const std::map<std::string, std::uint64_t>& failedImageVersions() const noexcept { return failedImageVersions_; }
    /// The remembered URL texts, oldest failure first.
    const std::vector<std::string>& failureOrder() const noexcept { return failureOrder_; }

    /// Records the URL as failed now (a repeated failure moves it to the end and takes the
    /// current version); forgets the oldest beyond the limit. Nothing with a limit below 1.
    void markFailed(const VantrelNetwork::URL& url);
    /// Forgets any failure of the URL.
    void markSucceeded(const VantrelNetwork::URL& url);
    /// The URL itself, unless it failed at an earlier version than the current one: then the
    /// URL with every retry item dropped and one appended with the current version.
    VantrelNetwork::URL retryURL(const VantrelNetwork::URL& url) const;

private:
    std::uint64_t reloadVersion_;
    std::int64_t maximumTrackedFailures_;
    std::map<std::string, std::uint64_t> failedImageVersions_;
    std::vector<std::string> failureOrder_;
};

/// Whether a load error counts as a failure of the URL: every error but a cancellation (the
/// runtime's, or a URL load with the code `cancelled`).
bool shouldMarkArtworkURLFailed(const std::exception_ptr& error);

} // namespace Vantrel
