/*
 * Checks how people, their details, their credits and pages of credits are read from JSON that may
 * come from the movie database or from the library's own server. The same fact may arrive under
 * several keys, as a number or as text, so most tests pair a JSON text with the value it must
 * give, often through both decoders. Required keys must fail with an exact message, while
 * unreadable optional ones are simply left empty. Encoding uses one set of key names, and round
 * trips show that those names can be read back.
 */
#include "movie_test_support.h"

#include "client/domain/entities/movie/Person.h"
#include "client/domain/entities/movie/PersonDetail.h"
#include "client/domain/entities/movie/PersonFilmographyPage.h"

using namespace Vantrel;
using namespace Vantrel::MovieTesting;

namespace {

// The same identifier as uuidOf(0xAB), in lower-case digits.
constexpr const char* idText = "00000000-0000-0000-0000-0000000000ab";

// Compares the full description, so the test fixes which key is reported when several would have
// served.
template <class T>
void expectMissingKey(const JSONDecoder& decoder, const std::string& json, const std::string& name)
{
    SCOPED_TRACE(json);
    const DecodingError error = decodingFailure<T>(decoder, json);
    EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound);
    EXPECT_EQ(error.debugDescription(), "No value associated with key " + name);
}

// Leaves the remaining five fields empty, so a comparison also shows that decoding filled in
// nothing extra.
Person personNamed(std::optional<boost::uuids::uuid> id, std::int64_t tmdbPersonID)
{
    return Person(id, tmdbPersonID, "Ada", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

} // namespace

TEST(PersonTest, IdentifiersComeFromSeveralKeys)
{
    const std::string uuid = std::string("\"") + idText + "\"";
    // "id" has two meanings: a UUID text is the record's identifier, and a number is the person
    // number. Digits in quotes, as in "287", are accepted as a number. In the last case
    // "tmdbPersonID" wins over the 1 and the 2, and the numeric "id" leaves the identifier empty.
    const std::vector<std::pair<std::string, Person>> cases = {
        {R"({"id":287,"name":"Ada"})", personNamed(std::nullopt, 287)},
        {R"({"id":)" + uuid + R"(,"tmdbPersonID":287,"name":"Ada"})", personNamed(uuidOf(0xAB), 287)},
        {R"({"id":)" + uuid + R"(,"tmdbID":"287","name":"Ada"})", personNamed(uuidOf(0xAB), 287)},
        {R"({"tmdbPersonID":"287","tmdbID":1,"id":2,"name":"Ada"})", personNamed(std::nullopt, 287)},
    };
    for (const auto& [json, expected] : cases) {
        for (const auto& [name, decoder] : bothDecoders()) {
            EXPECT_EQ(decoder.decode<Person>(json), expected) << name << " " << json;
        }
    }
    // The identifier text is no integer; "tmdbPersonID" is looked at before "name".
    expectMissingKey<Person>(plainDecoder(), R"({"id":)" + uuid + R"(,"name":"Ada"})", "tmdbPersonID");
    expectMissingKey<Person>(plainDecoder(), R"({"tmdbPersonID":287})", "name");
    // With both required values missing, the number is the one reported, which fixes the order of
    // the lookups.
    expectMissingKey<Person>(plainDecoder(), R"({})", "tmdbPersonID");
    // Through the converting decoder "tmdb_person_id" becomes "tmdbPersonId", which no key names.
    expectMissingKey<Person>(snakeCaseDecoder(), R"({"tmdb_person_id":287,"name":"Ada"})", "tmdbPersonID");
    decodingFailure<Person>(plainDecoder(), "[]");
}

TEST(PersonTest, OptionalFieldsNeverFailThePerson)
{
    // A gender of 1.5 is not a whole number and "1970-01-01" has no time, so both fields stay
    // empty without an error. The valid "updated_at" is one minute and forty seconds after the
    // epoch, hence 100 below.
    const std::string json = R"({"id":1,"name":"Ada","gender":1.5,"original_name":"Ada L.",)"
                             R"("profile_path":"/a.jpg","created_at":"1970-01-01","updated_at":"1970-01-01T00:01:40Z"})";
    const Person plain = plainDecoder().decode<Person>(json);
    EXPECT_EQ(plain, Person(std::nullopt, 1, "Ada", "Ada L.", std::nullopt, "/a.jpg", std::nullopt,
                            secondsAfter1970(100)));
    const Person converted = snakeCaseDecoder().decode<Person>(json);
    // The decoder that leaves keys alone must find the snake_case names too, so both results are
    // equal.
    EXPECT_EQ(converted, plain);
    EXPECT_EQ(plainDecoder().decode<Person>(R"({"id":1,"name":"Ada","gender":"female"})").gender, std::nullopt);
}

TEST(PersonTest, EncodesPresentFieldsAndRoundTrips)
{
    // Empty fields are left out, not written as null, and the number is written as "tmdbPersonID"
    // even if it was read from "id".
    EXPECT_EQ(encoded(personNamed(std::nullopt, 287)), R"({"name":"Ada","tmdbPersonID":287})");
    const Person full(uuidOf(0xAB), 287, "Ada", "Ada L.", 1, "/a.jpg", secondsAfter1970(1), secondsAfter1970(2));
    EXPECT_EQ(roundTripped(full), full);
    Person updated = full;
    // The two people differ only in this time, so it must take part in equality.
    updated.updatedAt = secondsAfter1970(3);
    EXPECT_NE(updated, full);
}

// A movie-database person record reads the same through either decoder.
TEST(PersonDetailTest, ReadsMovieDatabaseRecordsThroughEitherDecoder)
{
    // The external identifiers are nested and the popularity is text; the decoded value holds them
    // as its own fields and as the number 12.5.
    const std::string record = R"({"id":287,"name":"Brad","also_known_as":["B. P.","Bradley"],)"
                               R"("place_of_birth":"Shawnee","known_for_department":"Acting","birthday":"1963-12-18",)"
                               R"("popularity":"12.5","external_ids":{"imdb_id":"nm1","instagram_id":"brad"}})";
    const PersonDetail expected(std::nullopt, 287, "Brad", std::nullopt, std::nullopt, "1963-12-18", std::nullopt,
                                "Shawnee", "Acting", std::nullopt, std::nullopt, "nm1", std::nullopt, "brad",
                                std::nullopt, std::nullopt, 12.5, {"B. P.", "Bradley"}, std::nullopt, std::nullopt);
    for (const auto& [name, decoder] : bothDecoders()) {
        EXPECT_EQ(decoder.decode<PersonDetail>(record), expected) << name;
    }

    // A top-level identifier wins over the nested one.
    const PersonDetail both = plainDecoder().decode<PersonDetail>(
        R"({"id":1,"name":"A","imdbID":"top","externalIDs":{"imdb_id":"nested","twitter_id":"tw"}})");
    // Precedence is decided for each identifier: imdbID comes from the top level, while twitterID
    // is still taken from the nested object.
    EXPECT_EQ(both.imdbID, "top");
    EXPECT_EQ(both.twitterID, "tw");
    EXPECT_TRUE(both.aliases.empty());

    expectMissingKey<PersonDetail>(plainDecoder(), R"({"name":"A"})", "tmdbPersonID");
    expectMissingKey<PersonDetail>(plainDecoder(), R"({"id":1})", "name");
}

TEST(PersonDetailTest, EncodesAtTheTopLevelAndRoundTrips)
{
    // The text "nan" must not become a popularity, as the empty field below shows.
    const PersonDetail bare = plainDecoder().decode<PersonDetail>(
        R"({"id":1,"name":"A","external_ids":{"facebook_id":"fb"},"popularity":"nan"})");
    EXPECT_EQ(bare.popularity, std::nullopt);
    // The nested "facebook_id" moves to the top level as "facebookID". "aliases" is written even
    // when empty, unlike the absent optional fields.
    EXPECT_EQ(encoded(bare), R"({"aliases":[],"facebookID":"fb","name":"A","tmdbPersonID":1})");

    // Fills every constructor argument, so a field that was lost or swapped on the way through
    // JSON would break the equality.
    const PersonDetail full(uuidOf(0xAB), 287, "Brad", "Bradley", "Bio", "1963-12-18", "2063-01-01", "Shawnee",
                            "Acting", "/p.jpg", "https://example.com", "nm1", "fb", "ig", "tw", 2, 12.5, {"B"},
                            secondsAfter1970(1), secondsAfter1970(2));
    EXPECT_EQ(roundTripped(full), full);
}

TEST(PersonCreditReferenceTest, ReadsMovieAndShowCredits)
{
    // The number 603 gives both the text id "603" and the tmdbID; "credit_id" does not replace the
    // id. The quoted vote average is read as 8.2.
    const std::string movie = R"({"id":603,"title":"The Matrix","character":"Neo","credit_id":"52fe",)"
                              R"("release_date":"1999-03-30","media_type":"movie","vote_average":"8.2"})";
    const PersonCreditReference expectedMovie("603", PersonCreditMediaType::movie, 603, std::nullopt, std::nullopt,
                                              "The Matrix", std::nullopt, std::nullopt, "Neo", std::nullopt,
                                              std::nullopt, "1999-03-30", 8.2, std::nullopt);
    EXPECT_EQ(plainDecoder().decode<PersonCreditReference>(movie), expectedMovie);
    EXPECT_FALSE(expectedMovie.isAvailableInLibrary);

    // A show uses other keys for the same fields: "name" gives the title, "original_name" the
    // original title, "first_air_date" the release date and "job" the role. Its "tv" is no known
    // media type, so the name decides.
    const std::string show = R"({"id":1399,"name":"Thrones","original_name":"GoT","first_air_date":"2011-04-17",)"
                             R"("media_type":"tv","job":"Director"})";
    for (const auto& [name, decoder] : bothDecoders()) {
        SCOPED_TRACE(name);
        const auto credit = decoder.decode<PersonCreditReference>(show);
        EXPECT_EQ(credit.mediaType, PersonCreditMediaType::show);
        EXPECT_EQ(credit.title, "Thrones");
        EXPECT_EQ(credit.originalTitle, "GoT");
        EXPECT_EQ(credit.releaseDate, "2011-04-17");
        EXPECT_EQ(credit.role, "Director");
        EXPECT_EQ(credit.tmdbID, 1399);
        EXPECT_EQ(credit.id, "1399");
    }

    // Only "movie" and "show" are media types; otherwise a "name" makes a show.
    const std::vector<std::pair<std::string, PersonCreditMediaType>> mediaTypes = {
        {R"({"id":1,"name":"N","mediaType":"Movie"})", PersonCreditMediaType::show},
        {R"({"id":1,"title":"T","mediaType":"Movie"})", PersonCreditMediaType::movie},
        {R"({"id":1,"title":"T","mediaType":"show"})", PersonCreditMediaType::show},
        {R"({"id":1,"title":"T","original_name":"O"})", PersonCreditMediaType::show},
        {R"({"id":1,"title":"T","media_type":5})", PersonCreditMediaType::movie},
    };
    for (const auto& [json, expected] : mediaTypes) {
        EXPECT_EQ(plainDecoder().decode<PersonCreditReference>(json).mediaType, expected) << json;
    }
    EXPECT_EQ(encoded(PersonCreditMediaType::show), R"("show")");
    // On its own the media type is strict: "tv" fails here, though a credit that carries it still
    // decodes.
    decodingFailure<PersonCreditMediaType>(plainDecoder(), R"("tv")");

    expectMissingKey<PersonCreditReference>(plainDecoder(), R"({})", "title");
    // "tmdbID" does not stand in for a missing "id", while a numeric "id" does supply the tmdbID.
    // In the next case "abc" serves as the id but yields no number.
    expectMissingKey<PersonCreditReference>(plainDecoder(), R"({"title":"T","tmdbID":1})", "id");
    expectMissingKey<PersonCreditReference>(plainDecoder(), R"({"id":"abc","title":"T"})", "tmdbID");
    EXPECT_EQ(roundTripped(expectedMovie), expectedMovie);
}

TEST(PersonCreditReferenceTest, LibraryRouting)
{
    // A fragment without braces, so that it can be joined with other members inside the credit
    // object.
    const std::string resource = std::string(R"("resourceID":")") + idText + "\"";
    struct Case {
        std::string fields;
        bool available;
        bool routes;
    };
    // An explicit flag decides availability; without one, a resource identifier is enough. Routing
    // needs both, so a flag of true without an identifier is available but does not route. The
    // text "1" counts as true, while "maybe" leaves the credit unavailable.
    const std::vector<Case> cases = {
        {resource, true, true},
        {resource + R"(,"isAvailableInLibrary":false)", false, false},
        {R"("isAvailableInLibrary":true)", true, false},
        {R"("is_available_in_library":"1")", true, false},
        {R"("is_available_in_library":"1",)" + resource, true, true},
        {R"("isAvailableInLibrary":"maybe")", false, false},
    };
    for (const auto& [fields, available, routes] : cases) {
        SCOPED_TRACE(fields);
        const auto credit =
            plainDecoder().decode<PersonCreditReference>(R"({"id":1,"title":"T",)" + fields + "}");
        EXPECT_EQ(credit.isAvailableInLibrary, available);
        EXPECT_EQ(credit.canRouteToLibraryDetail(), routes);
    }
}

TEST(PersonFilmographyPageTest, DecodesWholeOrNotAtAll)
{
    const PersonFilmographyPage page = snakeCaseDecoder().decode<PersonFilmographyPage>(
        R"({"items":[{"id":1,"title":"A"}],"metadata":{"page":1,"per":20,"total":1,"page_count":1}})");
    ASSERT_EQ(page.items.size(), 1u);
    // The arguments are page, per, total and page count; "page_count" arrives through the
    // decoder's key conversion.
    EXPECT_EQ(page.metadata, PersonFilmographyPageMetadata(1, 20, 1, 1));
    EXPECT_EQ(roundTripped(page), page);

    // Each text breaks one thing: no metadata, an item without a title, and metadata without its
    // page count. A bad item is not skipped; it fails the page.
    for (const char* json : {R"({"items":[]})",
                             R"({"items":[{"id":1}],"metadata":{"page":1,"per":20,"total":1,"pageCount":1}})",
                             R"({"items":[],"metadata":{"page":1,"per":20,"total":1}})"}) {
        SCOPED_TRACE(json);
        decodingFailure<PersonFilmographyPage>(snakeCaseDecoder(), json);
    }
}
