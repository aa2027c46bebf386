/*
 * Builds movie and show models in memory and compares the chips, information cards, taglines,
 * overviews and cast lists derived from them with exact expected text. Tests start from a shared
 * fixture, overwrite just the fields a rule depends on, call a presenter or free function and
 * compare ids, order and wording. Small builders fill the long model constructors, and lookup
 * helpers pull a chip or card out of the result by id. Many rules are written as tables of inputs
 * and results, where a row with no text means the item must be left out altogether. No server or
 * clock is set up here, so the results hang on the model, the locale passed in and the settings
 * pinned once for the suite.
 */
#include "client/presentation/detail/DetailPresenterSupport.h"
#include "client/presentation/detail/MovieDetailInfoPresenter.h"
#include "client/presentation/detail/ShowDetailInfoPresenter.h"
#include "client/presentation/detail/ShowDetailText.h"
#include "client/detail/detail_test_support.h"

#include "client/config/DeploymentHosts.h"
#include "client/presentation/shared/DetailUITestFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Text = std::optional<std::string>;
using Style = DetailMetadataItem::Style;

class DetailPresentersTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, not before each one, so a test that changed
    // these process-wide settings would affect the tests after it.
    static void SetUpTestSuite() { DetailTesting::pinLocaleAndTimeZone(); }
};

// Keeps order and duplicates, so one comparison with a literal list checks which items are
// present, which are absent and how they are sorted.
std::vector<std::string> idsOf(const std::vector<DetailMetadataItem>& items)
{
    std::vector<std::string> ids;
    for (const auto& item : items) {
        ids.push_back(item.id);
    }
    return ids;
}

std::vector<std::string> idsOf(const DetailInfoSection& section)
{
    std::vector<std::string> ids;
    for (const auto& item : section.items) {
        ids.push_back(item.id);
    }
    return ids;
}

/// A copy of the chip, so it may be read after the list it came from is gone.
std::optional<DetailMetadataItem> chip(const std::vector<DetailMetadataItem>& items, const std::string& id)
{
    // The first match wins and a missing id gives an empty optional. Several tests call this on a
    // temporary list, which is why it must not hand out a pointer as card() does.
    for (const auto& item : items) {
        if (item.id == id) {
            return item;
        }
    }
    return std::nullopt;
}

// Searches the sections in order and returns a pointer into the caller's vector, or null when no
// card has the id. The pointer is good only while that vector lives unchanged, so tests keep the
// sections in a named local. Where a test uses -> directly, the card has to exist.
const DetailInfoCardItem* card(const std::vector<DetailInfoSection>& sections, const std::string& id)
{
    for (const auto& section : sections) {
        for (const auto& item : section.items) {
            if (item.id == id) {
                return &item;
            }
        }
    }
    return nullptr;
}

// Asks the fixture anew on each call and returns by value, so a test or a table row can strip
// fields from its own movie without touching the next one.
Movie fixtureMovie()
{
    return DetailUITestFixtures::movie(DetailUITestFixtures::movieID());
}

Show fixtureShow()
{
    return DetailUITestFixtures::show(DetailUITestFixtures::showID());
}

// Sets only the two fields that the certification choice is tested on. Both are passed on exactly
// as written, so rows can use blank, padded or lower-case text on purpose.
MovieRelease release(const char* country, const char* certification)
{
    return MovieRelease(std::nullopt, std::string(country), std::string(certification), std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt);
}

MovieLocale movieLocale(const char* locale, Text title, Text tagline)
{
    return MovieLocale(std::nullopt, locale, std::move(title), std::nullopt, std::move(tagline), std::nullopt,
                       std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// The default filename contains no caption marker, so a badge in those rows can come only from the
// label. The row that tests filenames passes its own.
MovieSubtitle subtitle(const char* label, const char* filename = "sub.srt", Text language = std::nullopt)
{
    return MovieSubtitle(std::nullopt, "s", label, filename, std::move(language), std::nullopt);
}

TEST_F(DetailPresentersTest, MovieChipsComeInTheirOrderWithSpokenLabels)
{
    const MovieDetailInfoPresenter presenter(std::string("en"));
    const std::vector<DetailMetadataItem> items = presenter.metadataItems(fixtureMovie());
    EXPECT_EQ(idsOf(items), (std::vector<std::string>{"year", "runtime", "community-rating", "video-quality",
                                                      "dolby-vision", "dolby-atmos", "sdh"}));
    EXPECT_EQ(items[0], (DetailMetadataItem{"year", "2024", Style::plain, "Release year 2024"}));
    EXPECT_EQ(items[1], (DetailMetadataItem{"runtime", "2h", Style::plain, "Runtime 2h"}));
    EXPECT_EQ(items[2], (DetailMetadataItem{"community-rating", "7.6", Style::rating,
                                            "Community rating 7.6 out of 10 from 1,245 ratings"}));
    EXPECT_EQ(items[3], (DetailMetadataItem{"video-quality", "4K", Style::badge, "Video quality 4K"}));
    EXPECT_EQ(items[4], (DetailMetadataItem{"dolby-vision", "Dolby Vision", Style::badge, "Video feature Dolby Vision"}));
    EXPECT_EQ(items[6].accessibilityLabel, "Subtitles for deaf and hard-of-hearing viewers");

    // Takes away each source a chip could come from, so the list must be empty. The segment length
    // stays set on purpose: if it were ever read as a running time, a runtime chip would appear
    // here.
    Movie bare = fixtureMovie();
    bare.tmdb.reset();
    bare.year.reset();
    bare.segmentDuration = 90.7; // the stream's segment length: never a running time
    bare.videoVariants.clear();
    bare.audioTracks.clear();
    bare.subtitles.clear();
    EXPECT_TRUE(presenter.metadataItems(bare).empty());
}

TEST_F(DetailPresentersTest, RuntimesRatingsAndCounts)
{
    // Hours and minutes are split at 60 and a zero part is dropped: 125 is 2 × 60 + 5, giving "2h
    // 5m", while 60 gives just "1h" and 45 just "45m". A negative value is held at "0m" instead of
    // printing a minus sign.
    const struct {
        std::int64_t minutes;
        const char* text;
    } runtimes[] = {{45, "45m"}, {59, "59m"}, {60, "1h"}, {61, "1h 1m"}, {125, "2h 5m"}, {-3, "0m"}};
    for (const auto& c : runtimes) {
        EXPECT_EQ(DetailPresenting::runtimeText(c.minutes), c.text) << c.minutes;
    }
    Movie movie = fixtureMovie();
    // A stored runtime of zero means no chip at all. Leaving it out is the chip list's job, as the
    // formatter itself still returns text for useless values such as -3.
    movie.tmdb->core.runtime = 0;
    EXPECT_EQ(chip(MovieDetailInfoPresenter(std::nullopt).metadataItems(movie), "runtime"), std::nullopt);

    // A rating counts only above 0 and up to 10, and NaN is refused as well. The ties round to the
    // even digit as written in decimal: 7.25 gives 7.2 and 7.35 gives 7.4. Rounding half up would
    // turn the first into 7.3, and rounding the stored binary value of 7.35, which lies slightly
    // below it, would turn the second into 7.3. Zero votes read like no vote count, and one vote
    // has its own wording. The locale changes separators, not words.
    const struct {
        double rating;
        std::optional<std::int64_t> votes;
        const char* locale;
        Text text;
        Text label;
    } ratings[] = {
        {0, 5, "en", std::nullopt, std::nullopt},
        {10.01, 5, "en", std::nullopt, std::nullopt},
        {std::nan(""), 5, "en", std::nullopt, std::nullopt},
        {-1, 5, "en", std::nullopt, std::nullopt},
        {10, std::nullopt, "en", "10.0", "Community rating 10.0 out of 10"},
        {7.25, 0, "en", "7.2", "Community rating 7.2 out of 10"},
        {7.35, 1, "en", "7.4", "Community rating 7.4 out of 10 from one rating"},
        {6.5, 2, "en", "6.5", "Community rating 6.5 out of 10 from 2 ratings"},
        {6.5, 12345, "en", "6.5", "Community rating 6.5 out of 10 from 12,345 ratings"},
        {6.5, 12345, "es", "6,5", "Community rating 6,5 out of 10 from 12.345 ratings"},
        {6.5, 12345, "de-DE", "6,5", "Community rating 6,5 out of 10 from 12.345 ratings"},
    };
    for (const auto& c : ratings) {
        SCOPED_TRACE(std::to_string(c.rating) + " " + c.locale);
        const auto item = DetailPresenting::ratingItem(c.rating, c.votes, c.locale);
        // Stops the test on a mismatch, so the dereferences below are reached only when both the
        // item and the expected text exist. Rows with a text therefore need a label too.
        ASSERT_EQ(item.has_value(), c.text.has_value());
        if (item) {
            EXPECT_EQ(item->text, *c.text);
            EXPECT_EQ(item->accessibilityLabel, *c.label);
        }
    }
}

TEST_F(DetailPresentersTest, CertificationPrefersThePagesCountry)
{
    // Both "_" and "-" separate the parts, a script part such as "Hant" is passed over, and the
    // country comes back in upper case. A language alone names no country, so "en" gives nothing
    // rather than a guess.
    EXPECT_EQ(MovieDetailInfoPresenter::preferredCountryCode(std::string("pt_BR")), "BR");
    EXPECT_EQ(MovieDetailInfoPresenter::preferredCountryCode(std::string("zh-Hant-TW")), "TW");
    EXPECT_EQ(MovieDetailInfoPresenter::preferredCountryCode(std::string("de-de")), "DE");
    EXPECT_EQ(MovieDetailInfoPresenter::preferredCountryCode(std::string("en")), std::nullopt);
    EXPECT_EQ(MovieDetailInfoPresenter::preferredCountryCode(std::nullopt), std::nullopt);

    // The page's country wins wherever it stands in the list, then the United States, then the
    // first release with a usable text. With "en", US is chosen although GB and BR come first.
    // Country codes match in any case ("us" gives "R"), and certifications are trimmed. A blank
    // one counts as missing, so US " " gives way to FR "12", and if nothing is left there is no
    // certification.
    const struct {
        Text locale;
        std::vector<MovieRelease> releases;
        Text certification;
    } cases[] = {
        {"pt_BR", {release("US", "PG-13"), release("BR", " 14 ")}, "14"},
        {"en", {release("GB", "15"), release("BR", "14"), release("US", "PG-13")}, "PG-13"},
        {std::nullopt, {release("CA", "14A"), release("us", "R")}, "R"},
        {"en", {release("US", " "), release("FR", "12")}, "12"},
        {"en", {release("US", "")}, std::nullopt},
    };
    for (const auto& c : cases) {
        Movie movie = fixtureMovie();
        movie.tmdb->releases = c.releases;
        EXPECT_EQ(MovieDetailInfoPresenter(c.locale).certification(movie), c.certification)
            << c.locale.value_or("<none>");
    }
    Movie withRelease = fixtureMovie();
    withRelease.tmdb->releases = {release("US", "PG-13")};
    const auto items = MovieDetailInfoPresenter(std::string("en")).metadataItems(withRelease);
    // Index 3 puts the certification right after the community rating and ahead of the video
    // quality badge, which held that place in the movie without releases.
    EXPECT_EQ(idsOf(items)[3], "certification");
    EXPECT_EQ(chip(items, "certification")->accessibilityLabel, "Content rating PG-13");
}

TEST_F(DetailPresentersTest, QualityFeatureAndSubtitleBadges)
{
    const MovieDetailInfoPresenter presenter(std::string("en"));
    // Each row shows one badge displacing another or a near miss. The best quality wins, so 4K
    // hides 1080p, and it may be found in either text of a variant. With both flags set only Dolby
    // Vision is shown, not HDR as well, and SDH likewise replaces closed captions. Markers must be
    // whole words: "Accent" contains "cc" and "sdhx" starts with "sdh", yet neither earns a badge,
    // while the dots in "movie.sdh.srt" do separate words.
    const struct {
        std::vector<MovieVideoVariant> variants;
        std::vector<MovieSubtitle> subtitles;
        std::vector<std::string> ids;
    } cases[] = {
        {{MovieVideoVariant(std::nullopt, "4K HDR10", "", false, true, std::nullopt),
          MovieVideoVariant(std::nullopt, "1080p", "", std::nullopt, std::nullopt, std::nullopt)},
         {subtitle("English CC"), subtitle("English SDH")},
         {"video-quality", "hdr", "sdh"}},
        {{MovieVideoVariant(std::nullopt, "Main", "720p", std::nullopt, std::nullopt, std::nullopt)},
         {subtitle("Closed Captions")},
         {"video-quality", "closed-captions"}},
        {{MovieVideoVariant(std::nullopt, "Main", "SD", true, true, std::nullopt)}, {subtitle("Accent")}, {"dolby-vision"}},
        {{}, {subtitle("English", "movie.sdh.srt")}, {"sdh"}},
        {{}, {subtitle("sdhx")}, {}},
    };
    for (const auto& c : cases) {
        Movie movie = fixtureMovie();
        // Removes the year, runtime, rating and audio sources, so the ids that remain come from
        // the variants and subtitles of the row alone.
        movie.tmdb.reset();
        movie.year.reset();
        movie.audioTracks.clear();
        movie.videoVariants = c.variants;
        movie.subtitles = c.subtitles;
        const auto items = presenter.metadataItems(movie);
        EXPECT_EQ(idsOf(items), c.ids);
        if (const std::optional<DetailMetadataItem> quality = chip(items, "video-quality")) {
            // Only the first row has two variants, and it expects 4K. The other row with a quality
            // chip is the 720p one, which reads "HD". Rows without the chip skip this, as their id
            // list has already proved it absent.
            EXPECT_EQ(quality->text, c.variants.size() == 2 ? "4K" : "HD");
        }
    }
}

TEST_F(DetailPresentersTest, MovieDatabaseMovieChips)
{
    // This overload reads a detail record from the movie database, with no files behind it, so no
    // quality or subtitle badges can follow. Dates and certifications are trimmed first, and 95
    // minutes is 60 + 35, so "1h 35m".
    TMDBMovieDetail detail = DetailUITestFixtures::tmdbMovieDetail(9001);
    detail.releaseDate = " 2024-05-01 ";
    detail.runtime = 95;
    detail.voteAverage = 6.9;
    detail.voteCount = 1;
    detail.certification = " PG ";
    const MovieDetailInfoPresenter presenter(std::string("en"));
    const auto items = presenter.metadataItems(detail);
    EXPECT_EQ(idsOf(items), (std::vector<std::string>{"year", "runtime", "community-rating", "certification"}));
    EXPECT_EQ(items[0].text, "2024");
    EXPECT_EQ(items[1].text, "1h 35m");
    EXPECT_EQ(items[3].text, "PG");
    // "TBA" and "12" are too short for a year, and "20xx" has four characters but not four digits.
    // The other sources are emptied too, so an empty list proves that no year chip was made. The
    // vote count is still 1, which shows that votes without an average give no rating chip.
    for (const char* date : {"TBA", "12", "20xx-01-01"}) {
        detail.releaseDate = date;
        detail.runtime = 0;
        detail.certification = " ";
        detail.voteAverage.reset();
        EXPECT_TRUE(presenter.metadataItems(detail).empty()) << date;
    }
}

TEST_F(DetailPresentersTest, TaglinePrefersTheExactLocaleThenTheFirstGiven)
{
    Movie movie = fixtureMovie();
    // For "en-US" the exact entry wins although it is listed second. For "de" no entry matches
    // exactly, and the German one, which also comes first, is used.
    movie.tmdb->locales = {movieLocale("de-DE", std::nullopt, "Hallo"), movieLocale("en-US", std::nullopt, "Hello")};
    EXPECT_EQ(MovieDetailInfoPresenter(std::string("de")).taglineText(movie), "Hallo");
    EXPECT_EQ(MovieDetailInfoPresenter(std::string("en-US")).taglineText(movie), "Hello");
    // A blank tagline counts as missing even in the exact locale, so the search goes on to the
    // German entry, whose text is trimmed.
    movie.tmdb->locales = {movieLocale("en-US", std::nullopt, " "), movieLocale("de-DE", std::nullopt, " Hallo ")};
    EXPECT_EQ(MovieDetailInfoPresenter(std::string("en-US")).taglineText(movie), "Hallo");
    movie.tmdb.reset();
    EXPECT_EQ(MovieDetailInfoPresenter(std::string("en-US")).taglineText(movie), std::nullopt);
}

TEST_F(DetailPresentersTest, QuickFactsExpandByTheirLengthInCharacters)
{
    // The limit depends on the id, and a value expands only when it is longer: 14 characters for
    // subtitle languages, 20 for titles, networks and countries, 32 for budgets and dates. Length
    // is counted in visible characters. Nineteen letters and a flag make 20 and still fit,
    // although the flag alone is two code points and eight UTF-8 bytes. In the last row "e" and
    // its combining accent count as one, making 32.
    const struct {
        const char* id;
        std::string value;
        bool expandable;
    } cases[] = {
        {"audio-languages", "English", false},
        {"audio-languages", "English, French", true},
        {"subtitle-languages", std::string(14, 'x'), false},
        {"subtitle-languages", std::string(15, 'x'), true},
        {"original-title", std::string(20, 'x'), false},
        {"original-title", std::string(21, 'x'), true},
        {"networks", std::string(19, 'x') + "\U0001F1EB\U0001F1F7", false}, // a flag is one character
        {"production-countries", std::string(20, 'x') + "\U0001F1EB\U0001F1F7", true},
        {"budget", std::string(32, 'x'), false},
        {"budget", std::string(33, 'x'), true},
        {"first-air-date", std::string(31, 'x') + "e\u0301", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetailPresenting::isExpandableQuickFact(c.id, c.value), c.expandable) << c.id << " " << c.value;
    }
}

TEST_F(DetailPresentersTest, MovieInformationSections)
{
    Movie movie = fixtureMovie();
    // Only the budget is expected among the cards below: a revenue of zero means unknown and gets
    // no card.
    movie.tmdb->core.budget = 100'000'000;
    movie.tmdb->core.revenue = 0;
    movie.tmdb->core.productionCountriesJSON =
        AnyCodable(AnyCodable::Array{AnyCodable(AnyCodable::Object{{"name", AnyCodable("United States of America")}}),
                                     AnyCodable(AnyCodable::Object{{"name", AnyCodable("France")}})});
    // Adds a second language, given by three-letter codes, so that the audio card has to translate
    // and join two names.
    movie.audioTracks.push_back(MovieAudioTrack(std::nullopt, "fra", "", std::string("fre"), std::nullopt, std::nullopt));
    const auto sections = MovieDetailInfoPresenter(std::string("es")).infoSections(movie);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(idsOf(sections[0]), (std::vector<std::string>{"original-title", "original-language", "audio-languages",
                                                            "subtitle-languages", "budget", "production-countries"}));
    EXPECT_EQ(idsOf(sections[1]), (std::vector<std::string>{"homepage", "imdb", "tmdb"}));
    EXPECT_EQ(card(sections, "original-language")->value, "Inglés");
    const DetailInfoCardItem* audio = card(sections, "audio-languages");
    EXPECT_EQ(audio->value, "Inglés, Francés");
    // "Inglés, Francés" has 15 characters, too many for an audio-language fact, so the card can
    // expand.
    EXPECT_TRUE(audio->isExpandable);
    EXPECT_EQ(audio->lineLimit, 2);
    EXPECT_EQ(audio->expandedValue, audio->value);
    // Money keeps the dollar sign and comma grouping even on a Spanish page, unlike ratings, whose
    // separators follow the locale.
    EXPECT_EQ(card(sections, "budget")->value, "$100,000,000");
    EXPECT_EQ(card(sections, "production-countries")->value, "United States of America, France");
    const DetailInfoCardItem* imdb = card(sections, "imdb");
    // The host comes from the deployment settings, as it may differ between setups. Only the path
    // is written out, so the test checks how the id is placed in the link.
    EXPECT_EQ(imdb->url->absoluteString(),
              "https://" + DeploymentHosts::resolve(DeploymentHosts::Setting::titleDatabaseSite).host +
                  "/title/tt1001001");
    EXPECT_EQ(imdb->symbolName, "film");
    EXPECT_EQ(card(sections, "tmdb")->url->absoluteString(),
              "https://" + DeploymentHosts::resolve(DeploymentHosts::Setting::movieDatabaseSite).host + "/movie/1001");
    EXPECT_EQ(card(sections, "homepage")->lineLimit, 2);

    // A server homepage with another scheme is shown, never opened.
    movie.tmdb->core.homepage = "javascript:alert(1)";
    const auto unsafe = MovieDetailInfoPresenter(std::string("en")).infoSections(movie);
    EXPECT_EQ(card(unsafe, "homepage")->value, "javascript:alert(1)");
    EXPECT_EQ(card(unsafe, "homepage")->url, std::nullopt);

    // With nothing to link to, the links section disappears rather than staying empty. The
    // original title card stays even when the title is empty, so a movie still has one section
    // with one card. The size assertions guard the indexing after them.
    Movie bare = fixtureMovie();
    bare.title = "";
    bare.tmdb.reset();
    bare.tmdbID.reset();
    bare.audioTracks.clear();
    bare.subtitles.clear();
    const auto minimal = MovieDetailInfoPresenter(std::nullopt).infoSections(bare);
    ASSERT_EQ(minimal.size(), 1u);
    ASSERT_EQ(minimal[0].items.size(), 1u);
    EXPECT_EQ(minimal[0].items[0].id, "original-title");
    EXPECT_EQ(minimal[0].items[0].value, "");
    EXPECT_EQ(minimal[0].items[0].lineLimit, 1);
}

TEST_F(DetailPresentersTest, ShowChips)
{
    const ShowDetailInfoPresenter presenter(std::string("en"));
    Show show = fixtureShow();
    // Leaves a single episode, so the quality, feature and subtitle chips can be traced to the
    // values set on it here. The fixture must hold at least one episode for this range to be
    // valid.
    show.episodes.erase(show.episodes.begin() + 1, show.episodes.end());
    show.episodes[0].videoVariants = {MovieVideoVariant(std::nullopt, "Main", "2160p", true, true, std::nullopt)};
    show.episodes[0].audioTracks.clear();
    show.episodes[0].subtitles = {subtitle("English CC"), subtitle("English SDH")};
    const auto items = presenter.metadataItems(show);
    EXPECT_EQ(idsOf(items), (std::vector<std::string>{"year", "seasons", "status", "community-rating", "video-quality",
                                                      "dolby-vision", "sdh"}));
    EXPECT_EQ(chip(items, "seasons")->text, "1 season");
    EXPECT_EQ(chip(items, "status")->accessibilityLabel, "Show status Continuing");

    // The first air date decides whenever it is present, even if it is unusable: "201" gives no
    // year although the last date is sound. The last date is used only when the first is missing.
    const struct {
        Text first;
        Text last;
        Text year;
    } years[] = {{"2019-04-14", "2021-01-02", "2019"},
                 {std::nullopt, "2021-01-02", "2021"},
                 {"201", "2021-01-02", std::nullopt},
                 {" 2019-04-14", std::nullopt, "2019"},
                 {"abcd-01-01", std::nullopt, std::nullopt}};
    for (const auto& c : years) {
        Show dated = fixtureShow();
        dated.tmdb->core->firstAirDate = c.first;
        dated.tmdb->core->lastAirDate = c.last;
        const std::optional<DetailMetadataItem> year = chip(presenter.metadataItems(dated), "year");
        EXPECT_EQ(year ? Text(year->text) : std::nullopt, c.year) << c.first.value_or("<none>");
    }

    // The stored count beats the list, so 1 with three listed seasons reads "1 season", and a
    // stored 0 hides the chip. Only a missing count falls back to the number of listed seasons,
    // and an empty list gives no chip.
    const struct {
        std::optional<std::int64_t> count;
        std::size_t seasons;
        Text text;
    } seasons[] = {{1, 3, "1 season"}, {std::nullopt, 3, "3 seasons"}, {0, 3, std::nullopt}, {std::nullopt, 0, std::nullopt}};
    for (const auto& c : seasons) {
        Show counted = fixtureShow();
        counted.tmdb->core->numberOfSeasons = c.count;
        // Extra seasons are copies of the first one. front() is evaluated even for the row that
        // shrinks to zero, so the fixture needs at least one season.
        counted.seasons.resize(c.seasons, counted.seasons.front());
        const std::optional<DetailMetadataItem> item = chip(presenter.metadataItems(counted), "seasons");
        EXPECT_EQ(item ? Text(item->text) : std::nullopt, c.text);
    }

    // The status text outranks the production flag: "Ended" stays "Ended" while the flag is true.
    // Known texts are mapped to the page's own words, and unknown ones such as "Pilot" pass
    // through trimmed. The flag speaks only when the text is blank or missing, with false giving
    // "Ended" and true "Continuing". With neither there is no status.
    const struct {
        Text status;
        std::optional<bool> inProduction;
        Text text;
    } statuses[] = {{"Returning Series", false, "Continuing"}, {"In Production", std::nullopt, "Continuing"},
                    {"Ended", true, "Ended"},                  {"Cancelled", std::nullopt, "Canceled"},
                    {"Upcoming", std::nullopt, "Planned"},     {"Pilot", std::nullopt, "Pilot"},
                    {" Rumored ", std::nullopt, "Rumored"},    {" ", false, "Ended"},
                    {std::nullopt, true, "Continuing"},        {" ", std::nullopt, std::nullopt}};
    for (const auto& c : statuses) {
        Show withStatus = fixtureShow();
        withStatus.tmdb->core->status = c.status;
        withStatus.tmdb->core->inProduction = c.inProduction;
        EXPECT_EQ(presenter.statusText(withStatus), c.text) << c.status.value_or("<none>");
    }

    // For a movie database record the status is trimmed but not mapped, so "Returning Series"
    // stays as it is, where a library show would read "Continuing".
    TMDBShowDetail detail = DetailUITestFixtures::tmdbShowDetail(9002);
    detail.firstAirDate = " 2019-04-14 ";
    detail.numberOfSeasons = 2;
    detail.status = " Returning Series ";
    detail.certification = "TV-MA";
    const auto remote = presenter.metadataItems(detail);
    EXPECT_EQ(idsOf(remote), (std::vector<std::string>{"year", "seasons", "status", "community-rating", "certification"}));
    EXPECT_EQ(chip(remote, "status")->text, "Returning Series");
    detail.firstAirDate = "abcd";
    EXPECT_EQ(chip(presenter.metadataItems(detail), "year"), std::nullopt);
}

TEST_F(DetailPresentersTest, AirDatesInTheirSixForms)
{
    // The output is only as precise as the input: a year stays a year, and a month gets no
    // invented day. Both timestamps are at 23:30 UTC and must still show May 1; in a zone one hour
    // ahead the same instant is already 00:30 on May 2. Text that is no date is returned trimmed,
    // and blank text gives nothing.
    const struct {
        const char* text;
        const char* english;
        const char* spanish;
    } cases[] = {
        {" 2024 ", "2024", "2024"},
        {"2024-05", "May 2024", "mayo de 2024"},
        {"2024-05-01", "May 1, 2024", "1 de mayo de 2024"},
        {"2024-05-01T23:30:00Z", "May 1, 2024", "1 de mayo de 2024"},
        {"2024-05-01T23:30:00.250+00:00", "May 1, 2024", "1 de mayo de 2024"},
        {" Sometime soon ", "Sometime soon", "Sometime soon"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShowDetailInfoPresenter(std::string("en")).formattedAirDate(std::string(c.text)), c.english);
        EXPECT_EQ(ShowDetailInfoPresenter(std::string("es")).formattedAirDate(std::string(c.text)), c.spanish);
    }
    EXPECT_EQ(ShowDetailInfoPresenter(std::string("en")).formattedAirDate(std::string(" ")), std::nullopt);
}

TEST_F(DetailPresentersTest, ShowInformationSections)
{
    Show show = fixtureShow();
    // The next air date sits one level down, under "episode" and then "air_date", and networks are
    // an array of objects with a "name". The presenter has to follow these shapes to fill the two
    // cards.
    show.tmdb->core->nextEpisodeJSON =
        AnyCodable(AnyCodable::Object{{"episode", AnyCodable(AnyCodable::Object{{"air_date", AnyCodable("2025-01-15")}})}});
    show.tmdb->core->networksJSON = AnyCodable(AnyCodable::Array{AnyCodable(AnyCodable::Object{{"name", AnyCodable("HBO")}})});
    show.tmdb->core->originalLanguage = "xq";
    const auto sections = ShowDetailInfoPresenter(std::string("en")).infoSections(show);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(card(sections, "next-air-date")->value, "January 15, 2025");
    EXPECT_EQ(card(sections, "first-air-date")->value, "April 5, 2024");
    EXPECT_EQ(card(sections, "origin-countries")->value, "United States");
    EXPECT_EQ(card(sections, "networks")->value, "HBO");
    EXPECT_EQ(card(sections, "original-language")->value, "xq"); // no name: the stored code
    // Show cards use the ids "tmdb-id" and "imdb-id", where movie cards use "tmdb" and "imdb", and
    // they put the homepage last instead of first.
    EXPECT_EQ(idsOf(sections[1]), (std::vector<std::string>{"tmdb-id", "imdb-id", "homepage"}));
    EXPECT_EQ(card(sections, "tmdb-id")->url->absoluteString(),
              "https://" + DeploymentHosts::resolve(DeploymentHosts::Setting::movieDatabaseSite).host + "/tv/2002");

    // Without details, episodes and timestamps no facts are left, so that section is dropped,
    // whereas a movie keeps its title card. The link survives because the show carries its own
    // movie database id.
    Show bare = fixtureShow();
    bare.tmdb.reset();
    bare.episodes.clear();
    bare.createdAt.reset();
    bare.updatedAt.reset();
    const auto minimal = ShowDetailInfoPresenter(std::string("en")).infoSections(bare);
    ASSERT_EQ(minimal.size(), 1u);
    EXPECT_EQ(minimal[0].id, "links");
    EXPECT_EQ(idsOf(minimal[0]), std::vector<std::string>{"tmdb-id"});
}

ShowLocale showLocale(const char* locale, Text tagline, Text overview = std::nullopt)
{
    return ShowLocale(std::nullopt, std::nullopt, locale, std::nullopt, std::move(overview), std::move(tagline),
                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// The credit id is the name followed by the order, with "-" for no person and -1 for no order, so
// expected lists can be read back. "None-1" is the person "None" without an order, "Crew11" is
// "Crew1" with order 1, and "-1" is a credit without a person and with order 1.
ShowPublicCredit castCredit(bool isCast, std::optional<std::int64_t> order, Text name)
{
    std::optional<Person> person;
    if (name) {
        person = Person(std::nullopt, 1, *name, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    return ShowPublicCredit(ShowCredit(std::nullopt, std::nullopt, std::nullopt, isCast, std::nullopt, std::nullopt,
                                       order, std::nullopt, std::nullopt, std::nullopt,
                                       name.value_or("-") + std::to_string(order.value_or(-1)), std::nullopt),
                            std::move(person));
}

std::vector<std::string> creditIDs(const std::vector<ShowPublicCredit>& credits)
{
    std::vector<std::string> ids;
    for (const auto& credit : credits) {
        ids.push_back(credit.credit.creditID);
    }
    return ids;
}

TEST_F(DetailPresentersTest, ShowTaglineOverviewAndCast)
{
    Show show = fixtureShow();
    show.tmdb->locales = {showLocale("en-US", " "), showLocale("en", "Winter is coming")};
    EXPECT_EQ(showDetailTagline(show, std::string("en-US")), "Winter is coming");
    // "es-MX" has no exact entry, so the language alone matches "es_ES", underscore and all.
    // Without a locale the first entry is taken.
    show.tmdb->locales = {showLocale("es_ES", "Se acerca el invierno"), showLocale("en", "Winter")};
    EXPECT_EQ(showDetailTagline(show, std::string("es-MX")), "Se acerca el invierno");
    EXPECT_EQ(showDetailTagline(show, std::nullopt), "Se acerca el invierno");

    // Blank overviews, including one with just a line break, are passed over in the locale and in
    // the first season, so the second season's text is used, trimmed. Once the seasons are gone
    // too, there is none.
    show.tmdb->locales = {showLocale("en", std::nullopt, " ")};
    show.seasons[0].overview = " \n ";
    show.seasons.push_back(show.seasons[0]);
    show.seasons[1].overview = " The second season. ";
    EXPECT_EQ(showDetailOverview(show, std::string("en")), "The second season.");
    show.seasons.clear();
    EXPECT_EQ(showDetailOverview(show, std::string("en")), std::nullopt);

    // Cast come before crew whatever their order numbers, so "Crew1" with order 1 still follows
    // "Two" with order 2. Within each group the lower order goes first, a missing order goes last,
    // and equal orders are sorted by name, which puts "A" before "b".
    show.tmdb->credits = {castCredit(true, 2, "Two"), castCredit(true, std::nullopt, "None"), castCredit(true, 0, "Zero"),
                          castCredit(true, 1, "b"),   castCredit(true, 1, "A"),              castCredit(false, 5, "Crew5"),
                          castCredit(false, 1, "Crew1")};
    EXPECT_EQ(creditIDs(showCastMembers(show, std::numeric_limits<std::int64_t>::max())),
              (std::vector<std::string>{"Zero0", "A1", "b1", "Two2", "None-1", "Crew11", "Crew55"}));
    // The limit cuts the list after sorting, not before: the first three entries given were "Two",
    // "None" and "Zero", yet the result is "Zero", "A" and "b". Crew fill only the places that the
    // cast leave, as the limit of 6 shows.
    EXPECT_EQ(creditIDs(showCastMembers(show, 3)), (std::vector<std::string>{"Zero0", "A1", "b1"}));
    EXPECT_EQ(creditIDs(showCastMembers(show, 6)), (std::vector<std::string>{"Zero0", "A1", "b1", "Two2", "None-1", "Crew11"}));
    EXPECT_TRUE(showCastMembers(show, 0).empty());

    // A decomposed and a composed "é" are the same name: list order decides; no person sorts first.
    show.tmdb->credits = {castCredit(true, 1, "Re\u0301mi"), castCredit(true, 1, "R\u00e9mi"), castCredit(true, 1, std::nullopt)};
    EXPECT_EQ(creditIDs(showCastMembers(show, 9)), (std::vector<std::string>{"-1", "Re\u0301mi1", "R\u00e9mi1"}));
    // Swapping the two spellings must swap the result, which holds only if they compare equal and
    // the sort is stable. A comparison by bytes would put the decomposed one first both times and
    // pass only the check before the swap.
    std::swap(show.tmdb->credits[0], show.tmdb->credits[1]);
    EXPECT_EQ(creditIDs(showCastMembers(show, 9)), (std::vector<std::string>{"-1", "R\u00e9mi1", "Re\u0301mi1"}));
    show.tmdb.reset();
    EXPECT_TRUE(showCastMembers(show, 9).empty());
    EXPECT_EQ(showDetailTagline(show, std::string("en")), std::nullopt);
}

} // namespace
} // namespace Vantrel
