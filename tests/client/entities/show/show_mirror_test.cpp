// The records of a show's movie-database mirror and the mirror itself, read as the server sends
// them: through the snake-case converting decoder.
#include "show_test_support.h"

#include "client/domain/entities/show/ShowPublicTMDB.h"

using namespace Vantrel;
using namespace Vantrel::ShowTesting;

namespace ShowMirrorTests {

namespace {

// Shared by the tests below and const, so no test can alter the decoding of another. It turns
// snake-case keys into camel case before matching, which several expected results here depend on.
const JSONDecoder server = snakeCaseDecoder();
using Kind = DecodingError::Kind;

/// Decodes `json` as a `T` through the server decoder and writes it again with keys as written.
template <class T>
std::string reencoded(const std::string& json)
{
    return encoded(server.decode<T>(json));
}

// Input that must be refused, with the category of error it must produce.
struct FailingCase {
    std::string json;
    Kind kind;
};

// Checks the error's category alone; where the path matters, a test reads it from
// decodingFailure() itself. `T` appears in no parameter, so callers have to name it.
template <class T>
void expectFailures(const std::vector<FailingCase>& cases)
{
    for (const auto& [json, kind] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodingFailure<T>(server, json).kind(), kind);
    }
}

// Written without spaces and with sorted keys, exactly as the encoder prints it. That lets the
// same text serve as input, as expected output and as a part of larger objects.
const std::string creditJSON = R"({"creditID":"52fe","isCast":true})";

} // namespace

TEST(ShowCreditTest, RequiredKeysAndStrictTypes)
{
    EXPECT_EQ(reencoded<ShowCredit>(creditJSON), creditJSON);
    // Keys such as "showID" hold no underscore, so the conversion leaves them alone and they match
    // as spelled.
    const ShowCredit full = server.decode<ShowCredit>(
        R"({"id":)" + quotedID(1) + R"(,"showID":)" + quotedID(2) + R"(,"personID":)" + quotedID(3) +
        R"(,"isCast":false,"department":"Writing","job":"Writer","order":4,"creditID":"c1","character":"Ann",)"
        R"("createdAt":1700000000})");
    EXPECT_EQ(full.id, uuidOf(1));
    EXPECT_EQ(full.showID, uuidOf(2));
    EXPECT_EQ(full.personID, uuidOf(3));
    EXPECT_FALSE(full.isCast);
    EXPECT_EQ(full.order, 4);
    EXPECT_EQ(full.job, "Writer");
    EXPECT_EQ(full.createdAt, secondsAfter1970(1'700'000'000));

    // The kinds follow one scheme. A missing required key is keyNotFound, and null in its place is
    // valueNotFound. A value of another JSON type, such as 1 for a boolean, is typeMismatch. A
    // value of the right JSON type that cannot be converted, such as 1.5 for a whole number or
    // "c1" for a UUID, is dataCorrupted.
    expectFailures<ShowCredit>({
        {R"({"creditID":"c1"})", Kind::keyNotFound},
        {R"({"isCast":true,"creditID":null})", Kind::valueNotFound},
        // The snake-case form of "creditID" converts to "creditId" and matches nothing.
        {R"({"isCast":true,"credit_id":"c1"})", Kind::keyNotFound},
        {R"({"isCast":1,"creditID":"c1"})", Kind::typeMismatch},
        {R"({"isCast":true,"creditID":7})", Kind::typeMismatch},
        {R"({"isCast":true,"creditID":"c1","order":"1"})", Kind::typeMismatch},
        {R"({"isCast":true,"creditID":"c1","order":1.5})", Kind::dataCorrupted},
        {R"({"isCast":true,"creditID":"c1","id":"c1"})", Kind::dataCorrupted},
    });
    // "show_id" becomes "showId": ignored, not a failure.
    EXPECT_EQ(server.decode<ShowCredit>(R"({"isCast":true,"creditID":"c","show_id":)" + quotedID(2) + "}").showID,
              std::nullopt);
}

TEST(ShowCreditTest, RoleAndJobValuesKeepAnyJSON)
{
    // The keys mix both spellings on purpose: if conversion reached inside the kept value,
    // "credit_id" would come back changed.
    const std::string roles = R"([{"character":"Ann","credit_id":"x","episodeCount":3}])";
    const ShowCredit credit = server.decode<ShowCredit>(R"({"isCast":true,"creditID":"c","rolesJSON":)" + roles +
                                                        R"(,"jobsJSON":"Director"})");
    // The plain decoder serves as the reference because it leaves keys alone.
    EXPECT_EQ(credit.rolesJSON, plainDecoder().decode<AnyCodable>(roles));
    // A bare string is kept as well; the value need not be a list or an object.
    EXPECT_EQ(credit.jobsJSON, AnyCodable("Director"));
    // Keys inside a kept value are data and stay as sent.
    EXPECT_EQ(encoded(credit), R"({"creditID":"c","isCast":true,"jobsJSON":"Director",)"
                               R"("rolesJSON":[{"character":"Ann","credit_id":"x","episodeCount":3}]})");

    // Null counts as absent here and is not kept as a JSON null, so encoding writes neither key.
    const ShowCredit nulls =
        server.decode<ShowCredit>(R"({"isCast":true,"creditID":"c","rolesJSON":null,"jobsJSON":null})");
    EXPECT_EQ(nulls.rolesJSON, std::nullopt);
    EXPECT_EQ(encoded(nulls), R"({"creditID":"c","isCast":true})");
}

TEST(ShowCreditTest, PublicCreditHoldsTheCreditAndItsPerson)
{
    // A credit may come without its person, and no "person" key is then written.
    const ShowPublicCredit bare = server.decode<ShowPublicCredit>(R"({"credit":)" + creditJSON + "}");
    EXPECT_EQ(bare.person, std::nullopt);
    EXPECT_EQ(encoded(bare), R"({"credit":)" + creditJSON + "}");

    // The person is read by its lenient key lists (a digit string for its movie-database id).
    const ShowPublicCredit joined = server.decode<ShowPublicCredit>(
        R"({"credit":)" + creditJSON + R"(,"person":{"tmdbID":"31","name":"Ann Lee","profile_path":"/a.jpg"}})");
    // Guards the member accesses through the optional that follow.
    ASSERT_TRUE(joined.person.has_value());
    EXPECT_EQ(joined.person->tmdbPersonID, 31);
    EXPECT_EQ(joined.person->profilePath, "/a.jpg");
    // Writing uses one spelling whatever was read: "tmdbID" with the string "31" goes out as
    // "tmdbPersonID" with the number 31.
    EXPECT_EQ(encoded(joined), R"({"credit":)" + creditJSON +
                                   R"(,"person":{"name":"Ann Lee","profilePath":"/a.jpg","tmdbPersonID":31}})");

    // The credit is required, and a person that is present must be complete. In the last case the
    // missing name fails the whole record instead of leaving the person absent.
    expectFailures<ShowPublicCredit>({
        {R"({"person":{"tmdbPersonID":31,"name":"Ann"}})", Kind::keyNotFound},
        {R"({"credit":null})", Kind::valueNotFound},
        {R"({"credit":{"isCast":true}})", Kind::keyNotFound},
        {R"({"credit":)" + creditJSON + R"(,"person":{"tmdbPersonID":31}})", Kind::keyNotFound},
    });
}

TEST(ShowRelatedTest, StrictFieldsAndEqualityOverEveryField)
{
    // "show_id" converts to "showId" and is ignored, so its value "x" causes no error and the
    // expected record has no show. "first_air_date", "vote_average" and "vote_count" do convert to
    // the names of fields and are read.
    const std::string json = R"({"id":)" + quotedID(1) + R"(,"show_id":"x","relatedTmdbID":1399,"relation":"similar",)"
                             R"("locale":"en-US","title":"Winter Keep","first_air_date":"sometime in 2011",)"
                             R"("vote_average":8.5,"vote_count":120,"popularity":33.25})";
    const ShowRelated related = server.decode<ShowRelated>(json);
    // The air date is free text, so "sometime in 2011" is kept word for word.
    const ShowRelated expected(uuidOf(1), std::nullopt, 1399, "similar", "en-US", "Winter Keep", std::nullopt,
                               "sometime in 2011", std::nullopt, std::nullopt, 8.5, 120, 33.25);
    EXPECT_EQ(related, expected);
    EXPECT_EQ(roundTripped(related), related);

    // Three single changes: another value, a value against none, and a missing identifier.
    ShowRelated otherPopularity = expected;
    otherPopularity.popularity = 33.5;
    ShowRelated noPopularity = expected;
    noPopularity.popularity.reset();
    ShowRelated otherID = expected;
    otherID.id.reset();
    for (const ShowRelated& changed : {otherPopularity, noPopularity, otherID}) {
        EXPECT_NE(changed, expected);
    }

    // The identifier must be a JSON number here: "1399" is refused, unlike the digit string
    // accepted for a person's identifier. The air date may hold any text, but the number 2011 is
    // not text.
    expectFailures<ShowRelated>({
        {R"({"relatedTmdbID":1,"locale":"en"})", Kind::keyNotFound},
        {R"({"relatedTmdbID":"1399","relation":"similar","locale":"en"})", Kind::typeMismatch},
        {R"({"relatedTmdbID":1,"relation":"similar"})", Kind::keyNotFound},
        {R"({"relatedTmdbID":1,"relation":"similar","locale":"en","first_air_date":2011})", Kind::typeMismatch},
        {R"({"relatedTmdbID":1,"relation":"similar","locale":"en","vote_average":"8"})", Kind::typeMismatch},
    });
}

TEST(ShowTMDBCoreTest, OnlyTheIdentifierIsRequiredAndKeysMatchAsSpelled)
{
    // With the identifier alone, `inProduction` is absent, not false, and so it is not written
    // back.
    const ShowTMDBCore bare = server.decode<ShowTMDBCore>(R"({"tmdbID":1399})");
    EXPECT_EQ(bare.tmdbID, 1399);
    EXPECT_EQ(bare.inProduction, std::nullopt);
    EXPECT_EQ(encoded(bare), R"({"tmdbID":1399})");

    // Snake-case forms of keys with "ID" or "JSON" inside convert to "…Id" / "…Json" and match
    // nothing; the record still decodes because those fields are optional.
    const ShowTMDBCore converted = server.decode<ShowTMDBCore>(
        R"({"tmdbID":1399,"show_id":)" + quotedID(2) + R"(,"episode_run_time_json":[50],"first_air_date":"2011",)"
        R"("in_production":false,"number_of_seasons":8,"vote_average":8.5})");
    EXPECT_EQ(converted.showID, std::nullopt);
    EXPECT_EQ(converted.episodeRunTimeJSON, std::nullopt);
    // A lone year stays text and is not completed to a full date.
    EXPECT_EQ(converted.firstAirDate, "2011");
    EXPECT_EQ(converted.inProduction, false);
    EXPECT_EQ(converted.numberOfSeasons, 8);
    EXPECT_EQ(converted.voteAverage, 8.5);

    // "tmdb_id" converts to "tmdbId", so the required key counts as missing. The two date cases
    // differ in kind: `firstAirDate` is text, so a number has the wrong type, while `createdAt`
    // accepts text and fails because "yesterday" cannot be read as a time.
    expectFailures<ShowTMDBCore>({
        {R"({"tmdb_id":1399})", Kind::keyNotFound},
        {R"({"tmdbID":null})", Kind::valueNotFound},
        {R"({"tmdbID":"1399"})", Kind::typeMismatch},
        {R"({"tmdbID":1,"inProduction":1})", Kind::typeMismatch},
        {R"({"tmdbID":1,"firstAirDate":20110417})", Kind::typeMismatch},
        {R"({"tmdbID":1,"numberOfSeasons":8.5})", Kind::dataCorrupted},
        {R"({"tmdbID":1,"popularity":"high"})", Kind::typeMismatch},
        {R"({"tmdbID":1,"id":"1399"})", Kind::dataCorrupted},
        {R"({"tmdbID":1,"createdAt":"yesterday"})", Kind::dataCorrupted},
    });
}

TEST(ShowTMDBCoreTest, JSONValuesAndAirDatesAreKeptAsSent)
{
    // One value of each JSON shape besides null: array, object, string, number and boolean. They
    // are compact and their keys are sorted, so the encoder's output can be compared with the same
    // text. The key "iso_3166_1" would show it if conversion reached inside.
    const std::vector<std::string> values = {R"([{"id":18,"name":"Drama"}])", R"({"iso_3166_1":"GB"})", R"("Drama")",
                                             "7", "true"};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        const ShowTMDBCore core =
            server.decode<ShowTMDBCore>(R"({"tmdbID":1,"genresJSON":)" + value + R"(,"firstAirDate":"not a date"})");
        EXPECT_EQ(core.genresJSON, plainDecoder().decode<AnyCodable>(value));
        // The air date is not a date at all and still comes back unchanged.
        EXPECT_EQ(encoded(core), R"({"firstAirDate":"not a date","genresJSON":)" + value + R"(,"tmdbID":1})");
    }
    // Null is the one JSON value not kept: the field becomes absent and its key disappears on
    // writing.
    const ShowTMDBCore nulls = server.decode<ShowTMDBCore>(R"({"tmdbID":1,"genresJSON":null,"inProduction":null})");
    EXPECT_EQ(nulls.genresJSON, std::nullopt);
    EXPECT_EQ(nulls.inProduction, std::nullopt);
    EXPECT_EQ(encoded(nulls), R"({"tmdbID":1})");
}

TEST(ShowLocaleTest, OnlyTheLocaleIsRequired)
{
    EXPECT_EQ(reencoded<ShowLocale>(R"({"locale":"en-US"})"), R"({"locale":"en-US"})");
    // Both spellings are sent with different values. "translation_json" converts to
    // "translationJson" and is dropped, so the value kept must be the one under "translationJSON".
    const ShowLocale locale = server.decode<ShowLocale>(
        R"({"locale":"de-DE","tagline":"Winter kommt","translation_json":{"x":1},"translationJSON":{"data":{}}})");
    EXPECT_EQ(locale.tagline, "Winter kommt");
    EXPECT_EQ(locale.translationJSON, plainDecoder().decode<AnyCodable>(R"({"data":{}})"));
    // The locale is required, and the optional fields are still strict once present: a number is
    // no title, and "en" is no UUID.
    expectFailures<ShowLocale>({
        {R"({"title":"Harbor"})", Kind::keyNotFound},
        {R"({"locale":null})", Kind::valueNotFound},
        {R"({"locale":"en","title":3})", Kind::typeMismatch},
        {R"({"locale":"en","id":"en"})", Kind::dataCorrupted},
    });
}

TEST(ShowMediaTest, ImagesVideosAndIdentifiersDecodeStrictly)
{
    // Language and country codes under every spelling the server may use.
    for (const char* key : {"iso_639_1", "iso639_1", "iso6391"}) {
        SCOPED_TRACE(key);
        const std::string member = std::string("\"") + key + "\":\"en\"";
        // All three spellings end up as "iso6391", since joining the parts of "iso_639_1" leaves
        // no letter to capitalize. That is also the key written on encoding, whichever spelling
        // came in.
        const ShowImage image = server.decode<ShowImage>(R"({"kind":"poster","file_path":"/a.jpg",)" + member + "}");
        EXPECT_EQ(image.iso639_1, "en");
        EXPECT_EQ(encoded(image), R"({"filePath":"/a.jpg","iso6391":"en","kind":"poster"})");
        EXPECT_EQ(server.decode<ShowVideo>(R"({"locale":"en-US",)" + member + "}").iso639_1, "en");
    }
    // The country code follows the same rule and may arrive with its underscores.
    EXPECT_EQ(server.decode<ShowVideo>(R"({"locale":"en-US","iso_3166_1":"US"})").iso3166_1, "US");
    EXPECT_EQ(reencoded<ShowImage>(R"({"kind":"poster","filePath":"/a.jpg"})"), R"({"filePath":"/a.jpg","kind":"poster"})");

    // A video's publication time is text: kept unchanged, never read as a date.
    const ShowVideo video = server.decode<ShowVideo>(R"({"locale":"en-US","published_at":"last spring"})");
    EXPECT_EQ(video.publishedAt, "last spring");
    EXPECT_EQ(encoded(video), R"({"locale":"en-US","publishedAt":"last spring"})");

    // No identifier is required, so an empty object is a valid record and is written back as one.
    const ShowExternalIDs none = server.decode<ShowExternalIDs>("{}");
    EXPECT_EQ(none, ShowExternalIDs(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, std::nullopt));
    EXPECT_EQ(encoded(none), "{}");
    // "imdb_id" converts to "imdbId" and matches nothing.
    EXPECT_EQ(server.decode<ShowExternalIDs>(R"({"imdb_id":"tt1","imdbID":"tt0944947"})").imdbID, "tt0944947");

    // Kind and file path are the required pair, and the numeric fields take neither digit strings
    // nor booleans.
    expectFailures<ShowImage>({
        {R"({"kind":"poster","filePath":null})", Kind::valueNotFound},
        {R"({"filePath":"/a.jpg"})", Kind::keyNotFound},
        {R"({"kind":"poster","filePath":"/a.jpg","width":"780"})", Kind::typeMismatch},
        {R"({"kind":"poster","filePath":"/a.jpg","voteAverage":true})", Kind::typeMismatch},
    });
    // A number for `publishedAt` is refused because this record keeps text. The videos inside a
    // show list item differ: there the same key is written as a number of seconds.
    expectFailures<ShowVideo>({
        {R"({"site":"YouTube"})", Kind::keyNotFound},
        {R"({"locale":"en","publishedAt":1700000000})", Kind::typeMismatch},
        {R"({"locale":"en","official":1})", Kind::typeMismatch},
        {R"({"locale":"en","size":"1080"})", Kind::typeMismatch},
    });
    // The first case has the wrong JSON type, while the second is text, as expected, but not a
    // UUID.
    expectFailures<ShowExternalIDs>({
        {R"({"imdbID":7})", Kind::typeMismatch},
        {R"({"showID":"tt1"})", Kind::dataCorrupted},
    });
    // Null is allowed for the flag and means unknown, which differs from false.
    EXPECT_EQ(server.decode<ShowVideo>(R"({"locale":"en","official":null})").official, std::nullopt);
}

TEST(ShowMediaTest, EqualityCoversEveryField)
{
    // 0.667 has no exact binary form, so the round trip also requires the written digits to read
    // back as the same double.
    const ShowImage image(uuidOf(1), uuidOf(2), "poster", "/a.jpg", "en", 780, 1170, std::nullopt, 4, 0.667,
                          secondsAfter1970(1'700'000'000));
    EXPECT_EQ(roundTripped(image), image);
    ShowImage laterImage = image;
    // A single second is enough to make two images differ.
    laterImage.createdAt = secondsAfter1970(1'700'000'001);
    ShowImage ratedImage = image;
    ratedImage.voteAverage = 5.5;
    ShowImage otherShow = image;
    otherShow.showID.reset();
    for (const ShowImage& changed : {laterImage, ratedImage, otherShow}) {
        EXPECT_NE(changed, image);
    }

    const ShowVideo video(uuidOf(1), uuidOf(2), "en-US", "YouTube", "abc", "Trailer", "Official Trailer", true,
                          "2011-03-01", "en", "US", 1080, secondsAfter1970(5));
    EXPECT_EQ(roundTripped(video), video);
    ShowVideo otherText = video;
    // The trailing space makes the texts differ, so publication times are compared character by
    // character, without trimming or reading them as dates.
    otherText.publishedAt = "2011-03-01 ";
    ShowVideo unofficial = video;
    unofficial.official = false;
    for (const ShowVideo& changed : {otherText, unofficial}) {
        EXPECT_NE(changed, video);
    }

    const ShowExternalIDs ids(uuidOf(1), uuidOf(2), "tt0944947", "Q23572", std::nullopt, std::nullopt, "GameOfThrones");
    EXPECT_EQ(roundTripped(ids), ids);
    ShowExternalIDs noTwitter = ids;
    // Clearing one identifier must break equality even though the rest still match.
    noTwitter.twitterID.reset();
    EXPECT_NE(noTwitter, ids);
}

TEST(ShowPublicTMDBTest, MissingPartsGiveEmptyListsAndAbsentRecords)
{
    // The seven lists are written even when empty, while `core` and `externalIDs` are left out
    // when absent. Sorting is by character code, which puts capitals first, so "localTrailers"
    // comes before "locales".
    const std::string empty = R"({"credits":[],"images":[],"keywords":[],"localTrailers":[],"locales":[],)"
                              R"("related":[],"videos":[]})";
    // A missing part and a null part give the same mirror. This is more lenient than a show list
    // item, where a null list is an error.
    for (const std::string& json : {std::string("{}"),
                                    std::string(R"({"core":null,"locales":null,"images":null,"videos":null,)"
                                                R"("localTrailers":null,"credits":null,"keywords":null,)"
                                                R"("related":null,"externalIDs":null})")}) {
        SCOPED_TRACE(json);
        const ShowPublicTMDB mirror = server.decode<ShowPublicTMDB>(json);
        EXPECT_EQ(mirror.core, std::nullopt);
        EXPECT_EQ(mirror.externalIDs, std::nullopt);
        EXPECT_TRUE(mirror.locales.empty() && mirror.images.empty() && mirror.videos.empty() &&
                    mirror.localTrailers.empty() && mirror.credits.empty() && mirror.keywords.empty() &&
                    mirror.related.empty());
        EXPECT_EQ(encoded(mirror), empty);
    }

    // The arguments are positional and the third is `tmdbID`; the remaining ones are absent. A
    // field added to the core shifts the positions after it.
    const ShowPublicTMDB withCore(ShowTMDBCore(std::nullopt, std::nullopt, 7, std::nullopt, std::nullopt,
                                               std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                               std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                               std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                               std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                               std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                               std::nullopt),
                                  {}, {}, {}, {}, {}, {}, {}, std::nullopt);
    // `substr(1)` drops the opening brace of the empty mirror so that the core can be placed in
    // front, where its key sorts before "credits".
    EXPECT_EQ(encoded(withCore), R"({"core":{"tmdbID":7},)" + empty.substr(1));
}

TEST(ShowPublicTMDBTest, ListsKeepOrderAndSnakeCaseKeysMatchOnlyWhenTheyConvertBack)
{
    // The asset identifier is sent under both spellings. "trailer_asset_id" converts to
    // "trailerAssetId" and is ignored, so its value "x" is not parsed as a UUID and the one ending
    // in "ID" is used.
    const std::string trailer = R"({"site":"YouTube","key":"k","locale":"en-US","playback":{"kind":"hls",)"
                                R"("trailer_asset_id":"x","trailerAssetID":)" +
                                quotedID(9) + R"(,"streamIdentifier":"s"}})";
    const ShowPublicTMDB mirror = server.decode<ShowPublicTMDB>(
        R"({"core":{"tmdbID":1399},"locales":[{"locale":"en-US"},{"locale":"de-DE"}],)"
        R"("credits":[{"credit":{"isCast":true,"creditID":"a"}},{"credit":{"isCast":false,"creditID":"b"}}],)"
        R"("keywords":[{"tmdbKeywordID":1,"name":"dragon"}],"related":[{"relatedTmdbID":2,"relation":"similar",)"
        R"("locale":"en-US"}],"local_trailers":[)" +
        trailer + R"(],"external_ids":{"imdbID":"tt0944947"}})");
    ASSERT_TRUE(mirror.core.has_value());
    EXPECT_EQ(mirror.core->tmdbID, 1399);
    // Size checks like this one stop the test before it would index past the end of a list.
    ASSERT_EQ(mirror.locales.size(), 2U);
    EXPECT_EQ(mirror.locales[1].locale, "de-DE");
    ASSERT_EQ(mirror.credits.size(), 2U);
    // The second credit is still second, so the order of the server's list is kept.
    EXPECT_EQ(mirror.credits[1].credit.creditID, "b");
    EXPECT_EQ(mirror.keywords.size(), 1U);
    EXPECT_EQ(mirror.related.size(), 1U);
    // "local_trailers" converts back to "localTrailers"; "external_ids" becomes "externalIds".
    ASSERT_EQ(mirror.localTrailers.size(), 1U);
    EXPECT_EQ(mirror.localTrailers[0].playback.trailerAssetID, uuidOf(9));
    EXPECT_EQ(mirror.externalIDs, std::nullopt);
}

TEST(ShowPublicTMDBTest, AnyBadPartFailsTheWholeMirror)
{
    // Each path leads to the failing spot: names are joined by dots and list positions count from
    // zero, so "credits[1]" is the second credit. A missing key is reported under its own name,
    // not that of the object lacking it. A value of the wrong type at the top level gives an empty
    // path. Leaving a part out is fine, but a part that is present must be valid.
    const std::vector<std::pair<std::string, std::string>> failing = {
        {R"({"core":{"originalName":"x"}})", "core.tmdbID"},
        {R"({"locales":{}})", "locales"},
        {R"({"locales":"en-US"})", "locales"},
        {R"({"credits":[{"credit":{"isCast":true,"creditID":"a"}},{"credit":{"isCast":true}}]})",
         "credits[1].credit.creditID"},
        {R"({"images":[{"kind":"poster"}]})", "images[0].filePath"},
        {R"({"videos":[{"locale":"en","publishedAt":5}]})", "videos[0].publishedAt"},
        {R"({"keywords":[null]})", "keywords[0]"},
        {R"({"related":[{"relatedTmdbID":"2","relation":"similar","locale":"en"}]})", "related[0].relatedTmdbID"},
        {R"({"externalIDs":{"id":"x"}})", "externalIDs.id"},
        {R"({"externalIDs":[]})", "externalIDs"},
        {"[]", ""},
    };
    for (const auto& [json, path] : failing) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodingFailure<ShowPublicTMDB>(server, json).codingPath(), path);
    }
}

} // namespace ShowMirrorTests
