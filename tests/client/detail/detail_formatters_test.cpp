/*
 * Checks the functions and records that turn loosely shaped server data into the text and links of
 * a detail page. Most tests are tables or short lists of input and expected output, in which an
 * empty optional means that nothing should be shown. The fixture pins the locale and time zone
 * once before the first test, since country names, language names and ages are compared as exact
 * values. Blank input, duplicates and unknown codes recur throughout, because the helpers are
 * expected to drop or pass them on in a fixed way.
 */
#include "client/presentation/detail/DetailInfoValues.h"
#include "client/presentation/detail/DetailLinks.h"
#include "client/presentation/detail/DetailPresentationFormatter.h"
#include "client/presentation/detail/PlaybackLanguageFormatter.h"
#include "client/detail/detail_test_support.h"

#include "client/config/DeploymentHosts.h"
#include "client/domain/entities/movie/MovieLocale.h"
#include "client/domain/entities/movie/PersonDetail.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

namespace F = DetailPresentationFormatter;
namespace L = PlaybackLanguageFormatter;
using Object = AnyCodable::Object;
using Array = AnyCodable::Array;
using Text = std::optional<std::string>;

class DetailFormattersTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite, so each test sees the same locale and time
    // zone whatever the machine is set to.
    static void SetUpTestSuite() { DetailTesting::pinLocaleAndTimeZone(); }
};

// Builds the expected prefix from the same deployment setting the links are meant to use, so the
// link test holds for whichever host is configured.
std::string site(DeploymentHosts::Setting setting)
{
    return "https://" + DeploymentHosts::resolve(setting).host;
}

TEST_F(DetailFormattersTest, HomepageLinksOpenOnlyWebAddresses)
{
    const struct {
        Text homepage;
        std::optional<std::string> value;
        std::optional<std::string> url;
    } cases[] = {
        {"example.com", "example.com", "https://example.com"},
        {"  https://example.com/about \n", "example.com/about", "https://example.com/about"},
        {"https://example.com/", "example.com/", "https://example.com/"},
        {"HTTP://Example.com", "Example.com", "HTTP://Example.com"},
        {" \n ", std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
        {"not a host", std::nullopt, std::nullopt},
        // Server text with another scheme stays a plain value: the page must not open it.
        {"file:///etc/passwd", "file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", "javascript:alert(1)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.homepage.value_or("<none>"));
        const std::optional<F::HomepageLink> link = F::homepageLink(c.homepage);
        // A fatal check, because the lines below dereference the expected value. It ends the test
        // at a mismatch, before an empty optional could be read.
        ASSERT_EQ(link.has_value(), c.value.has_value());
        if (!link) {
            continue;
        }
        EXPECT_EQ(link->value, *c.value);
        // The address is turned into optional text first, so that a link without one compares
        // equal to an empty expectation.
        EXPECT_EQ(link->url ? std::optional<std::string>(link->url->absoluteString()) : std::nullopt, c.url);
    }
}

TEST_F(DetailFormattersTest, CountryAndOtherNamesComeOutOfLooseJSON)
{
    // One country in each accepted shape: an object with a code, an object with a name, and a bare
    // code. The last `us` repeats the first and must not appear twice.
    const AnyCodable countries(Array{AnyCodable(Object{{"iso_3166_1", AnyCodable("us")}}),
                                     AnyCodable(Object{{"name", AnyCodable(" France ")}}), AnyCodable("GB"),
                                     AnyCodable("us")});
    EXPECT_EQ(F::countryNames(countries, "en"), (std::vector<std::string>{"United States", "France", "United Kingdom"}));
    // France stays as it is in Spanish because it came as a name. Names are trimmed and passed on;
    // codes are what get translated.
    EXPECT_EQ(F::countryNames(countries, "es"), (std::vector<std::string>{"Estados Unidos", "France", "Reino Unido"}));
    // A code the locale has no name for: upper-cased from an object, as written from a string.
    const AnyCodable unnamed(Array{AnyCodable(Object{{"iso3166_1", AnyCodable("qq")}}), AnyCodable(" qq "),
                                   AnyCodable("Atlantis"), AnyCodable(""), AnyCodable(std::int64_t(4))});
    // `QQ` and `qq` both survive, so duplicates are compared with case. The empty string and the
    // number yield nothing.
    EXPECT_EQ(F::countryNames(unnamed, "en"), (std::vector<std::string>{"QQ", "qq", "Atlantis"}));

    // A name may sit under `name`, under `title` or one object deeper. The nested HBO repeats the
    // first entry and is dropped, as is the blank string.
    const AnyCodable networks(Array{AnyCodable(Object{{"name", AnyCodable("HBO")}, {"id", AnyCodable(49)}}),
                                    AnyCodable(Object{{"title", AnyCodable("Max")}}),
                                    AnyCodable(Object{{"nested", AnyCodable(Object{{"name", AnyCodable("HBO")}})}}),
                                    AnyCodable("  "), AnyCodable("BBC")});
    EXPECT_EQ(F::names(networks), (std::vector<std::string>{"HBO", "Max", "BBC"}));
}

TEST_F(DetailFormattersTest, FirstStringSearchesObjectsAndListsButNotABareString)
{
    // A bare string has no key to match, so it is not taken as the answer.
    EXPECT_EQ(F::firstString({"a"}, AnyCodable("x")), std::nullopt);
    // The outer `a` matches but is blank, so the search goes on into the nested object and finds
    // `x` there.
    const AnyCodable nested(Object{{"a", AnyCodable(" ")}, {"b", AnyCodable(Object{{"a", AnyCodable("x")}})}});
    EXPECT_EQ(F::firstString({"a"}, nested), "x");
    const AnyCodable listed(Array{AnyCodable(Object{{"other", AnyCodable("y")}}),
                                  AnyCodable(Object{{"airDate", AnyCodable(" 2024-05-01 ")}})});
    // Either spelling of the key will do. The first list element has neither, so the value comes
    // from the second, trimmed.
    EXPECT_EQ(F::firstString({"air_date", "airDate"}, listed), "2024-05-01");
}

TEST_F(DetailFormattersTest, TrackDescriptionsGiveResolutionsBitratesAndFlags)
{
    using Descriptions = std::vector<Text>;
    // The highest resolution wins wherever it stands in the list, 2160 is written as 4K, and an
    // entry without text is skipped.
    EXPECT_EQ(F::maxResolutionDescription(Descriptions{"1080p WEB", "2160p HDR", std::nullopt}), "4K");
    EXPECT_EQ(F::maxResolutionDescription(Descriptions{"720", "1080"}), "1080P");
    // `UHD` counts as 4K without any number beside it, and so ranks above 1440p.
    EXPECT_EQ(F::maxResolutionDescription(Descriptions{"1440p", "UHD Blu-ray"}), "4K");
    EXPECT_EQ(F::maxResolutionDescription(Descriptions{"1440p HEVC"}), "1440P");
    EXPECT_EQ(F::maxResolutionDescription(Descriptions{"SD", " "}), std::nullopt);

    // A rate needs its unit straight after the number, with or without a space, in any case: in
    // `AAC 5.1 384kbps` the channel count is passed over. A single digit is not accepted as a
    // rate.
    const struct {
        const char* text;
        Text rate;
    } rates[] = {{"AAC 5.1 384kbps", "384 kbps"}, {"640 kb/s", "640 kbps"}, {"x 192 KBIT/S", "192 kbps"},
                 {"5 kbps", std::nullopt},         {"", std::nullopt},
                 // Digits inside a longer number are not a rate of their own.
                 {"123456 kbps", std::nullopt}};
    for (const auto& c : rates) {
        EXPECT_EQ(F::kbpsDescription(c.text), c.rate) << c.text;
    }
    // The default marker may be in the track's title or in its identifier, in any case; one of the
    // two is enough.
    EXPECT_TRUE(F::hasDefaultTrackFlag(std::string("English (Default)"), "a1"));
    EXPECT_TRUE(F::hasDefaultTrackFlag(std::nullopt, "audio-DEFAULT"));
    EXPECT_FALSE(F::hasDefaultTrackFlag(std::string("English"), "a1"));
    // Keeps the first occurrence and the original order. Case matters, so `B` is not a repeat of
    // `b`.
    EXPECT_EQ(F::orderedUnique({"b", "a", "b", "B"}), (std::vector<std::string>{"b", "a", "B"}));
}

TEST_F(DetailFormattersTest, LanguageCodesAndNames)
{
    EXPECT_EQ(F::normalizedLanguageCode(std::string("pt_BR")), "pt");
    EXPECT_EQ(F::normalizedLanguageCode(std::string(" EN-us ")), "en");
    // Nothing is left once the separators are gone, so the result is no code rather than an empty
    // one.
    EXPECT_EQ(F::normalizedLanguageCode(std::string("--")), std::nullopt);
    EXPECT_EQ(F::normalizedLanguageCode(std::nullopt), std::nullopt);

    // The key drops case, accents, spaces and punctuation, so that differently written forms of
    // one language can be compared.
    EXPECT_EQ(L::normalizedKey("Español"), "espanol");
    EXPECT_EQ(L::normalizedKey("pt-BR"), "ptbr");
    EXPECT_EQ(L::normalizedKey("English (SDH)"), "englishsdh");

    // Code and name are separate results. `Klingonese` has no code but is still shown as written,
    // whereas undetermined codes and track markers such as `SDH` or `forced` give neither, since
    // they name no language.
    const struct {
        Text input;
        Text code;
        Text english;
        Text spanish;
    } cases[] = {
        {"eng", "en", "English", "Inglés"},
        {"ENG", "en", "English", "Inglés"},
        {"English (SDH)", "en", "English", "Inglés"},
        {" Español ", "es", "Spanish", "Español"},
        {"pt-BR", "pt", "Portuguese", "Portugués"},
        // Two-letter codes outside the fixed spellings are written as they come; the
        // language's name resolves through the locale data.
        {"sw", std::nullopt, "sw", "sw"},
        {"Swahili", "sw", "Swahili", "Suajili"},
        {"Klingonese", std::nullopt, "Klingonese", "Klingonese"},
        {"zxx", std::nullopt, std::nullopt, std::nullopt},
        {"und", std::nullopt, std::nullopt, std::nullopt},
        {"SDH", std::nullopt, std::nullopt, std::nullopt},
        {"forced", std::nullopt, std::nullopt, std::nullopt},
        {"  ", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.value_or("<none>"));
        EXPECT_EQ(L::canonicalLanguageCode(c.input), c.code);
        EXPECT_EQ(L::displayName(c.input, "en"), c.english);
        EXPECT_EQ(L::displayName(c.input, "es"), c.spanish);
    }
    // `eng`, `English` and `en` collapse into one name, and the empty and undetermined entries
    // vanish. `klingonese` repeats `Klingonese` despite the different case, and the first spelling
    // is the one kept.
    EXPECT_EQ(L::compactDisplayNames({"eng", "English", std::nullopt, "en", "und", "fr", "Klingonese", "klingonese"}, "en"),
              (std::vector<std::string>{"English", "French", "Klingonese"}));
}

TEST_F(DetailFormattersTest, LocalizedRowsPreferTheExactThenTheLanguageRowWhenNotBlank)
{
    // Sets the locale and the overview and leaves the other fields empty, since the lookup reads
    // just those two.
    auto row = [](const char* locale, Text overview) {
        return MovieLocale(std::nullopt, locale, std::nullopt, std::move(overview), std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    };
    const std::vector<MovieLocale> rows{row("pt-PT", " "), row("en", " Hello "), row("pt-BR", "Olá")};
    const std::vector<MovieLocale> blankLanguage{row("pt-PT", " "), row("en", "Hello")};
    auto pick = [](const char* locale, const std::vector<MovieLocale>& values) {
        return F::localizedString(locale ? Text(locale) : std::nullopt, values, &MovieLocale::locale,
                                  &MovieLocale::overview);
    };
    // The exact row wins although another Portuguese row comes before it in the list.
    EXPECT_EQ(pick("pt-BR", rows), "Olá");
    EXPECT_EQ(pick("pt_BR", blankLanguage), "Hello"); // the language row is blank: first non-blank
    // There is no `en-GB` row, so the plain `en` one is used, and its text comes back trimmed.
    EXPECT_EQ(pick("en-GB", rows), "Hello");
    // Without a locale the first row that has text is taken; the blank `pt-PT` row ahead of it is
    // passed over.
    EXPECT_EQ(pick(nullptr, rows), "Hello");
    EXPECT_EQ(pick("en", {}), std::nullopt);
    EXPECT_EQ(pick("en", {row("en", "  ")}), std::nullopt);
}

TEST_F(DetailFormattersTest, PersonAgeCountsWholeYearsUpToTheDeathDay)
{
    // Just the two dates vary. The id and name are fixed and the remaining fields stay empty.
    auto person = [](Text birthday, Text deathday) {
        return PersonDetail(std::nullopt, 1, "P", std::nullopt, std::nullopt, std::move(birthday), std::move(deathday),
                            std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                            std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt, std::nullopt);
    };
    // 14 June 2000, 12:00 UTC.
    const Architecture::Date reference{std::chrono::seconds(960'984'000)};
    // On 14 June 2000 the fiftieth birthday is still a day away, so the age is 49.
    EXPECT_EQ(F::personAge(person("1950-06-15", std::nullopt), reference), 49);
    // The birthday itself counts, which makes it 50; spaces around the date do no harm.
    EXPECT_EQ(F::personAge(person(" 1950-06-14 ", std::nullopt), reference), 50);
    // Counting stops at the day of death, and the birthday that falls on it is included: 1950 to
    // 1999 gives 49.
    EXPECT_EQ(F::personAge(person("1950-06-15", "1999-06-15"), reference), 49);
    // A death before the birth gives no age instead of a negative one.
    EXPECT_EQ(F::personAge(person("1950-06-15", "1949-01-01"), reference), std::nullopt);
    EXPECT_EQ(F::personAge(person("15/06/1950", std::nullopt), reference), std::nullopt);
    EXPECT_EQ(F::personAge(person(std::nullopt, std::nullopt), reference), std::nullopt);
}

TEST_F(DetailFormattersTest, InfoRecordsDefaultsAndEquality)
{
    // Three values are enough for a card. The checks below fix what the remaining fields hold when
    // a caller leaves them out.
    const DetailInfoCardItem plain{"id", "Label", "Value"};
    EXPECT_EQ(plain.url, std::nullopt);
    EXPECT_EQ(plain.lines, std::nullopt);
    EXPECT_EQ(plain.expandedValue, std::nullopt);
    EXPECT_FALSE(plain.isExpandable);
    EXPECT_EQ(plain.lineLimit, 3);
    EXPECT_EQ(plain.symbolName, std::nullopt);
    DetailInfoCardItem unlimited = plain;
    // An empty limit is a state of its own, distinct from the default of 3, and equality has to
    // notice the change.
    unlimited.lineLimit = std::nullopt;
    EXPECT_NE(plain, unlimited);

    const DetailMetadataItem chip{"year", "2024", DetailMetadataItem::Style::plain, "Release year 2024"};
    DetailMetadataItem relabelled = chip;
    // The text meant for assistive technology is part of equality too, so a chip that looks the
    // same but reads differently is not equal.
    relabelled.accessibilityLabel = "Year 2024";
    EXPECT_NE(chip, relabelled);

    // The two factory functions set the id, title and style themselves; the caller supplies just
    // the items, and an empty list is allowed.
    const DetailInfoSection facts = DetailInfoSection::quickFacts({});
    EXPECT_EQ(facts.id, "quick-facts");
    EXPECT_EQ(facts.title, "Quick Facts");
    EXPECT_EQ(facts.style, DetailInfoSection::Style::facts);
    EXPECT_TRUE(facts.items.empty());
    const DetailInfoSection links = DetailInfoSection::links({plain});
    EXPECT_EQ(links.id, "links");
    EXPECT_EQ(links.title, "Links");
    EXPECT_EQ(links.style, DetailInfoSection::Style::links);
}

TEST_F(DetailFormattersTest, LinkAddressesUseTheSiteSettingsAndEscapeTheServersId)
{
    const std::string titles = site(DeploymentHosts::Setting::titleDatabaseSite);
    const std::string movies = site(DeploymentHosts::Setting::movieDatabaseSite);
    EXPECT_EQ(DetailLinks::titleDatabaseTitle(" tt0133093 ")->absoluteString(), titles + "/title/tt0133093");
    // Server text stays inside one path segment.
    EXPECT_EQ(DetailLinks::titleDatabaseTitle("../a/b?c#d")->absoluteString(), titles + "/title/..%2Fa%2Fb%3Fc%23d");
    // A lone `..` contains nothing that escaping would change and would still act as a step up the
    // path, so no link is made. In the longer id above, the escaped slashes keep the dots inside
    // one segment.
    EXPECT_EQ(DetailLinks::titleDatabaseTitle(".."), std::nullopt);
    EXPECT_EQ(DetailLinks::titleDatabaseTitle(" "), std::nullopt);
    EXPECT_EQ(DetailLinks::movieDatabaseMovie(603)->absoluteString(), movies + "/movie/603");
    EXPECT_EQ(DetailLinks::movieDatabaseShow(1399)->absoluteString(), movies + "/tv/1399");
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // prefix test.
    EXPECT_EQ(titles.rfind("https://", 0), 0u);
}

} // namespace
} // namespace Vantrel
