// The records of a movie's movie-database mirror, read as the server sends them: through the
// snake-case converting decoder.
#include "movie_test_support.h"

#include "client/domain/entities/movie/Collection.h"
#include "client/domain/entities/movie/MovieAltTitle.h"
#include "client/domain/entities/movie/MovieCredit.h"
#include "client/domain/entities/movie/MovieImage.h"
#include "client/domain/entities/movie/MovieRelated.h"
#include "client/domain/entities/movie/MovieRelease.h"
#include "client/domain/entities/movie/MovieTMDBCore.h"
#include "client/domain/entities/movie/MovieVideo.h"

#include <functional>

using namespace Vantrel;
using namespace Vantrel::MovieTesting;

namespace {

// Built once before the tests start and shared by them; being const, it cannot be reconfigured by
// one test for the next.
const JSONDecoder server = snakeCaseDecoder();

/// Decodes `json` as a `T` through the server decoder and writes it again with keys as written.
template <class T>
std::string reencoded(const std::string& json)
{
    // Keys come out in the record's own spelling, so a "file_path" that was read is written as
    // "filePath".
    return encoded(server.decode<T>(json));
}

struct FailingCase {
    std::string json;
    // A missing required key gives keyNotFound and null in its place valueNotFound. The wrong kind
    // of JSON value gives typeMismatch, and the right kind with content the field cannot hold,
    // such as 1.5 for an integer or "603" for a UUID, gives dataCorrupted.
    DecodingError::Kind kind;
};

template <class T>
void expectFailures(const std::vector<FailingCase>& cases)
{
    // The comparison does not stop the test, so one wrong kind still lets the remaining cases run,
    // and the trace names the JSON at fault.
    for (const auto& [json, kind] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodingFailure<T>(server, json).kind(), kind);
    }
}

using Kind = DecodingError::Kind;

} // namespace

TEST(MovieTMDBCoreTest, OnlyTheIdentifierIsRequiredAndTypesAreStrict)
{
    const MovieTMDBCore bare = server.decode<MovieTMDBCore>(R"({"tmdbID":603})");
    EXPECT_EQ(bare.tmdbID, 603);
    EXPECT_EQ(bare.id, std::nullopt);
    EXPECT_EQ(bare.releaseDate, std::nullopt);
    EXPECT_EQ(bare.genresJSON, std::nullopt);
    EXPECT_EQ(encoded(bare), R"({"tmdbID":603})");

    // Text and fractions fail in different ways: "603" is no number at all, while a runtime of 1.5
    // is a number that an integer cannot hold. Optional fields are just as strict once they are
    // present.
    expectFailures<MovieTMDBCore>({
        {R"({"imdbID":"tt0133093"})", Kind::keyNotFound},
        {R"({"tmdbID":null})", Kind::valueNotFound},
        {R"({"tmdbID":"603"})", Kind::typeMismatch},
        {R"({"tmdbID":603,"runtime":1.5})", Kind::dataCorrupted},
        {R"({"tmdbID":603,"adult":0})", Kind::typeMismatch},
        {R"({"tmdbID":603,"voteAverage":"8.2"})", Kind::typeMismatch},
        {R"({"tmdbID":603,"id":"603"})", Kind::dataCorrupted},
    });
    // "tmdb_id" converts to "tmdbId", which is not the field's key.
    decodingFailure<MovieTMDBCore>(server, R"({"tmdb_id":603})");
}

TEST(MovieTMDBCoreTest, ReleaseDateFollowsTheSharedDateRule)
{
    // Seconds are accepted as a number or as text and give the same moment. The two ISO texts name
    // a moment nine days later, 777600 seconds on, and the fraction .250 adds 250 milliseconds.
    const std::vector<std::pair<std::string, Date>> accepted = {
        {"922060800", secondsAfter1970(922060800)},
        {R"("922060800")", secondsAfter1970(922060800)},
        {R"("1999-03-31T00:00:00Z")", secondsAfter1970(922838400)},
        {R"("1999-03-31T00:00:00.250Z")", secondsAfter1970(922838400, 250)},
    };
    for (const auto& [value, date] : accepted) {
        SCOPED_TRACE(value);
        EXPECT_EQ(server.decode<MovieTMDBCore>(R"({"tmdbID":603,"release_date":)" + value + "}").releaseDate, date);
    }
    // A day without a time is refused even though the field is optional. Being text, it has an
    // acceptable JSON type, so the error is dataCorrupted and not typeMismatch.
    const DecodingError bareDate =
        decodingFailure<MovieTMDBCore>(server, R"({"tmdbID":603,"release_date":"2023-05-12"})");
    EXPECT_EQ(bareDate.kind(), Kind::dataCorrupted);
    EXPECT_EQ(bareDate.debugDescription(), "Unsupported date format");
}

TEST(MovieTMDBCoreTest, JSONFieldsKeepAnyValueAndNullIsAbsent)
{
    // The kept fields receive an array, an object, text, a number and null in turn, beside
    // ordinary typed fields, so a mix-up between the two would show.
    const std::string json =
        R"({"tmdbID":603,"genresJSON":[{"id":28,"name":"Action"}],"productionCountriesJSON":{"iso_3166_1":"US"},)"
        R"("spokenLanguagesJSON":"en","belongsToCollectionJSON":7.5,"productionCompaniesJSON":null,)"
        R"("vote_average":8.2,"runtime":136,"adult":false,"poster_path":"/p.jpg"})";
    const MovieTMDBCore core = server.decode<MovieTMDBCore>(json);
    // The expected object lists its keys in the other order, which must not matter.
    EXPECT_EQ(core.genresJSON, plainDecoder().decode<AnyCodable>(R"([{"name":"Action","id":28}])"));
    EXPECT_EQ(core.spokenLanguagesJSON, AnyCodable("en"));
    EXPECT_EQ(core.belongsToCollectionJSON, AnyCodable(7.5));
    // Null for the whole field means absent, so it is also missing from the text written below.
    EXPECT_EQ(core.productionCompaniesJSON, std::nullopt);
    EXPECT_EQ(core.voteAverage, 8.2);
    EXPECT_EQ(core.posterPath, "/p.jpg");
    // Keys inside a kept value are data: "iso_3166_1" stays as sent.
    EXPECT_EQ(encoded(core), R"({"adult":false,"belongsToCollectionJSON":7.5,"genresJSON":[{"id":28,"name":"Action"}],)"
                             R"("posterPath":"/p.jpg","productionCountriesJSON":{"iso_3166_1":"US"},)"
                             R"("runtime":136,"spokenLanguagesJSON":"en","tmdbID":603,"voteAverage":8.2})");
}

TEST(MovieMirrorKeysTest, LanguageAndCountryCodesUnderEverySpelling)
{
    // Conversion drops the underscores, and raising the first character of "639" or "1" changes
    // nothing, so "iso_639_1" and "iso639_1" both become "iso6391". The third spelling has no
    // underscore and passes as it is.
    for (const char* key : {"iso639_1", "iso_639_1", "iso6391"}) {
        SCOPED_TRACE(key);
        const std::string member = std::string(R"(")") + key + R"(":"en")";
        const MovieImage image = server.decode<MovieImage>(R"({"kind":"poster","filePath":"/a.jpg",)" + member + "}");
        EXPECT_EQ(image.iso639_1, "en");
        // Whichever spelling came in, the key written is "iso6391", not the field name iso639_1.
        EXPECT_EQ(encoded(image), R"({"filePath":"/a.jpg","iso6391":"en","kind":"poster"})");
        EXPECT_EQ(server.decode<MovieVideo>("{" + member + "}").iso639_1, "en");
    }
    // A key without the final digit is an unknown member. The field is optional, so nothing fails
    // and the code stays absent.
    EXPECT_EQ(server.decode<MovieImage>(R"({"kind":"poster","filePath":"/a.jpg","iso639":"en"})").iso639_1,
              std::nullopt);
    EXPECT_EQ(server.decode<MovieVideo>(R"({"iso639":"en"})").iso639_1, std::nullopt);

    // The country code follows the same path: all three spellings arrive as "iso31661".
    for (const char* key : {"iso3166_1", "iso_3166_1", "iso31661"}) {
        SCOPED_TRACE(key);
        const std::string member = std::string(R"(")") + key + R"(":"US")";
        EXPECT_EQ(server.decode<MovieVideo>("{" + member + "}").iso3166_1, "US");
        EXPECT_EQ(server.decode<MovieAltTitle>(R"({"title":"T",)" + member + "}").iso3166_1, "US");
        // With no other member sent, the output also shows that a release has no required keys.
        EXPECT_EQ(reencoded<MovieRelease>("{" + member + "}"), R"({"iso31661":"US"})");
    }
}

TEST(MovieMirrorKeysTest, SnakeCaseFormsReachOnlyKeysWithoutInnerCapitals)
{
    // Each of these keys has ordinary words after its underscores, so raising one letter gives the
    // field's exact key: "aspect_ratio" becomes "aspectRatio".
    const MovieImage image =
        server.decode<MovieImage>(R"({"kind":"backdrop","file_path":"/b.jpg","vote_average":5.3,"aspect_ratio":1.78})");
    EXPECT_EQ(image.filePath, "/b.jpg");
    EXPECT_EQ(image.voteAverage, 5.3);
    EXPECT_EQ(image.aspectRatio, 1.78);
    EXPECT_EQ(server.decode<MovieVideo>(R"({"published_at":100})").publishedAt, secondsAfter1970(100));

    // "credit_id" becomes "creditId", "related_tmdb_id" "relatedTmdbId", "descriptors_json"
    // "descriptorsJson": none of them is a key of these records.
    expectFailures<MovieCredit>({{R"({"is_cast":true,"credit_id":"c1"})", Kind::keyNotFound},
                                 {R"({"credit_id":"c1"})", Kind::keyNotFound}});
    // A required key that conversion misses shows up as an error, here keyNotFound for the related
    // identifier.
    expectFailures<MovieRelated>({{R"({"related_tmdb_id":1,"relation":"similar","locale":"en"})", Kind::keyNotFound}});
    // An optional key missed in the same way raises no error: the descriptors are just absent.
    // Code that reads this record cannot tell a misspelled key from one that was not sent.
    EXPECT_EQ(server.decode<MovieRelease>(R"({"descriptors_json":["x"]})").descriptorsJSON, std::nullopt);
    // "created_at" does reach its field, since "createdAt" has no run of capitals.
    EXPECT_EQ(server.decode<MovieCredit>(R"({"isCast":true,"creditID":"c1","created_at":100})").createdAt,
              secondsAfter1970(100));
}

TEST(MovieImageTest, RequiredKeysTypesAndEquality)
{
    // An unknown member is ignored, whatever its value, and is not carried into the written text.
    EXPECT_EQ(reencoded<MovieImage>(R"({"kind":"poster","filePath":"/a.jpg","extra":[1]})"),
              R"({"filePath":"/a.jpg","kind":"poster"})");
    // Besides the required kind and path, optional fields are checked too: a width in quotes or a
    // creation day without a time fails the image.
    expectFailures<MovieImage>({
        {R"({"kind":"poster"})", Kind::keyNotFound},
        {R"({"kind":null,"filePath":"/a.jpg"})", Kind::valueNotFound},
        {R"({"kind":"poster","filePath":"/a.jpg","width":"500"})", Kind::typeMismatch},
        {R"({"kind":"poster","filePath":"/a.jpg","createdAt":"2023-05-12"})", Kind::dataCorrupted},
    });

    const MovieImage image = server.decode<MovieImage>(
        R"({"id":"00000000-0000-0000-0000-0000000000ab","kind":"poster","filePath":"/a.jpg","width":500,)"
        R"("height":750,"vote_count":3,"created_at":100})");
    EXPECT_EQ(image.id, uuidOf(0xAB));
    EXPECT_EQ(roundTripped(image), image);
    // Each change touches one field of an otherwise equal image, so an equality that skipped that
    // field would be caught. The date moves by a single second, from 100 to 101.
    const std::vector<std::pair<const char*, std::function<void(MovieImage&)>>> changes = {
        {"id", [](MovieImage& i) { i.id = std::nullopt; }},
        {"createdAt", [](MovieImage& i) { i.createdAt = secondsAfter1970(101); }},
        {"voteCount", [](MovieImage& i) { i.voteCount = std::nullopt; }},
    };
    for (const auto& [field, change] : changes) {
        SCOPED_TRACE(field);
        // A fresh copy for each case keeps the changes from adding up.
        MovieImage other = image;
        change(other);
        EXPECT_NE(other, image);
    }
}

TEST(MovieVideoTest, EveryFieldIsOptionalButTyped)
{
    // An empty object is a valid video, and it equals one built with nothing set.
    const MovieVideo empty = server.decode<MovieVideo>("{}");
    EXPECT_EQ(empty, MovieVideo(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(encoded(empty), "{}");

    // All four forms name the same second, 2023-11-14 at 22:13:20 UTC. The last adds a fraction of
    // one digit: .5 means 500 milliseconds, not 5.
    const std::vector<std::pair<std::string, Date>> dates = {
        {"1700000000", secondsAfter1970(1700000000)},
        {R"("1700000000")", secondsAfter1970(1700000000)},
        {R"("2023-11-14T22:13:20Z")", secondsAfter1970(1700000000)},
        {R"("2023-11-14T22:13:20.5Z")", secondsAfter1970(1700000000, 500)},
    };
    for (const auto& [value, date] : dates) {
        SCOPED_TRACE(value);
        EXPECT_EQ(server.decode<MovieVideo>(R"({"published_at":)" + value + "}").publishedAt, date);
    }
    EXPECT_EQ(decodingFailure<MovieVideo>(server, R"({"publishedAt":"2023-05-12"})").debugDescription(),
              "Unsupported date format");
    // Optional does not mean lenient here: a value of the wrong kind fails the record and is not
    // treated as absent. In particular, a bad "id" fails a video, though it would not fail a list
    // item.
    expectFailures<MovieVideo>({
        {R"({"official":1})", Kind::typeMismatch},
        {R"({"size":1.5})", Kind::dataCorrupted},
        {R"({"key":7})", Kind::typeMismatch},
        {R"({"id":"not-a-uuid"})", Kind::dataCorrupted},
    });
    const MovieVideo trailer = server.decode<MovieVideo>(
        R"({"site":"YouTube","key":"k","type":"Trailer","name":"N","official":true,"publishedAt":5,"size":1080})");
    EXPECT_EQ(roundTripped(trailer), trailer);
    // Starts from a complete video, so the official flag is the only difference left to compare.
    MovieVideo unofficial = trailer;
    unofficial.official = false;
    EXPECT_NE(unofficial, trailer);
}

TEST(MovieCreditTest, CompletedCreditRecord)
{
    // The cast flag and the credit identifier are the two members a credit cannot do without; the
    // rest stay absent and are left out when written.
    const MovieCredit crew = server.decode<MovieCredit>(R"({"isCast":false,"creditID":"52fe4"})");
    EXPECT_EQ(crew, MovieCredit(std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "52fe4",
                                std::nullopt));
    EXPECT_EQ(encoded(crew), R"({"creditID":"52fe4","isCast":false})");

    // The cast flag has no default: null, the text "true" or a missing credit identifier all fail.
    // An order of 0.5 is refused, not rounded.
    expectFailures<MovieCredit>({
        {R"({"isCast":null,"creditID":"c"})", Kind::valueNotFound},
        {R"({"isCast":true})", Kind::keyNotFound},
        {R"({"isCast":"true","creditID":"c"})", Kind::typeMismatch},
        {R"({"isCast":true,"creditID":"c","order":0.5})", Kind::dataCorrupted},
        {R"({"isCast":true,"creditID":"c","createdAt":"2023-05-12"})", Kind::dataCorrupted},
    });

    // An order of 0 is a real position and must survive being written and read again; treating
    // zero as absent would make the round trip fail.
    const MovieCredit cast = server.decode<MovieCredit>(
        R"({"id":"00000000-0000-0000-0000-000000000001","isCast":true,"character":"Neo","order":0,)"
        R"("creditID":"c1","createdAt":"2023-11-14T22:13:20Z"})");
    EXPECT_EQ(roundTripped(cast), cast);
    // The record's own identifier and creation date count towards equality, even when everything
    // else about the credit matches.
    MovieCredit otherID = cast;
    otherID.id = uuidOf(2);
    EXPECT_NE(otherID, cast);
    MovieCredit otherDate = cast;
    otherDate.createdAt = std::nullopt;
    EXPECT_NE(otherDate, cast);
}

TEST(MovieAltTitleAndReleaseTest, DecodeStrictlyAndKeepWhatArrived)
{
    // The title is required: a country code and a type do not make up for it.
    expectFailures<MovieAltTitle>({{R"({"iso_3166_1":"DE","type":"working title"})", Kind::keyNotFound},
                                   {R"({"title":5})", Kind::typeMismatch}});
    const MovieAltTitle title = server.decode<MovieAltTitle>(R"({"title":"Matrix","type":"short"})");
    EXPECT_EQ(roundTripped(title), title);

    // The type is not checked against a list of known values: -7 and 42 are kept just like 3.
    for (const char* type : {"3", "0", "-7", "42"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(server.decode<MovieRelease>(std::string(R"({"type":)") + type + "}").type, std::stoll(type));
    }
    // The JSON is already in the form the encoder writes, without spaces and with "certification"
    // before "descriptorsJSON", so the whole text can be compared after one pass. An empty array
    // and the number 0 are kept as values.
    for (const char* descriptors : {"[]", R"(["violence",{"a":[1,null]}])", R"({"b":1})", "0"}) {
        SCOPED_TRACE(descriptors);
        const std::string json = std::string(R"({"certification":"R","descriptorsJSON":)") + descriptors + "}";
        EXPECT_EQ(server.decode<MovieRelease>(json).descriptorsJSON, plainDecoder().decode<AnyCodable>(descriptors));
        EXPECT_EQ(reencoded<MovieRelease>(json), json);
    }
    const MovieRelease nullDescriptors =
        server.decode<MovieRelease>(R"({"certification":"R","descriptorsJSON":null,"releaseDate":100})");
    EXPECT_EQ(nullDescriptors.descriptorsJSON, std::nullopt);
    // The date is written as plain seconds, the number 100, while the null descriptors disappear.
    EXPECT_EQ(encoded(nullDescriptors), R"({"certification":"R","releaseDate":100})");
    // The release date here follows the moment rule, so a day without a time is refused. The type
    // must be a whole number and not text.
    expectFailures<MovieRelease>({
        {R"({"type":"3"})", Kind::typeMismatch},
        {R"({"type":3.5})", Kind::dataCorrupted},
        {R"({"releaseDate":"1999-03-31"})", Kind::dataCorrupted},
        {R"({"certification":18})", Kind::typeMismatch},
    });
}

TEST(MovieRelatedTest, RequiredKeysAndTextDate)
{
    // The release date is kept as text in this record, so a day without a time is fine here,
    // although it fails the date field of MovieTMDBCore.
    const MovieRelated related = server.decode<MovieRelated>(
        R"({"relatedTmdbID":604,"relation":"sequel","locale":"en-US","release_date":"2003-05-15","vote_count":9})");
    EXPECT_EQ(related.releaseDate, "2003-05-15");
    EXPECT_EQ(related.voteCount, 9);
    EXPECT_EQ(roundTripped(related), related);
    EXPECT_EQ(encoded(related), R"({"locale":"en-US","relatedTmdbID":604,"relation":"sequel",)"
                                R"("releaseDate":"2003-05-15","voteCount":9})");

    // The last case sends 1052956800, which is 2003-05-15 in seconds. A text field does not
    // convert it, so it is a typeMismatch and not an accepted date.
    const std::string required = R"("relatedTmdbID":604,"relation":"sequel","locale":"en-US")";
    expectFailures<MovieRelated>({
        {R"({"relation":"sequel","locale":"en-US"})", Kind::keyNotFound},
        {R"({"relatedTmdbID":604,"locale":"en-US"})", Kind::keyNotFound},
        {R"({"relatedTmdbID":604,"relation":"sequel"})", Kind::keyNotFound},
        {R"({"relatedTmdbID":"604","relation":"sequel","locale":"en-US"})", Kind::typeMismatch},
        {"{" + required + R"(,"releaseDate":1052956800})", Kind::typeMismatch},
    });

    const MovieRelated withoutID(std::nullopt, 1, "similar", "en", std::nullopt, std::nullopt, std::nullopt,
                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    MovieRelated rated = withoutID;
    // A popularity of 0.0 is a stated score and must differ from having none.
    rated.popularity = 0.0;
    EXPECT_NE(rated, withoutID);
}

TEST(CollectionTest, RecordsOfACollection)
{
    // Two similar keys are sent side by side: "translation_json" converts to "translationJson" and
    // is ignored, while "translationJSON" fills the field. Seeing "x" in the result would mean the
    // wrong one was read.
    const MoviePublicCollectionInfo info = server.decode<MoviePublicCollectionInfo>(
        R"({"collection":{"tmdbID":2344,"poster_path":"/c.jpg"},"locales":[{"locale":"en-US","name":"The Matrix",)"
        R"("translation_json":{"x":1},"translationJSON":{"title":"Matrix","data":{"iso_639_1":"en"},"n":null}}],)"
        R"("images":[]})");
    EXPECT_EQ(info.collection, Collection(std::nullopt, 2344, "/c.jpg", std::nullopt, std::nullopt, std::nullopt));
    EXPECT_TRUE(info.images.empty());
    // Stops the test if the list is empty, before the first locale is used below.
    ASSERT_EQ(info.locales.size(), 1u);
    // Keys inside the translation are data, so "iso_639_1" keeps its underscores. The null under
    // "n" is kept as a member that holds null.
    const CollectionLocale::Translation expected = {
        {"title", AnyCodable("Matrix")},
        {"data", AnyCodable(AnyCodable::Object{{"iso_639_1", AnyCodable("en")}})},
        {"n", AnyCodable()},
    };
    EXPECT_EQ(info.locales[0].translationJSON, expected);
    // Keys are sorted at each level, also inside the translation, where "data" now comes before
    // "n" and "title".
    EXPECT_EQ(encoded(info), R"({"collection":{"posterPath":"/c.jpg","tmdbID":2344},"images":[],"locales":[)"
                             R"({"locale":"en-US","name":"The Matrix","translationJSON":)"
                             R"({"data":{"iso_639_1":"en"},"n":null,"title":"Matrix"}}]})");

    // Null for the whole translation means it is absent, unlike the null of a single member above,
    // which is kept.
    EXPECT_EQ(server.decode<CollectionLocale>(R"({"locale":"de","translationJSON":null})").translationJSON,
              std::nullopt);
    // A collection's translation must be an object, so text or an array fails; the translation of
    // a MovieLocale takes any kind of value.
    expectFailures<CollectionLocale>({{R"({"name":"Matrix"})", Kind::keyNotFound},
                                      {R"({"locale":"de","translationJSON":"Matrix"})", Kind::typeMismatch},
                                      {R"({"locale":"de","translationJSON":[1]})", Kind::typeMismatch}});
    // Both lists are required, and a null list is not read as an empty one. A collection with an
    // "id" but no "tmdbID" fails, and so does the whole record when one image lacks its path.
    expectFailures<MoviePublicCollectionInfo>({
        {R"({"collection":{"tmdbID":1},"locales":[]})", Kind::keyNotFound},
        {R"({"collection":{"tmdbID":1},"locales":[],"images":null})", Kind::valueNotFound},
        {R"({"collection":{"id":"00000000-0000-0000-0000-000000000001"},"locales":[],"images":[]})",
         Kind::keyNotFound},
        {R"({"collection":{"tmdbID":1},"locales":[],"images":[{"kind":"poster"}]})", Kind::keyNotFound},
    });

    // Mixes a converted key, "backdrop_path", with "tmdbID" as sent, since both have to reach
    // their fields through the same decoder.
    const Collection full = server.decode<Collection>(
        R"({"id":"00000000-0000-0000-0000-000000000001","tmdbID":1,"backdrop_path":"/b","updated_at":5})");
    EXPECT_EQ(roundTripped(full), full);
    Collection later = full;
    // One second is the only difference, from 5 to 6, so equality has to compare the update time.
    later.updatedAt = secondsAfter1970(6);
    EXPECT_NE(later, full);
}

TEST(MovieMirrorRecordsTest, NumbersBeyondADoubleFailTheRecord)
{
    // Every decoded record must be writable again: an infinite score would not be.
    expectFailures<MovieImage>({{R"({"kind":"poster","filePath":"/a","vote_average":1e999})", Kind::dataCorrupted},
                                {R"({"kind":"poster","filePath":"/a","aspect_ratio":-1e999})", Kind::dataCorrupted}});
    // The largest double is about 1.8e308, so 1e400 would overflow to infinity, which JSON cannot
    // express.
    expectFailures<MovieTMDBCore>({{R"({"tmdbID":1,"popularity":1e400})", Kind::dataCorrupted}});
    expectFailures<MovieRelated>(
        {{R"({"relatedTmdbID":1,"relation":"r","locale":"en","vote_average":1e999})", Kind::dataCorrupted}});
}

TEST(MovieMirrorRecordsTest, RequiredKeysAloneEncodeBackToExactlyThemselves)
{
    // Each text holds just the required keys, already sorted, so any default written for an absent
    // field would show up as extra text. The function wrapper gives the different record types one
    // signature, so a single table can hold them all. Empty lists appear only in the last case,
    // where they are required.
    const std::vector<std::pair<std::string, std::function<std::string(const std::string&)>>> cases = {
        {R"({"filePath":"/a.jpg","kind":"poster"})", reencoded<MovieImage>},
        {R"({"filePath":"/a.jpg","kind":"logo"})", reencoded<CollectionImage>},
        {R"({"creditID":"c","isCast":true})", reencoded<MovieCredit>},
        {R"({"tmdbID":1})", reencoded<Collection>},
        {R"({"tmdbID":1})", reencoded<MovieTMDBCore>},
        {R"({"title":"T"})", reencoded<MovieAltTitle>},
        {R"({"locale":"en","relatedTmdbID":1,"relation":"r"})", reencoded<MovieRelated>},
        {R"({"locale":"en"})", reencoded<CollectionLocale>},
        {R"({"collection":{"tmdbID":1},"images":[],"locales":[]})", reencoded<MoviePublicCollectionInfo>},
    };
    for (const auto& [json, reencode] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(reencode(json), json);
    }
}
