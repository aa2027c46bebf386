#include "client/playback/TrailerPlayback.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace TrailerIssueTests {

using namespace Vantrel;
using Kind = TrailerStreamExtractionError::Kind;

/// `inner` wrapped by `std::throw_with_nested` in one runtime error per outer text, innermost
/// first.
std::exception_ptr nestedTrailerError(std::exception_ptr inner, const std::vector<std::string>& outerTexts)
{
    std::exception_ptr error = std::move(inner);
    for (const std::string& text : outerTexts) {
        try {
            try {
                std::rethrow_exception(error);
            } catch (...) {
                std::throw_with_nested(std::runtime_error(text));
            }
        } catch (...) {
            error = std::current_exception();
        }
    }
    return error;
}

TEST(TrailerIssueTest, RawValuesAndMessages)
{
    const struct {
        TrailerPlaybackIssue issue;
        const char* raw;
        const char* message;
    } cases[] = {
        {TrailerPlaybackIssue::ageRestricted, "ageRestricted",
         "This trailer is age-restricted and can only be played in YouTube."},
        {TrailerPlaybackIssue::privateVideo, "privateVideo",
         "This trailer is private on YouTube. You may be able to watch it in YouTube if you have access."},
        {TrailerPlaybackIssue::membersOnly, "membersOnly",
         "This trailer is available to channel members only on YouTube."},
        {TrailerPlaybackIssue::regionBlocked, "regionBlocked", "This trailer is region-restricted on YouTube."},
        {TrailerPlaybackIssue::htmlParseError, "htmlParseError",
         "We couldn't read this trailer from YouTube right now. You can still try opening it in YouTube."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(name(c.issue), c.raw);
        EXPECT_EQ(trailerPlaybackIssueNamed(c.raw), c.issue);
        EXPECT_EQ(userMessage(c.issue), c.message);
        // The extractor's refusal of the same name stands for the case.
        EXPECT_EQ(trailerPlaybackIssue(std::make_exception_ptr(TrailerStreamExtractionError(c.issue))), c.issue);
    }
    for (const char* other : {"region_blocked", "RegionBlocked", "", "unavailable"}) {
        EXPECT_EQ(trailerPlaybackIssueNamed(other), std::nullopt) << other;
    }
}

TEST(TrailerIssueTest, EveryExtractorKindHasItsOwnNameAndOnlyRefusalsGiveAnIssue)
{
    const std::vector<Kind> kinds = {Kind::ageRestricted,    Kind::privateVideo,   Kind::membersOnly,
                                     Kind::regionBlocked,    Kind::htmlParseError, Kind::unavailable,
                                     Kind::extractionFailed, Kind::timedOut,       Kind::invalidOutput,
                                     Kind::programMissing,   Kind::remoteNotConfigured, Kind::remoteFailed};
    std::set<std::string_view> names;
    for (std::size_t index = 0; index < kinds.size(); ++index) {
        const TrailerStreamExtractionError failure(kinds[index]);
        names.insert(name(kinds[index]));
        EXPECT_EQ(failure.code(), static_cast<std::int64_t>(index));
        EXPECT_EQ(failure.reason().has_value(), index < 5) << name(kinds[index]);
        EXPECT_EQ(trailerPlaybackIssue(std::make_exception_ptr(failure)), failure.reason());
    }
    EXPECT_EQ(names.size(), kinds.size());
    EXPECT_EQ(TrailerStreamExtractionError(Kind::remoteFailed, "HTTP 502").description(),
              "TrailerStreamExtractionError.remoteFailed: HTTP 502");
}

TEST(TrailerIssueTest, SummariesFindTheExtractorAtAnyDepthAndStayOnOneLine)
{
    const auto ageTwoDeep = nestedTrailerError(
        std::make_exception_ptr(TrailerStreamExtractionError(Kind::ageRestricted, "Sign in to confirm\nyour age")),
        {"fetch failed", "attempt failed"});
    const auto unavailable = std::make_exception_ptr(
        TrailerStreamExtractionError(Kind::unavailable, "Video unavailable\r\nThis video has been removed"));
    const auto plain = std::make_exception_ptr(std::runtime_error("boom\u2028next\tend\x7f"));
    const struct {
        const char* label;
        std::exception_ptr error;
        std::optional<TrailerPlaybackIssue> issue;
        std::string summary;
    } cases[] = {
        {"age restriction two levels deep", ageTwoDeep, TrailerPlaybackIssue::ageRestricted,
         "issue=ageRestricted | extractor=ageRestricted | std::exception(0): attempt failed | underlying "
         "std::exception(0): fetch failed"},
        {"unavailable video", unavailable, std::nullopt,
         "extractor=unavailable | Vantrel.TrailerStreamExtractionError(5): TrailerStreamExtractionError.unavailable: "
         "Video unavailable  This video has been removed"},
        {"plain error", plain, std::nullopt, "std::exception(0): boom next end "},
        {"the extractor's own line breaks, nested once", nestedTrailerError(unavailable, {"outer"}), std::nullopt,
         "extractor=unavailable | std::exception(0): outer | underlying Vantrel.TrailerStreamExtractionError(5): "
         "TrailerStreamExtractionError.unavailable: Video unavailable  This video has been removed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trailerPlaybackIssue(c.error), c.issue) << c.label;
        EXPECT_EQ(trailerErrorSummary(c.error), c.summary) << c.label;
    }
}

} // namespace TrailerIssueTests
