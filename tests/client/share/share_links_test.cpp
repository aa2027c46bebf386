/*
 * Checks the sharing feature from link to message: reading and building share links, decoding the
 * share resolution from JSON, choosing a link and picture for a share intent, and filling
 * localized text. Most checks run a table of inputs through one call and name the failing row in
 * the output. The share host and the movie-database bases come from BuildInfo, so expected strings
 * follow the build configuration. The share content tests get their inputs from one fixture, while
 * the last test installs a translator and has to take it out again before it ends.
 */
#include "client/account_test_support.h"
#include "client/config/BuildInfo.h"
#include "client/domain/entities/share/ShareLinkURL.h"
#include "client/text/LocalizedText.h"
#include "client/usecases/ShareContentUseCase.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "network/coding/CodingError.h"
#include "network/support/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace Vantrel {
namespace {

using VantrelNetwork::URL;

std::string upper(std::string text) { return VantrelNetwork::Text::asciiUppercased(text); }

TEST(ShareLinkURLTest, ReadsBothFormsAndNothingElse)
{
    // The host is read from the build settings, so the rows below stay valid when it is changed.
    // Only the app-link rows and the foreign hosts are spelled out.
    const std::string host = BuildInfo::shareWebHost();
    const auto movie = [](std::int64_t id) { return ShareLinkURL{ShareContentType::movie, id}; };
    const auto show = [](std::int64_t id) { return ShareLinkURL{ShareContentType::show, id}; };
    struct Case {
        std::string text;
        std::optional<ShareLinkURL> expected;
    };
    // Accepted rows show what is forgiven: letter case in scheme, host and kind, a user or port,
    // query and fragment, doubled slashes, one plus sign, leading zeros and percent-encoded
    // digits, so %35%35%30 reads as 550. The id must then be a whole number from 1 to
    // 9223372036854775807; one more overflows and gives no link. A lone encoded plus (%2B) has no
    // digits and is refused. The short kinds m and s belong to the web form, the words movie and
    // show to the app form, and mixing them fails.
    const Case cases[] = {
        {"vantrel2://tmdb/movie/550", movie(550)},
        {"VANTREL2://TMDB/Show/1399", show(1399)},
        {"vantrel2://tmdb/show/1399/?x=1#y", show(1399)},
        {"https://" + host + "/m/550?x#y", movie(550)},
        {"http://" + upper(host) + "/s/1399/", show(1399)},
        {"https://user@" + host + ":8443/S/7", show(7)},
        {"https://" + host + "/m/%35%35%30", movie(550)},
        {"https://" + host + "//m//550", movie(550)},
        {"https://" + host + "/m/+550", movie(550)},
        {"https://" + host + "/m/0550", movie(550)},
        {"vantrel2://tmdb/movie/9223372036854775807", movie(std::numeric_limits<std::int64_t>::max())},
        {"https://" + host + "/m/0", std::nullopt},
        {"https://" + host + "/m/-5", std::nullopt},
        {"https://" + host + "/m/5a", std::nullopt},
        {"https://" + host + "/m/+-5", std::nullopt},
        {"https://" + host + "/m/%2B", std::nullopt},
        {"https://" + host + "/m/ 5", std::nullopt},
        {"https://" + host + "/m/9223372036854775808", std::nullopt},
        {"https://" + host + "/m", std::nullopt},
        {"https://" + host + "/m/550/extra", std::nullopt},
        {"https://" + host + "/movie/550", std::nullopt},
        {"https://" + host + "/x/550", std::nullopt},
        {"https://www." + host + "/m/550", std::nullopt},
        {"https://other.example/m/550", std::nullopt},
        {"ftp://" + host + "/m/550", std::nullopt},
        {"ftp:", std::nullopt},
        {"/m/550", std::nullopt},
        {"https:/m/550", std::nullopt},
        {"vantrel2://tmdb/m/550", std::nullopt},
        {"vantrel2://tmdb/tv/1399", std::nullopt},
        {"vantrel2://movie/550", std::nullopt},
        {"vantrel2://" + host + "/m/550", std::nullopt},
        {"vantrel2:movie/550", std::nullopt},
        {"not a url at all", std::nullopt},
        {"", std::nullopt},
    };
    // Refused text is expected to give an empty optional, not an exception, so one comparison
    // serves both sorts of row.
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ShareLinkURL::read(text), expected) << text;
    }
}

TEST(ShareLinkURLTest, BothBuiltFormsReadBack)
{
    // The built strings are pinned literally because the round trip below would still pass if
    // builder and reader changed together. The two forms differ in the kind: the app link spells
    // it out, while the web link shortens show to s.
    EXPECT_EQ(ShareLinkURL({ShareContentType::movie, 550}).appDeepLinkURL()->absoluteString(),
              "vantrel2://tmdb/movie/550");
    EXPECT_EQ(ShareLinkURL({ShareContentType::show, 1399}).canonicalWebURL()->absoluteString(),
              "https://" + BuildInfo::shareWebHost() + "/s/1399");
    for (const auto type : {ShareContentType::movie, ShareContentType::show}) {
        // The smallest accepted id, an ordinary one and the largest 64-bit value go through both
        // forms, so neither builder may shorten or round the number.
        for (const std::int64_t id : {std::int64_t(1), std::int64_t(550), std::numeric_limits<std::int64_t>::max()}) {
            const ShareLinkURL link{type, id};
            EXPECT_EQ(ShareLinkURL::read(*link.canonicalWebURL()), link) << id;
            EXPECT_EQ(ShareLinkURL::read(*link.appDeepLinkURL()), link) << id;
        }
    }
}

TEST(ShareLinkURLTest, TheShareHostIsOneLowerCaseHostName)
{
    // The link tests compare built links with this host letter for letter, and upper(host) only
    // tests case folding if the configured name starts out in lower case. The last check shows
    // that the name fits between a scheme and a path.
    const std::string& host = BuildInfo::shareWebHost();
    EXPECT_FALSE(host.empty());
    EXPECT_EQ(VantrelNetwork::Text::asciiLowercased(host), host);
    EXPECT_TRUE(URL::make("https://" + host + "/"));
}

TEST(ShareResolutionTest, DecodesWithAndWithoutLibraryItemAndRefusesMissingOrForeignValues)
{
    // The decoder turns snake_case keys into camelCase before matching and leaves other keys
    // alone. That is why media_type and tmdbID can stand side by side in one document.
    const auto decode = [](const std::string& json) {
        return AccountTesting::snakeCaseDecoder().decode<ShareResolution>(json);
    };
    const ShareResolution inLibrary = decode(R"({"media_type":"show","tmdbID":1399,"in_library":true,)"
                                             R"("libraryItemID":"0000000a-0000-0000-0000-000000000001","url":"u"})");
    EXPECT_EQ(inLibrary, (ShareResolution{ShareMediaType::show, 1399, true,
                                          AccountCoding::parseUUID("0000000A-0000-0000-0000-000000000001"), "u"}));
    // A null library item and a key that is left out both decode to an empty optional, so callers
    // need not tell them apart.
    for (const char* absent : {R"(,"libraryItemID":null)", ""}) {
        EXPECT_FALSE(decode(std::string(R"({"mediaType":"movie","tmdbID":5,"inLibrary":false,"url":"u")") + absent + "}")
                         .libraryItemID);
    }
    // Three refusals: inLibrary is missing, the kind tv is not a known value although the movie
    // database uses that word in its paths, and tmdb_id is converted to tmdbId, which does not
    // match the expected key tmdbID.
    for (const char* json : {R"({"mediaType":"movie","tmdbID":5,"url":"u"})",
                             R"({"mediaType":"tv","tmdbID":5,"inLibrary":false,"url":"u"})",
                             R"({"mediaType":"movie","tmdb_id":5,"inLibrary":false,"url":"u"})"}) {
        EXPECT_THROW(decode(json), VantrelNetwork::DecodingError) << json;
    }
    // Encoding uses camelCase keys in alphabetical order and writes the UUID in upper case, even
    // though it was read in lower case. The order matters here because the comparison is on the
    // whole string.
    EXPECT_EQ(AccountTesting::encoded(inLibrary), R"({"inLibrary":true,"libraryItemID":"0000000A-0000-0000-0000-000000000001",)"
                                                  R"("mediaType":"show","tmdbID":1399,"url":"u"})");
}

class ShareContentTest : public ::testing::Test {
protected:
    // The id is given in upper case and expected in lower case inside the app link, so the use
    // case has to format it anew. The hexadecimal letters are there to make that difference
    // visible.
    const boost::uuids::uuid contentID = *AccountCoding::parseUUID("0000000A-00BC-0000-0000-0000000000EF");
    const std::string appLink = "vantrel2://movie/0000000a-00bc-0000-0000-0000000000ef";
    // Expected pages are formed by appending "movie/550" or "tv/1399" directly, so this base has
    // to bring its own trailing slash. The image base is joined with a leading slash instead.
    const std::string site = BuildInfo::movieDatabaseSiteBase();
    const std::string images = BuildInfo::movieDatabaseImageBase() + "/t/p/w780";

    ShareContentUseCase::Input movie(std::optional<std::string> homepage, std::optional<std::int64_t> tmdbID = 550,
                                     std::optional<std::string> webShareURL = std::nullopt) const
    {
        // The title keeps its outer spaces on purpose: the tests expect the intent to carry it
        // unchanged, in the title as well as in the message.
        return ShareContentUseCase::Input::movie(contentID, " Fight Club ", tmdbID, "tt0137523", std::move(homepage),
                                                 "/poster.jpg", "/backdrop.jpg",
                                                 webShareURL ? URL::make(*webShareURL) : std::nullopt);
    }
};

TEST_F(ShareContentTest, TheLinkIsThePreparedPageThenTheWebSiteThenTheMovieDatabaseThenTheAppLink)
{
    auto noHost = movie(std::nullopt, std::nullopt);
    // A host of spaces counts as no host. With no web page and no movie-database id either, this
    // input has nothing left to link to.
    noHost.appDeepLinkHost = "  ";
    auto show = ShareContentUseCase::Input::show(contentID, "Thrones", 1399, std::nullopt, std::nullopt, std::nullopt,
                                                 std::nullopt, std::nullopt);
    struct Case {
        const char* name;
        ShareContentUseCase::Input input;
        std::optional<std::string> link;
    };
    const Case cases[] = {
        {"prepared page", movie("https://fightclub.example", 550, "https://share.example/m/550"),
         "https://share.example/m/550"},
        {"trimmed web site", movie("  https://fightclub.example/home \n"), "https://fightclub.example/home"},
        {"http web site", movie("HTTP://fightclub.example"), "HTTP://fightclub.example"},
        {"mail address", movie("mailto:club@example.com"), site + "movie/550"},
        {"no URL", movie("::not a url"), site + "movie/550"},
        {"blank web site", movie("   "), site + "movie/550"},
        {"show", show, site + "tv/1399"},
        {"no movie-database id", movie(std::nullopt, std::nullopt), appLink},
        {"nothing at all", noHost, std::nullopt},
        // Links from data are followed only over http and https.
        {"script page", movie(std::nullopt, 550, "javascript:alert(1)"), site + "movie/550"},
        {"file web site", movie("file:///etc/passwd", std::nullopt), appLink},
        {"data page, no id", movie("data:text/html,x", std::nullopt, "file:///tmp/x"), appLink},
    };
    for (const auto& [name, input, link] : cases) {
        const auto intent = ShareContentUseCase()(input);
        EXPECT_EQ(intent.url ? std::optional(intent.url->absoluteString()) : std::nullopt, link) << name;
        const std::string line = "Check out " + input.title + " on Vantrel2.";
        // The link goes on a second line of the message. Without one there must be no trailing
        // newline, so the sentence stands alone.
        EXPECT_EQ(intent.message, link ? line + "\n" + *link : line) << name;
        EXPECT_EQ(intent.title, input.title);
        EXPECT_EQ(intent.contentID, contentID);
    }
}

TEST_F(ShareContentTest, ThePosterComesBeforeTheBackdropAndFullAddressesStandOnlyOverTheWeb)
{
    struct Case {
        std::optional<std::string> poster;
        std::optional<std::string> backdrop;
        std::optional<std::string> image;
    };
    // The path is picked first and checked afterwards: the first one that is not blank wins, and
    // if its scheme is refused there is no picture at all. So "javascript:alert(1)" gives none
    // although a usable backdrop is present. Relative paths are trimmed and appended to the image
    // base.
    const Case cases[] = {
        {"/poster.jpg", "/backdrop.jpg", images + "/poster.jpg"},
        {" ", " /backdrop.jpg ", images + "/backdrop.jpg"},
        {std::nullopt, std::nullopt, std::nullopt},
        {"https://cdn.example/p.jpg", "/backdrop.jpg", "https://cdn.example/p.jpg"},
        {"javascript:alert(1)", "/backdrop.jpg", std::nullopt},
        {"file:///etc/passwd", std::nullopt, std::nullopt},
    };
    for (const auto& [poster, backdrop, image] : cases) {
        auto input = movie(std::nullopt);
        input.posterPath = poster;
        input.backdropPath = backdrop;
        const auto intent = ShareContentUseCase()(input);
        EXPECT_EQ(intent.posterImageURL ? std::optional(intent.posterImageURL->absoluteString()) : std::nullopt, image)
            << poster.value_or("<none>");
    }
}

TEST_F(ShareContentTest, TwoIntentsOfOneInputDifferOnlyInTheirIDs)
{
    const auto input = movie("https://fightclub.example");
    auto first = ShareContentUseCase()(input);
    const auto second = ShareContentUseCase()(input);
    EXPECT_NE(first.id, second.id);
    // Every call makes a new id. Copying one over the other lets the full comparison cover the
    // remaining fields, including any added to the type later.
    first.id = second.id;
    EXPECT_EQ(first, second);
}

TEST(LocalizedTextTest, AnInstalledTranslatorWinsOverTheDefaultAndPlaceholdersFillInOrder)
{
    const Architecture::LocalizedStringResource message("Check out %@ on Vantrel2.");
    EXPECT_EQ(LocalizedText::formatted(message, {" Heat "}), "Check out  Heat  on Vantrel2.");
    // Numbered placeholders pick their argument and do not move the running position, so the plain
    // %@ at the end still takes the first argument, a. The doubled percent sign becomes a single
    // one.
    EXPECT_EQ(LocalizedText::formatted("%2$@ and %1$@, 100%% %@", {"a", "b"}), "b and a, 100% a");
    // Placeholders without an argument stay in the text as written, and %d is not treated as one
    // to fill.
    EXPECT_EQ(LocalizedText::formatted("%@ %@ %d", {"only"}), "only %@ %d");

    // An empty optional from the translator means that it has no entry, and the resource's own
    // default is used. The lookup is by key, with the placeholder still in it, so filling happens
    // after translation.
    LocalizedText::installTranslator([](std::string_view key) -> std::optional<std::string> {
        if (key == "Check out %@ on Vantrel2.") {
            return "Mira %@ en Vantrel2.";
        }
        return std::nullopt;
    });
    EXPECT_EQ(LocalizedText::formatted(message, {"Heat"}), "Mira Heat en Vantrel2.");
    EXPECT_EQ(LocalizedText::resolved(Architecture::LocalizedStringResource("key", "Default")), "Default");
    // The translator is installed for the whole process, not for one call, so it is removed here
    // to keep later tests on the default texts.
    LocalizedText::installTranslator(nullptr);
    EXPECT_EQ(LocalizedText::resolved(message), "Check out %@ on Vantrel2.");
}

} // namespace
} // namespace Vantrel
