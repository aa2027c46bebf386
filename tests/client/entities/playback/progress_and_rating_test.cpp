/*
 * Pins the JSON form of the progress and rating updates, then of the rating entries and rated
 * rows. Values are encoded and compared with exact text, or literal JSON is decoded with the
 * snake-case decoder and compared with a value built by constructor. Bodies that must be refused
 * go through decodingFailure, so required keys and strict dates are covered beside the good cases.
 * The last checks show that a row's id comes from its title, while equality also looks at the
 * rating.
 */
#include "client/entities/show/show_test_support.h"

#include "client/domain/entities/playback/ProgressAndRatingUpdates.h"

using namespace Vantrel;
using namespace Vantrel::ShowTesting;

// The personal-state encoder keeps keys, writes dates as seconds since 1970 and sorts keys.
TEST(ProgressAndRatingTest, BodiesOnTheWire)
{
    // Unset optionals are left out of the text rather than written as null. The date of
    // 1'700'000'000 s and 250 ms becomes 1700000000.25, and a minute of -5 passes through without
    // being clamped.
    const std::pair<ProgressUpdateRequest, std::string> progress[] = {
        {ProgressUpdateRequest(37, std::nullopt, std::nullopt), R"({"runtimeMinute":37})"},
        {ProgressUpdateRequest(0, true, secondsAfter1970(1'700'000'000, 250)),
         R"({"isNextEpisodeResumeMarker":true,"resumeMarkerCreatedAt":1700000000.25,"runtimeMinute":0})"},
        {ProgressUpdateRequest(3, false, std::nullopt), R"({"isNextEpisodeResumeMarker":false,"runtimeMinute":3})"},
        {ProgressUpdateRequest(-5, std::nullopt, std::nullopt), R"({"runtimeMinute":-5})"},
    };
    for (const auto& [request, json] : progress) {
        SCOPED_TRACE(json);
        EXPECT_EQ(encoded(request), json);
        EXPECT_EQ(snakeCaseDecoder().decode<ProgressUpdateRequest>(json), request);
    }
    // The rating is written as given, with no range applied: 11 becomes {"value":11} and -3 keeps
    // its sign.
    for (const std::int64_t value : {0, 11, -3}) {
        EXPECT_EQ(encoded(RatingUpdateRequest(value)), R"({"value":)" + std::to_string(value) + "}");
    }
    // Null reads as unset, and a date may arrive as digits inside a string: "1700000000" gives the
    // same instant as the bare number.
    EXPECT_EQ(snakeCaseDecoder().decode<ProgressUpdateRequest>(
                  R"({"runtimeMinute":0,"isNextEpisodeResumeMarker":null,"resumeMarkerCreatedAt":"1700000000"})"),
              ProgressUpdateRequest(0, std::nullopt, secondsAfter1970(1'700'000'000)));
    decodingFailure<ProgressUpdateRequest>(snakeCaseDecoder(), R"({"isNextEpisodeResumeMarker":true})");
    // An optional date may be absent or null, but text that is no date fails the whole body
    // instead of reading as unset.
    decodingFailure<ProgressUpdateRequest>(snakeCaseDecoder(), R"({"runtimeMinute":0,"resumeMarkerCreatedAt":"later"})");
    decodingFailure<RatingUpdateRequest>(snakeCaseDecoder(), "{}");
}

TEST(ProgressAndRatingTest, RatingEntriesAndRatedRows)
{
    const std::string movieID = R"("movieID":)" + quotedID(9);
    const std::string showID = R"("showID":)" + quotedID(1);
    // A missing ratedAt and a null one must give the same entry, and both are then written without
    // the key.
    for (const std::string& json :
         {"{" + movieID + R"(,"value":8})", "{" + movieID + R"(,"value":8,"ratedAt":null})"}) {
        SCOPED_TRACE(json);
        const MovieRatingEntry entry = snakeCaseDecoder().decode<MovieRatingEntry>(json);
        EXPECT_EQ(entry, MovieRatingEntry(uuidOf(9), 8, std::nullopt));
        EXPECT_EQ(encoded(entry), R"({"movieID":"00000000-0000-0000-0000-000000000009","value":8})");
    }
    EXPECT_EQ(snakeCaseDecoder().decode<ShowRatingEntry>("{" + showID + R"(,"value":11,"ratedAt":1700000000})"),
              ShowRatingEntry(uuidOf(1), 11, secondsAfter1970(1'700'000'000)));

    const std::string movie = R"({"genres":[],"videos":[]})";
    // Matches the smallest movie body above: ten unset optionals and two empty lists.
    const RatedMovieItem rated(uuidOf(9), 7, std::nullopt,
                               MovieListItem(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                             std::nullopt, {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                             {}));
    EXPECT_EQ(snakeCaseDecoder().decode<RatedMovieItem>("{" + movieID + R"(,"value":7,"movie":)" + movie + "}"), rated);
    EXPECT_EQ(snakeCaseDecoder().decode<RatedShowItem>("{" + showID + R"(,"value":7,"show":)" + showItemJSON() + "}"),
              RatedShowItem(uuidOf(1), 7, std::nullopt, showItem()));

    // The record type differs from row to row, so each check is wrapped in a lambda. The lambdas
    // capture the local strings by reference and have to run before this test returns.
    const std::vector<std::pair<const char*, std::function<void()>>> failing = {
        {"rated movie without movie",
         [&] { decodingFailure<RatedMovieItem>(snakeCaseDecoder(), "{" + movieID + R"(,"value":7})"); }},
        {"rated show without show",
         [&] { decodingFailure<RatedShowItem>(snakeCaseDecoder(), "{" + showID + R"(,"value":7})"); }},
        {"movie entry without value", [&] { decodingFailure<MovieRatingEntry>(snakeCaseDecoder(), "{" + movieID + "}"); }},
        {"show entry without value", [&] { decodingFailure<ShowRatingEntry>(snakeCaseDecoder(), "{" + showID + "}"); }},
        {"rated movie without value",
         [&] { decodingFailure<RatedMovieItem>(snakeCaseDecoder(), "{" + movieID + R"(,"movie":)" + movie + "}"); }},
        {"rated show without value",
         [&] { decodingFailure<RatedShowItem>(snakeCaseDecoder(), "{" + showID + R"(,"show":)" + showItemJSON() + "}"); }},
        {"rating date not a date",
         [&] { decodingFailure<MovieRatingEntry>(snakeCaseDecoder(), "{" + movieID + R"(,"value":7,"ratedAt":"x"})"); }},
    };
    for (const auto& [label, check] : failing) {
        SCOPED_TRACE(label);
        check();
    }

    // Works on a copy so that rated stays the reference: going from 7 to 3 breaks equality but
    // leaves the id alone.
    RatedMovieItem changed = rated;
    changed.value = 3;
    EXPECT_EQ(changed.id(), rated.id());
    EXPECT_NE(changed, rated);
    EXPECT_EQ(RatedShowItem(uuidOf(1), 7, std::nullopt, showItem()).id(), uuidOf(1));
}
