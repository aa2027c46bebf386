/*
 * Checks how a poster path is chosen from catalogue records and how the lookup asks for them. The
 * choice is tested as a plain function over a table of candidates. The rest runs the real
 * repository and client against a fake server through loopback sessions: a test registers JSON
 * replies, asks for a source on the main loop, then checks the returned path, the locale that was
 * sent or the error. The JSON is put together from small string helpers that can leave members
 * out.
 */
#include "client/presentation/admin/posters/AdminPosterCatalogLookup.h"

#include "client/account_test_support.h"
#include "client/catalog/catalog_test_support.h"
#include "client/data/remote/RemoteCatalogRepository.h"
#include "client/networking/NetworkFactory.h"
#include "client/networking/loopback_application_session.h"
#include "support/FakeServer.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

namespace Vantrel {
namespace {

using Lookup = AdminPosterCatalogLookup;
using Candidate = Lookup::Candidate;
using Testing::FakeServer;
using Testing::ScriptedReply;
using VantrelNetwork::URL;

// The table fixes the order of preference: a poster in the locale's language, then one without a
// language, then the record's own poster, then the first usable one.
TEST(AdminPosterLookup, PreferredPathOrder)
{
    const Candidate en{"en", "/en.jpg"}, pt{"pt", "/pt.jpg"}, fr{"fr", "/fr.jpg"}, neutral{std::nullopt, "/neutral.jpg"},
        emptyLanguage{"", "/empty.jpg"}, upperEN{"EN", "/EN.jpg"}, enUS{"en_US", "/en_US.jpg"},
        blank{std::nullopt, "   "}, padded{"pt", "  /padded.jpg\n"};
    struct Case {
        const char* name;
        std::vector<Candidate> images;
        std::string locale;
        std::optional<std::string> fallback;
        std::optional<std::string> expected;
    };
    // Two rows show the order at work. For en-US, French and neutral posters with "/core.jpg" as
    // fallback give the neutral one, since no English poster exists. With the French poster alone,
    // the fallback wins, and only when it is missing or blank is "/fr.jpg" used.
    const Case cases[] = {
        {"the locale's language", {en, pt}, "pt-BR", std::nullopt, "/pt.jpg"},
        {"underscore locale", {en, pt}, "pt_BR", std::nullopt, "/pt.jpg"},
        {"language-neutral next", {fr, neutral}, "en-US", "/core.jpg", "/neutral.jpg"},
        {"empty language is neutral", {fr, emptyLanguage}, "en-US", "/core.jpg", "/empty.jpg"},
        {"the record's poster next", {fr}, "en-US", " /core.jpg ", "/core.jpg"},
        {"any poster last", {fr}, "en-US", std::nullopt, "/fr.jpg"},
        {"blank fallback skipped", {fr}, "en-US", "  ", "/fr.jpg"},
        {"language written EN", {fr, upperEN}, "en-US", std::nullopt, "/EN.jpg"},
        {"language written en_US", {fr, enUS}, "en", std::nullopt, "/en_US.jpg"},
        {"blank paths never count", {blank}, "en", std::nullopt, std::nullopt},
        {"blank path not even last", {blank, fr}, "de", std::nullopt, "/fr.jpg"},
        {"paths trimmed", {padded}, "pt", std::nullopt, "/padded.jpg"},
        {"empty locale: neutral", {fr, neutral}, "", "/core.jpg", "/neutral.jpg"},
        {"empty locale: core", {fr, en}, "", "/core.jpg", "/core.jpg"},
        {"empty locale: first", {fr, en}, "", std::nullopt, "/fr.jpg"},
        {"nothing at all", {}, "en", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lookup::preferredPath(c.images, c.locale, c.fallback), c.expected) << c.name;
    }
}

// These texts go into both the routes and the JSON bodies, while the parsed ids below go into the
// requests, so an answer matches its request only when the same text is used for both.
constexpr const char* movieText = "6C1C4B0E-0D0B-4A1C-9F55-0A8F0C1D2E3F";
constexpr const char* showText = "7D2D5C1F-1E1C-4B2D-8A66-1B9F1D2E3F40";
const boost::uuids::uuid movieID = boost::uuids::string_generator()(movieText);
const boost::uuids::uuid showID = boost::uuids::string_generator()(showText);

// An empty language leaves the iso6391 member out altogether, so image("logo", "/logo.png", "")
// gives {"kind":"logo","filePath":"/logo.png"}. Values are inserted unescaped.
std::string image(const std::string& kind, const std::string& path, const std::string& language)
{
    return R"({"kind":")" + kind + R"(","filePath":")" + path + R"(")" +
           (language.empty() ? "" : R"(,"iso6391":")" + language + R"(")") + "}";
}

// The poster text goes into the JSON as it stands, so a line break has to arrive as the two
// characters of its JSON escape.
std::string tmdbDetail(std::int64_t id, const std::string& poster)
{
    return R"({"tmdbID":)" + std::to_string(id) + R"(,"title":"T","genres":[],"credits":[],"videos":[],"posterPath":")" +
           poster + R"("})";
}

const std::string movieLists = R"("locales":[],"videos":[],"credits":[],"altTitles":[],"releases":[],"keywords":[],"related":[])";

// Without an id the member is missing rather than null. The core text is appended right after the
// tmdbID value, so it must be empty or begin with a comma.
std::string libraryMovie(const std::optional<std::string>& id, const std::string& images, const std::string& core)
{
    return std::string("{") + (id ? R"("id":")" + *id + R"(",)" : "") +
           R"("title":"Heat","hlsRoot":"r","videoVariants":[],"audioTracks":[],"subtitles":[],"tmdb":{"core":{"tmdbID":1)" +
           core + R"(},"images":[)" + images + "]," + movieLists + "}}";
}

// An empty tmdb text leaves that member out, which makes a show without any poster data.
std::string libraryShow(const std::string& id, const std::string& tmdb)
{
    return R"({"id":")" + id + R"(","title":"Lost","seasons":[],"episodes":[])" + (tmdb.empty() ? "" : ",\"tmdb\":" + tmdb) +
           "}";
}

struct LookupOverServer : ::testing::Test {
    FakeServer api;
    CatalogTesting::MainLoop main;
    // Members are initialised in the order they are declared: makeFactory() reads the server's
    // address, and the lookup below needs the factory.
    NetworkFactory factory = makeFactory();
    Lookup lookup{std::make_shared<RemoteCatalogRepository>(factory.makeUnauthenticatedClient(), nullptr, std::nullopt,
                                                            AccountTesting::plainDecoder(), AccountTesting::plainDecoder())};

    NetworkFactory makeFactory()
    {
        auto transport = std::make_shared<ApplicationURLSessionTransport>(
            std::make_shared<Testing::LoopbackSession>(), [] { return std::make_shared<Testing::LoopbackSession>(); },
            [] { return std::make_shared<Testing::LoopbackSession>(); });
        NetworkFactory::Dependencies dependencies;
        dependencies.applicationTransport = transport;
        dependencies.logger = std::make_shared<AccountTesting::RecordingLogger>();
        return NetworkFactory(APIConfiguration(URL(api.baseURL())), std::move(dependencies));
    }
    Lookup::Path path(AdminPosterSource source, std::string locale)
    {
        return main.run(lookup.posterPath({source, "e", std::move(locale)}));
    }
    // True only for the identity error. No error or another lookup code gives false, and an
    // exception of another type escapes and fails the test.
    bool mismatched(AdminPosterSource source)
    {
        try {
            path(source, "en-US");
        } catch (const AdminPosterLookupError& error) {
            return error.errorCode() == AdminPosterLookupError::Code::mismatchedIdentity;
        }
        return false;
    }
    // Reads the newest request for the path, so a test may ask twice and check the second. The two
    // markers keep "never asked" apart from "asked without a locale".
    std::string localeSent(const std::string& path) const
    {
        const auto requests = api.requests("GET", path);
        if (requests.empty()) {
            return "<no request>";
        }
        for (const auto& [name, value] : requests.back().query) {
            if (name == "locale") {
                return value;
            }
        }
        return "<none>";
    }
};

TEST_F(LookupOverServer, EachSourceAsksItsCallWithTheRequestLocale)
{
    // The doubled backslash leaves a JSON escape in the body, so the decoded path ends in a real
    // line break that must be trimmed along with the leading spaces.
    api.on("GET", "/api/movies/tmdb/603", ScriptedReply::json(tmdbDetail(603, "  /matrix.jpg\\n")));
    api.on("GET", "/api/shows/tmdb/1399", ScriptedReply::json(tmdbDetail(1399, "   ")));
    // The kind "Poster" must count as a poster despite its capital, because the Portuguese image
    // has it. The backdrop has no language and must not be taken for a neutral poster.
    api.on("GET", std::string("/api/movies/") + movieText,
           ScriptedReply::json(libraryMovie(movieText, image("poster", "/en.jpg", "en") + "," + image("Poster", "/pt.jpg", "pt") +
                                                           "," + image("backdrop", "/back.jpg", ""),
                                            R"(,"posterPath":"/core.jpg")")));
    // The only poster is French and the request is pt-BR, so the record's own poster is expected.
    // If the logo counted as a candidate, it would win as language-neutral.
    api.on("GET", std::string("/api/shows/") + showText,
           ScriptedReply::json(libraryShow(showText, R"({"core":{"tmdbID":2,"posterPath":"/show-core.jpg"},"images":[)" +
                                                         image("poster", "/fr.jpg", "fr") + "," +
                                                         image("logo", "/logo.png", "") + "]}")));

    EXPECT_EQ(path(AdminPosterSource::tmdbMovie(603), "pt-BR"), "/matrix.jpg");
    // The title exists but its poster path is blank, which answers "no poster" and not an error.
    EXPECT_EQ(path(AdminPosterSource::tmdbShow(1399), "pt-BR"), std::nullopt);
    EXPECT_EQ(path(AdminPosterSource::libraryMovie(movieID), "pt-BR"), "/pt.jpg");
    EXPECT_EQ(path(AdminPosterSource::libraryShow(showID), "pt-BR"), "/show-core.jpg");
    for (const auto& requestPath : {std::string("/api/movies/tmdb/603"), std::string("/api/shows/tmdb/1399"),
                                    std::string("/api/movies/") + movieText, std::string("/api/shows/") + showText}) {
        EXPECT_EQ(localeSent(requestPath), "pt-BR") << requestPath;
    }
    // An empty locale goes through as it is, and the catalogue then sends none.
    EXPECT_EQ(path(AdminPosterSource::libraryShow(showID), ""), "/show-core.jpg");
    // The show was also asked for with pt-BR above; this sees the later request, the one with the
    // empty locale.
    EXPECT_EQ(localeSent(std::string("/api/shows/") + showText), "<none>");
}

TEST_F(LookupOverServer, AnswersAboutAnotherTitleAreRefused)
{
    // The reply carries a usable poster but id 604 where 603 was asked for, so taking it would
    // show the wrong title's picture.
    api.on("GET", "/api/movies/tmdb/603", ScriptedReply::json(tmdbDetail(604, "/other.jpg")));
    // A record without an id cannot be matched to the request and is refused like a wrong one,
    // although it has a neutral poster.
    api.on("GET", std::string("/api/movies/") + movieText,
           ScriptedReply::json(libraryMovie(std::nullopt, image("poster", "/p.jpg", ""), "")));
    // A well-formed show that carries the movie's id.
    api.on("GET", std::string("/api/shows/") + showText, ScriptedReply::json(libraryShow(movieText, "")));
    EXPECT_TRUE(mismatched(AdminPosterSource::tmdbMovie(603)));
    EXPECT_TRUE(mismatched(AdminPosterSource::libraryMovie(movieID)));
    EXPECT_TRUE(mismatched(AdminPosterSource::libraryShow(showID)));
}

TEST_F(LookupOverServer, TitlesWithoutUsablePostersAndInvalidIdsAnswerNone)
{
    api.on("GET", std::string("/api/shows/") + showText, ScriptedReply::json(libraryShow(showText, "")));
    EXPECT_EQ(path(AdminPosterSource::libraryShow(showID), "en"), std::nullopt);
    // The show lookup above has already sent a request, so the count is compared with this value
    // and not with zero.
    const std::size_t before = api.requests().size();
    // Ids below one are answered without asking the server, which the unchanged request count
    // confirms.
    EXPECT_EQ(path(AdminPosterSource::tmdbMovie(0), "en"), std::nullopt);
    EXPECT_EQ(path(AdminPosterSource::tmdbShow(-1), "en"), std::nullopt);
    EXPECT_EQ(api.requests().size(), before);
}

} // namespace
} // namespace Vantrel
