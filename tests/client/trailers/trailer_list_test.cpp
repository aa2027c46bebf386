#include "client/trailers/TrailerPlaybackSelectionService.h"

#include "client/domain/entities/movie/MovieVideo.h"
#include "client/domain/entities/show/ShowSeasonPublic.h"
#include "client/domain/entities/show/ShowTMDBMedia.h"
#include "network/coding/DateFormats.h"

#include <boost/uuid/uuid.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TrailerListTests {

using namespace Vantrel;
namespace Service = Vantrel::TrailerPlaybackSelectionService;
using Opt = std::optional<std::string>;

TrailerPlaybackMetadata trailerPlaybackOf(std::string kind, std::string stream)
{
    return TrailerPlaybackMetadata(std::move(kind), boost::uuids::uuid{}, std::move(stream), {}, {});
}

VideoItem::Date secondsDate(double seconds) { return *VantrelNetwork::detail::dateFromSeconds(seconds); }

struct VideoRow {
    Opt key;
    Opt language;
    Opt name = std::nullopt;
    std::optional<double> published = std::nullopt;
    Opt kind = std::nullopt; // playback kind, absent: no playback
    Opt site = "YouTube";
    Opt type = "Trailer";
    Opt region = std::nullopt;
};

VideoItem trailerVideoOf(const VideoRow& row)
{
    return VideoItem(row.site, row.key, row.type, row.name, std::nullopt,
                     row.published ? std::optional(secondsDate(*row.published)) : std::nullopt, row.language,
                     row.region, std::nullopt,
                     row.kind ? std::optional(trailerPlaybackOf(*row.kind, "s-" + row.key.value_or(""))) : std::nullopt);
}

std::vector<std::string> keysOf(const std::vector<VideoItem>& videos)
{
    std::vector<std::string> keys;
    for (const auto& video : videos) {
        keys.push_back(video.key.value_or("<none>"));
    }
    return keys;
}

struct OrderCase {
    const char* label;
    std::vector<VideoRow> videos;
    Opt locale;
    const char* systemLocale;
    std::vector<std::string> expected;
};

TEST(TrailerListTest, OrdersTrailersByLanguageServerPlaybackAndRelease)
{
    const std::vector<OrderCase> cases = {
        {"preferred language, then international, each newest first then by name and key",
         {{"fr", "fr"},
          {"en-old", "en", "Old", 100},
          {"xx", "xx"},
          {"bande", "fr", "Bande-annonce internationale"},
          {"intl", "de", "INTL Trailer"},
          {"accent", "it", "Íntl cut"},
          {"en-new", "en-US", "New", 200},
          {"b-lower", "en", "b"},
          {"a-upper", "EN", "A"}},
         "en_US",
         "de",
         {"en-new", "en-old", "a-upper", "b-lower", "xx", "bande", "intl", "accent"}},
        {"same name: keys by code point; fully equal videos keep their order",
         {{"b", "en", "Same"}, {"B", "en", "same"}, {"a", "en", "SAME"}, {"a", "en", "same"}},
         "en",
         "en",
         {"B", "a", "a", "b"}},
        {"nothing in the language: every video-site trailer in release order",
         {{"fr", "fr", "Z", 100}, {"de", "de", "A"}, {"it", "it", "Y", 300}},
         "ja_JP",
         "en",
         {"it", "fr", "de"}},
        {"teasers, keyless and other sites are left out even when the server plays them",
         {{"teaser", "en", std::nullopt, std::nullopt, "hls", "YouTube", "Teaser"},
          {" ", "en", std::nullopt, std::nullopt, "hls"},
          {"vimeo", "en", std::nullopt, std::nullopt, "hls", "Vimeo"},
          {"ok", "en", std::nullopt, std::nullopt, std::nullopt, " youtube ", " Official TRAILER "}},
         "en",
         "en",
         {"ok"}},
        {"server-playable trailers first; only those of HLS kind",
         {{"yt-new", "en", std::nullopt, 500}, {"server", "en", std::nullopt, 100, "HLS"},
          {"mp4", "en", std::nullopt, 900, "mp4"}},
         "en",
         "en",
         {"server", "mp4", "yt-new"}},
        {"the only English trailer is server-playable: the French one is not listed",
         {{"S", "en", std::nullopt, std::nullopt, "hls"}, {"F", "fr"}},
         "en",
         "en",
         {"S"}},
        {"a blank or one-letter locale falls back to the system language",
         {{"en", "en"}, {"fr", "fr"}},
         " ",
         "fr_FR",
         {"fr"}},
        {"no locale: the system language",
         {{"en", "en"}, {"de", "de"}},
         std::nullopt,
         "de_DE.UTF-8",
         {"de"}},
    };
    for (const auto& testCase : cases) {
        std::vector<VideoItem> videos;
        for (const auto& row : testCase.videos) {
            videos.push_back(trailerVideoOf(row));
        }
        const auto ordered = Service::orderedTrailerVideos(videos, testCase.locale, testCase.systemLocale);
        EXPECT_EQ(keysOf(ordered), testCase.expected) << testCase.label;
        const auto preferred = Service::preferredTrailerVideo(videos, testCase.locale, testCase.systemLocale);
        EXPECT_EQ(preferred, ordered.empty() ? std::nullopt : std::optional(ordered.front())) << testCase.label;
    }
}

LocalTrailerPlayback localTrailerOf(std::string site, std::string key, std::string locale, std::string kind = "hls")
{
    return LocalTrailerPlayback(std::move(site), std::move(key), std::move(locale),
                                trailerPlaybackOf(std::move(kind), "local-" + locale));
}

TEST(TrailerListTest, ChoosesTheLocalTrailerByLocaleRank)
{
    struct Case {
        const char* label;
        std::vector<std::string> locales;
        std::vector<std::string> kinds;
        Opt locale;
        const char* systemLocale;
        std::optional<std::size_t> expected;
    };
    const std::vector<Case> cases = {
        {"exact locale wins", {"es-ES", "en-us", "en-GB"}, {}, "en_US", "de", 1},
        {"no language match: the first English one", {"de", "en-US", "en-GB"}, {}, "fr_FR", "de", 1},
        {"same language beats English", {"en", "fr_CA"}, {}, "fr_FR", "en", 1},
        {"HLS in capitals counts; another kind never, even an exact match",
         {"en-US", "de"},
         {"mp4", "HLS"},
         "en_US",
         "en",
         1},
        {"only other kinds: none", {"en-US"}, {"progressive"}, "en_US", "en", std::nullopt},
        {"blank locale: no exact or language match, English ranks over others",
         {"fr", "en-GB", "x"},
         {},
         "",
         "fr_FR",
         1},
        {"no locale: the system's", {"en", "de-AT"}, {}, std::nullopt, "de_DE", 1},
    };
    for (const auto& testCase : cases) {
        std::vector<LocalTrailerPlayback> trailers;
        for (std::size_t index = 0; index < testCase.locales.size(); ++index) {
            trailers.push_back(localTrailerOf("YouTube", "k" + std::to_string(index), testCase.locales[index],
                                              index < testCase.kinds.size() ? testCase.kinds[index] : "hls"));
        }
        const auto chosen = Service::preferredLocalTrailer(trailers, testCase.locale, testCase.systemLocale);
        ASSERT_EQ(chosen.has_value(), testCase.expected.has_value()) << testCase.label;
        if (chosen) {
            EXPECT_EQ(*chosen, trailers[*testCase.expected]) << testCase.label;
        }
    }
    // Blank sites or keys never qualify.
    EXPECT_FALSE(Service::preferredLocalTrailer({localTrailerOf(" ", "k", "en"), localTrailerOf("YouTube", "\n", "en")},
                                                "en", "en"));
}

TEST(TrailerListTest, MergesTheLocalTrailerInFrontOfTheProviderVideos)
{
    struct Case {
        const char* label;
        std::vector<VideoRow> provider;
        LocalTrailerPlayback local;
        Opt locale;
        // The local trailer's item: type, name, language, region.
        Opt type, name, language, region;
        std::vector<std::string> rest;
    };
    const std::vector<Case> cases = {
        {"pt_BR; both matching videos leave, the first as passed in gives the metadata",
         {{"other", "en", "Other", 300},
          {"k1", "en", "First", 100, std::nullopt, " YouTube ", "Teaser", "US"},
          {"k1", "fr", "Second", 200}},
         localTrailerOf("youtube", "k1", "pt_BR"),
         "en",
         "Teaser",
         "First",
         "pt",
         "BR",
         {"other"}},
        {"split at the first dash only",
         {{"k1", "en"}},
         localTrailerOf("YouTube", "k1", "zh_Hant_TW"),
         "en",
         "Trailer",
         std::nullopt,
         "zh",
         "HANT-TW",
         {}},
        {"blank locale takes the match's codes",
         {{"k1", "en", "N", std::nullopt, std::nullopt, "YouTube", std::nullopt, "GB"}},
         localTrailerOf("YouTube", "k1", " "),
         "en",
         "Trailer",
         "N",
         "en",
         "GB",
         {}},
        {"keys match with case: ABC stays listed, the local item has no metadata",
         {{"ABC", "en", "Upper"}},
         localTrailerOf("YouTube", "abc", ""),
         "en",
         "Trailer",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         {"ABC"}},
        {"first even off-language and off-site",
         {{"en1", "en"}},
         localTrailerOf("Vimeo", "v1", "de"),
         "en",
         "Trailer",
         std::nullopt,
         "de",
         std::nullopt,
         {"en1"}},
    };
    for (const auto& testCase : cases) {
        std::vector<VideoItem> provider;
        for (const auto& row : testCase.provider) {
            provider.push_back(trailerVideoOf(row));
        }
        const auto merged = Service::mergedProviderTrailerVideos(provider, {testCase.local}, testCase.locale, "en");
        ASSERT_FALSE(merged.empty()) << testCase.label;
        const VideoItem& first = merged.front();
        EXPECT_EQ(first.site, testCase.local.site) << testCase.label;
        EXPECT_EQ(first.key, testCase.local.key) << testCase.label;
        EXPECT_EQ(first.type, testCase.type) << testCase.label;
        EXPECT_EQ(first.name, testCase.name) << testCase.label;
        EXPECT_EQ(first.iso639_1, testCase.language) << testCase.label;
        EXPECT_EQ(first.iso3166_1, testCase.region) << testCase.label;
        EXPECT_EQ(first.playback, testCase.local.playback) << testCase.label;
        EXPECT_EQ(keysOf({merged.begin() + 1, merged.end()}), testCase.rest) << testCase.label;
    }
}

TEST(TrailerListTest, MergesEachProviderVideoKind)
{
    const std::vector<LocalTrailerPlayback> noHls = {localTrailerOf("YouTube", "m1", "en", "mp4")};
    const std::vector<MovieVideo> movieVideos = {
        MovieVideo(std::nullopt, "YouTube", "m1", "Trailer", "Movie", true, secondsDate(10), "en", "US", 1080)};
    const auto movie = Service::mergedTrailerVideos(movieVideos, noHls, "en", "en");
    ASSERT_EQ(movie.size(), 1U);
    EXPECT_EQ(movie[0], VideoItem("YouTube", "m1", "Trailer", "Movie", true, secondsDate(10), "en", "US", 1080,
                                  std::nullopt));

    const std::vector<ShowVideo> showVideos = {
        ShowVideo(std::nullopt, std::nullopt, "en", "YouTube", "s1", "Trailer", "A", false, " 1.5 ", "en", std::nullopt,
                  std::nullopt, std::nullopt),
        ShowVideo(std::nullopt, std::nullopt, "en", "YouTube", "s2", "Trailer", "B", false, "not a date", "en",
                  std::nullopt, std::nullopt, std::nullopt)};
    const auto show = Service::mergedTrailerVideos(showVideos, {}, "en", "en");
    ASSERT_EQ(keysOf(show), (std::vector<std::string>{"s1", "s2"}));
    EXPECT_EQ(show[0].publishedAt, secondsDate(1.5));
    EXPECT_EQ(show[1].publishedAt, std::nullopt);

    const std::vector<ShowSeasonVideo> seasonVideos = {
        ShowSeasonVideo(std::nullopt, std::nullopt, "en", "YouTube", "t1", "Trailer", "S", std::nullopt, std::nullopt,
                        "en", std::nullopt, std::nullopt, std::nullopt)};
    const auto season = Service::mergedTrailerVideos(seasonVideos, {localTrailerOf("YouTube", "t1", "en-US")}, "en",
                                                     "en");
    ASSERT_EQ(season.size(), 1U);
    EXPECT_EQ(season[0].iso3166_1, "US");
    EXPECT_TRUE(season[0].playback);
}

TEST(TrailerListTest, SmallHelpers)
{
    using Service::parsePublishedAt;
    EXPECT_EQ(parsePublishedAt("0"), secondsDate(0));
    EXPECT_EQ(parsePublishedAt(" 1.5\n"), secondsDate(1.5));
    EXPECT_EQ(parsePublishedAt("2024-05-01T10:00:00.5Z"), secondsDate(1714557600.5));
    EXPECT_EQ(parsePublishedAt("2024-05-01T12:00:00+02:00"), secondsDate(1714557600));
    EXPECT_EQ(parsePublishedAt("inf"), VantrelNetwork::detail::dateFromSeconds(1e300));
    for (const Opt& none : std::vector<Opt>{"2024-05-01", "nan", " ", std::nullopt}) {
        EXPECT_EQ(parsePublishedAt(none), std::nullopt) << none.value_or("<absent>");
    }

    EXPECT_EQ(Service::playbackIdentity(trailerVideoOf({" abc "})), "abc|provider");
    VideoItem blankKey = trailerVideoOf({" "});
    blankKey.playback = trailerPlaybackOf("hls", "s1");
    EXPECT_EQ(Service::playbackIdentity(blankKey), "<none>|s1");
    EXPECT_EQ(Service::playbackIdentity(trailerVideoOf({std::nullopt})), "<none>|provider");

    EXPECT_EQ(Service::nonEmptyTrimmed(" \tk \n"), "k");
    EXPECT_EQ(Service::nonEmptyTrimmed(" \u00a0"), std::nullopt);

    struct Case {
        std::vector<int> values;
        int target;
        std::optional<int> expected;
    };
    for (const Case& testCase : std::vector<Case>{{{}, 720, std::nullopt},
                                                  {{0, -5}, 720, std::nullopt},
                                                  {{1080, 480, 720}, 720, 720},
                                                  {{720, 1080}, 900, 1080},
                                                  {{1080, 720, 720}, 900, 1080},
                                                  {{720, 360}, 0, 360},
                                                  {{2160, 4320}, 5000, 4320}}) {
        EXPECT_EQ(Service::preferredVideoResolution(testCase.values, testCase.target), testCase.expected)
            << testCase.target;
    }
}

} // namespace TrailerListTests
