// The rules of the admin requests, missing-episode and followed-show pages as tables: the filter
// summary, the current copy and linked downloads of a request, the request header's layout, the
// recovery preview and report notice, the season and episode orders, the follow form's id reading
// and draft rule, and the recovery colours.

#include "client/domain/entities/requests/MediaRequestSummary.h"
#include "desktop/admin/requests/AdminRequestsPageRules.h"

#include <boost/uuid/string_generator.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

namespace Vantrel::Desktop {
namespace {

namespace RequestsRules = AdminRequestsRules;
using RequestsStatus = MediaRequestStatus;
using RequestsType = MediaRequestMediaType;

// Checks the page rules as plain functions, with no window, server or event loop. Small builders
// turn a few numbers into ids, requests and episodes, and each test hands them to a rule and
// compares the whole result, so order counts as much as content. The ids carry their number in
// hexadecimal at the end, which makes their text order predictable and lets a test recognise an
// episode by the last byte. Inputs are often listed out of order or repeated on purpose, to tell a
// sorting rule from one that keeps the given order.
boost::uuids::uuid requestsRulesID(int n)
{
    // Room for the 36 characters of a UUID and the closing null. An int needs at most eight
    // hexadecimal digits, so the twelve-digit field never overflows.
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012x", n);
    return boost::uuids::string_generator()(text);
}

TEST(AdminRequestsRules, FilterSummaryCountsPartsAndSortsTitlesByRawValue)
{
    struct Case {
        std::string query;
        std::set<RequestsStatus> statuses;
        std::set<RequestsType> types;
        std::string expected;
    };
    // The number counts single filters, not groups: a query, two statuses and two types give 1 + 2
    // + 2 = 5. The parts follow as query, statuses, types, and an empty part disappears together
    // with its separator. Titles are in alphabetical order inside a part, so Partially available
    // comes before Pending.
    const std::vector<Case> cases{
        {"", {}, {}, "Filters: 0"},
        {"dune", {RequestsStatus::pending, RequestsStatus::failed}, {RequestsType::movie, RequestsType::show},
         "Filters: 5 · dune · Failed, Pending · Movies, Shows"},
        {"", {RequestsStatus::pending, RequestsStatus::available}, {}, "Filters: 2 · Available, Pending"},
        {"",
         {RequestsStatus::pending, RequestsStatus::downloading, RequestsStatus::partiallyAvailable, RequestsStatus::available, RequestsStatus::failed,
          RequestsStatus::unknown},
         {},
         "Filters: 6 · Available, Downloading, Failed, Partially available, Pending, Unknown"},
        {"", {}, {RequestsType::show, RequestsType::movie}, "Filters: 2 · Movies, Shows"},
        {"a b", {}, {RequestsType::show}, "Filters: 2 · a b · Shows"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(RequestsRules::filterSummary(item.query, item.statuses, item.types), item.expected) << item.expected;
    }
    // The menu order is fixed and not alphabetical, with pending first. The unknown status is left
    // out here, though the summary above can still name it.
    const auto offered = RequestsRules::offeredStatuses();
    EXPECT_EQ(std::vector(offered.begin(), offered.end()),
              (std::vector{RequestsStatus::pending, RequestsStatus::downloading, RequestsStatus::partiallyAvailable, RequestsStatus::available,
                           RequestsStatus::failed}));
}

// The title serves as a tag that tells otherwise equal requests apart in the results.
MediaRequestSummary requestsRulesRequest(std::int64_t tmdbID, std::string title, RequestsType type = RequestsType::movie)
{
    MediaRequestSummary request;
    request.mediaType = type;
    request.tmdbID = tmdbID;
    request.title = std::move(title);
    return request;
}

TEST(AdminRequestsRules, CurrentRequestIsTheFirstListedCopyElseTheGivenOne)
{
    const auto routed = requestsRulesRequest(42, "old");
    // The first entry shares the number 42 but is a show, so it must not match the routed movie.
    // The last two both match, and the earlier one wins.
    const std::vector listed{requestsRulesRequest(42, "first", RequestsType::show), requestsRulesRequest(7, "other"),
                             requestsRulesRequest(42, "first"), requestsRulesRequest(42, "second")};
    EXPECT_EQ(RequestsRules::currentRequest(listed, routed).title, "first");
    // The first two entries are a show with the same number and a different movie. Neither
    // matches, so the routed request itself comes back, as it does for an empty list.
    EXPECT_EQ(RequestsRules::currentRequest(std::span(listed).first(2), routed).title, "old");
    EXPECT_EQ(RequestsRules::currentRequest({}, routed).title, "old");
}

TEST(AdminRequestsRules, LinkedDownloadsKeepFirstOccurrencesAndSkipRowsWithoutAnID)
{
    using Progress = MediaRequestAcquisitionProgress;
    // Only the id matters to this rule; apart from a stage, the other values stay empty.
    const auto row = [](std::optional<boost::uuids::uuid> id) {
        return Progress::DownloadProgress(Progress::Stage::downloading, std::nullopt, std::nullopt, id, std::nullopt,
                                          std::nullopt, std::nullopt, std::nullopt);
    };
    auto request = requestsRulesRequest(1, "t");
    EXPECT_TRUE(RequestsRules::linkedDownloadIDs(request).empty());

    request.linkedTorrentDownloadID = requestsRulesID(1);
    EXPECT_EQ(RequestsRules::linkedDownloadIDs(request), std::vector{requestsRulesID(1)});

    Progress acquisition;
    acquisition.downloadID = requestsRulesID(1);
    // The order is the linked id, the acquisition's own id, then the rows. That reads 1, 1, 3,
    // none, 1, 2, 3, and keeping first occurrences leaves 1, 3, 2.
    acquisition.downloads = {row(requestsRulesID(3)), row(std::nullopt), row(requestsRulesID(1)),
                             row(requestsRulesID(2)), row(requestsRulesID(3))};
    request.acquisition = acquisition;
    EXPECT_EQ(RequestsRules::linkedDownloadIDs(request), (std::vector{requestsRulesID(1), requestsRulesID(3), requestsRulesID(2)}));

    // With both single ids gone the rows alone decide: 3, none, 1, 2, 3 gives 3, 1, 2, so id 1
    // moves back to its place among the rows.
    request.linkedTorrentDownloadID.reset();
    request.acquisition->downloadID.reset();
    EXPECT_EQ(RequestsRules::linkedDownloadIDs(request), (std::vector{requestsRulesID(3), requestsRulesID(1), requestsRulesID(2)}));
}

TEST(AdminRequestsRules, HeaderSizesAndPlacesItsTwoChildrenByWidth)
{
    namespace Layout = RequestsRules::HeaderLayout;
    const auto infinity = std::numeric_limits<double>::infinity();
    struct Case {
        std::optional<double> proposed;
        int children;
        double textHeight;
        Layout::Size size;
        double measuredWidth; // -1: not measured
    };
    // From a width of 470 the children sit side by side: the text starts at 130 and gets 470 - 130
    // = 340, and the height is the larger of 165 and the text. At 469.5 they stack, the text gets
    // the full width, and the height is 183 + 60 = 243. Widths below 110 are raised to 110, while
    // a missing, infinite or NaN width counts as 470. With one or three children the width is
    // kept, the height is 0 and nothing is measured.
    const std::vector<Case> cases{
        {std::nullopt, 2, 60, {470, 165}, 340},
        {470, 2, 60, {470, 165}, 340},
        {470, 2, 240, {470, 240}, 340},
        {469.5, 2, 60, {469.5, 243}, 469.5},
        {0, 2, 60, {110, 243}, 110},
        {-5, 2, 60, {110, 243}, 110},
        {infinity, 2, 60, {470, 165}, 340},
        {std::numeric_limits<double>::quiet_NaN(), 2, 60, {470, 165}, 340},
        {800, 1, 60, {800, 0}, -1},
        {300, 3, 60, {300, 0}, -1},
    };
    for (const auto& item : cases) {
        // Stays at -1 when the callback is not called, which is the value the table expects for
        // those cases.
        double measured = -1;
        int measures = 0;
        const auto size = Layout::size(item.proposed, item.children, [&](double width) {
            measured = width;
            ++measures;
            return item.textHeight;
        });
        EXPECT_EQ(size, item.size) << item.proposed.value_or(-1) << " children " << item.children;
        EXPECT_EQ(measured, item.measuredWidth);
        // Measuring text can be costly, so one size request may ask for it once at most.
        EXPECT_LE(measures, 1);
    }
    // The values are x, y and width. Side by side the text ends at 130 + 340 = 470; stacked it
    // starts at the left edge, 183 down.
    EXPECT_EQ(Layout::placement(470, 2), (Layout::Placement{130, 0, 340}));
    EXPECT_EQ(Layout::placement(469.5, 2), (Layout::Placement{0, 183, 469.5}));
    EXPECT_EQ(Layout::placement(110, 2), (Layout::Placement{0, 183, 110}));
    // Without exactly two children there is no place to give, so the result is empty.
    EXPECT_EQ(Layout::placement(800, 1), std::nullopt);
    EXPECT_EQ(Layout::placement(800, 3), std::nullopt);
}

AdminMissingReleasedEpisode requestsRulesEpisode(int id, std::int64_t season, std::int64_t number)
{
    AdminMissingReleasedEpisode episode;
    episode.episodeID = requestsRulesID(id);
    episode.seasonNumber = season;
    episode.episodeNumber = number;
    return episode;
}

TEST(AdminRequestsRules, RecoveryPreviewTakesTheFirstListedEpisode)
{
    AdminMissingReleasedEpisodesShow show;
    // The rule takes the episode's text from a callback, so the test controls the wording and
    // checks only the choice and the label.
    const auto text = [](const AdminMissingReleasedEpisodesShow&, const AdminMissingReleasedEpisode& episode) {
        return "episode " + std::to_string(episode.episodeNumber);
    };
    EXPECT_EQ(RequestsRules::recoveryPreview(show, text), std::nullopt);
    // Season 3 is listed before season 1, so a preview that picked the lowest episode would give a
    // different text.
    show.missingEpisodes = {requestsRulesEpisode(1, 3, 12), requestsRulesEpisode(2, 1, 1)};
    EXPECT_EQ(RequestsRules::recoveryPreview(show, text), "S3 · E12 · episode 12");
    EXPECT_EQ(RequestsRules::episodeLabel(10, 1000), "S10 · E1000");
}

TEST(AdminRequestsRules, ReportNoticeSearchesEveryEntryOfTheShow)
{
    AdminMissingReleasedEpisodesShow withoutEpisode;
    withoutEpisode.showID = requestsRulesID(100);
    withoutEpisode.missingEpisodes = {requestsRulesEpisode(2, 1, 1)};
    // Same show id with episode 1 added, so the report can hold two entries for one show that
    // differ in their episodes.
    auto withEpisode = withoutEpisode;
    withEpisode.missingEpisodes.push_back(requestsRulesEpisode(1, 1, 2));
    auto otherShow = withEpisode;
    otherShow.showID = requestsRulesID(200);

    const auto report = [](std::vector<AdminMissingReleasedEpisodesShow> items) {
        AdminMissingReleasedEpisodesReport value;
        value.items = std::move(items);
        return std::optional(value);
    };
    const auto show = requestsRulesID(100);
    const auto episode = requestsRulesID(1);
    // Without a report nothing is known about the episode, so the notice stays off. An empty
    // report, tested last, does say that it is gone.
    EXPECT_FALSE(RequestsRules::showsNoLongerReported(std::nullopt, show, episode));
    // The episode is only in the second entry, so a search that stopped at the first entry of the
    // show would raise the notice wrongly.
    EXPECT_FALSE(RequestsRules::showsNoLongerReported(report({withoutEpisode, withEpisode}), show, episode));
    // The other show does list the same episode id, but an entry counts only when its show id
    // matches too.
    EXPECT_TRUE(RequestsRules::showsNoLongerReported(report({withoutEpisode, otherShow}), show, episode));
    EXPECT_TRUE(RequestsRules::showsNoLongerReported(report({}), show, episode));
}

TEST(AdminRequestsRules, SeasonsAscendAndEpisodesSortByNumberThenIDText)
{
    AdminMissingReleasedEpisodesShow show;
    // Numbers 10 and 2 tell a numeric sort from a text sort, which would put 10 first. The two
    // episodes numbered 7 are listed with the larger id first, so only a tie break on the id puts
    // them in order.
    show.missingEpisodes = {requestsRulesEpisode(1, 2, 10), requestsRulesEpisode(2, 0, 5), requestsRulesEpisode(3, 2, 2),
                            requestsRulesEpisode(4, 2, 1), requestsRulesEpisode(0xb, 2, 7), requestsRulesEpisode(0xa, 2, 7)};
    EXPECT_EQ(RequestsRules::seasons(show), (std::vector<std::int64_t>{0, 2}));
    std::vector<int> order;
    for (const auto& episode : RequestsRules::episodes(show, 2)) {
        // The builder's number sits in the last of the sixteen bytes, enough to identify the small
        // ids used here.
        order.push_back(static_cast<int>(episode.episodeID.data[15]));
    }
    // Season 2 has the numbers 1, 2, 7, 7, 10, which belong to the ids 4, 3, a, b, 1.
    EXPECT_EQ(order, (std::vector{4, 3, 0xa, 0xb, 1}));
    EXPECT_TRUE(RequestsRules::episodes(show, 9).empty());
}

TEST(AdminRequestsRules, TMDBIDReadsSignedDigitsAboveZero)
{
    // Space around the number is dropped, including the no-break and ideographic spaces, and one
    // sign and leading zeros are allowed. Space inside, a second sign or any other character
    // rejects the whole text. The largest 64-bit value is still read, while the twenty-digit
    // number gives no id instead of wrapping.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
        {" 42\n", 42},
        {"+42", 42},
        {"0042", 42},
        {"\u00A042\u3000", 42},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"0", std::nullopt},
        {"-1", std::nullopt},
        {"-0", std::nullopt},
        {"42a", std::nullopt},
        {"4 2", std::nullopt},
        {"4.2", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"+-4", std::nullopt},
        {"https://www.themoviedb.org/tv/1399", std::nullopt},
        {"12345678901234567890", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(RequestsRules::tmdbID(text), expected) << text;
    }
    EXPECT_FALSE(RequestsRules::hasDraft("", ""));
    // A draft is judged by the raw text, so a single space counts as one, although the id reader
    // finds no number in blank text.
    EXPECT_TRUE(RequestsRules::hasDraft(" ", ""));
    EXPECT_TRUE(RequestsRules::hasDraft("", " "));
}

TEST(AdminRequestsRules, RecoveryTonesHaveTheirColours)
{
    using Tone = AdminMissingReleasedEpisodesViewModel::RecoveryPresentation::Tone;
    EXPECT_EQ(RequestsRules::recoveryColor(Tone::active), RequestsRules::RecoveryColor::blue);
    EXPECT_EQ(RequestsRules::recoveryColor(Tone::neutral), RequestsRules::RecoveryColor::secondary);
    EXPECT_EQ(RequestsRules::recoveryColor(Tone::caution), RequestsRules::RecoveryColor::orange);
}

} // namespace
} // namespace Vantrel::Desktop
