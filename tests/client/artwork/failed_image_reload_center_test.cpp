/*
 * Checks how failed image URLs are remembered and when a retry gets a changed URL. The center
 * pairs each failed URL with the version at which it failed, in a bounded list ordered from oldest
 * to newest failure. `retryURL` compares that stored version with the center's current one, while
 * `markSucceeded` removes the entry. A separate function decides from an exception whether a URL
 * counts as failed at all.
 */
#include "client/artwork/FailedImageReloadCenter.h"

#include "architecture/runtime/Cancellation.h"
#include "client/artwork/ArtworkImagePipelineTypes.h"
#include "network/core/URLError.h"

#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using VantrelNetwork::URL;
using VantrelNetwork::URLError;

TEST(FailedImageReloadCenterTest, KeepsTheGreatestKeysOfTheInitialMapUpToItsLimit)
{
    // With keys a, b, c and a limit of 2, a is dropped even though its version 2 exceeds b's 1:
    // the key decides, not the version.
    const FailedImageReloadCenter limited(0, {{"b", 1}, {"a", 2}, {"c", 3}}, 2);
    EXPECT_EQ(limited.failureOrder(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(limited.failedImageVersions(), (std::map<std::string, std::uint64_t>{{"b", 1}, {"c", 3}}));

    // A negative limit becomes 0, and with 0 a later failure is not stored either.
    FailedImageReloadCenter none(0, {{"a", 1}}, -4);
    EXPECT_EQ(none.maximumTrackedFailures(), 0);
    none.markFailed(URL("https://images.example.test/a.png"));
    EXPECT_TRUE(none.failedImageVersions().empty());
}

TEST(FailedImageReloadCenterTest, ForgetsTheOldestFailureBeyondTheLimitAndMovesARepeatedOneToTheEnd)
{
    FailedImageReloadCenter center;
    const auto url = [](int n) { return URL("https://images.example.test/" + std::to_string(n) + ".png"); };
    // The default limit is 1,024, so the 1,025 failures numbered 0 to 1,024 push out number 0.
    for (int n = 0; n < 1'025; ++n) {
        center.markFailed(url(n));
    }
    EXPECT_EQ(center.failureOrder().size(), 1'024u);
    EXPECT_FALSE(center.failedImageVersions().contains(url(0).absoluteString()));
    // Number 1 is now the oldest. Failing again moves it to the back without adding an entry,
    // which leaves 2 in front.
    center.markFailed(url(1));
    EXPECT_EQ(center.failureOrder().back(), url(1).absoluteString());
    EXPECT_EQ(center.failureOrder().front(), url(2).absoluteString());
    center.markSucceeded(url(1));
    EXPECT_FALSE(center.failedImageVersions().contains(url(1).absoluteString()));
    EXPECT_EQ(center.failureOrder().size(), 1'023u);
}

TEST(FailedImageReloadCenterTest, RetryURLCarriesTheCurrentVersionOnlyAfterAnOlderFailure)
{
    // The retry parameter already in the URL is replaced, not repeated: version 3 turns `=2` into
    // `=3`. The stored key is the full URL, including that parameter.
    const URL url("https://images.example.test/logo.png?a=1&vantrel2_image_retry=2");
    FailedImageReloadCenter later(3, {{url.absoluteString(), 1}});
    EXPECT_EQ(later.retryURL(url).absoluteString(), "https://images.example.test/logo.png?a=1&vantrel2_image_retry=3");
    // A failure at version 1 with the center still at 1 is not older, so the URL stays as it is.
    FailedImageReloadCenter same(1, {{url.absoluteString(), 1}});
    EXPECT_EQ(same.retryURL(url), url);
    later.markSucceeded(url);
    EXPECT_EQ(later.retryURL(url), url);
    const URL plain("https://images.example.test/plain.png");
    FailedImageReloadCenter plainCenter(5, {{plain.absoluteString(), 2}});
    EXPECT_EQ(plainCenter.retryURL(plain).absoluteString(), "https://images.example.test/plain.png?vantrel2_image_retry=5");
}

TEST(FailedImageReloadCenterTest, EveryErrorButACancellationMarksTheURLFailed)
{
    // Both kinds of cancellation are recognised, the runtime's own and the network layer's
    // cancelled code; a timeout of the same URLError type still counts as a failure.
    EXPECT_FALSE(shouldMarkArtworkURLFailed(std::make_exception_ptr(Architecture::CancellationError())));
    EXPECT_FALSE(shouldMarkArtworkURLFailed(std::make_exception_ptr(URLError(URLError::Code::cancelled))));
    EXPECT_TRUE(shouldMarkArtworkURLFailed(std::make_exception_ptr(URLError(URLError::Code::timedOut))));
    EXPECT_TRUE(shouldMarkArtworkURLFailed(
        std::make_exception_ptr(ArtworkImagePipelineError(ArtworkImagePipelineError::Code::notFound))));
    EXPECT_TRUE(shouldMarkArtworkURLFailed(std::make_exception_ptr(std::runtime_error("offline"))));
}

} // namespace
} // namespace Vantrel
