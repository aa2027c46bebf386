/*
 * Checks the JSON form, identity and ordering of the entries in the personal lists: history,
 * watchlist and continue watching. The helpers build matching JSON texts and values around one
 * small movie and one small show, so the decoding tests can compare whole objects. The unified
 * continue-watching item wraps either a movie or a show entry; its tests cover the agreement
 * between kind and payload, then the text and identifiers it produces, and finally the order in
 * which a mixed list is sorted.
 */
#include "client/entities/show/show_test_support.h"

#include "client/domain/entities/playback/ContinueWatchingItem.h"
#include "client/domain/entities/playback/HistoryEntry.h"

#include <algorithm>

using namespace Vantrel;
using namespace Vantrel::ShowTesting;
using Kind = UnifiedContinueWatchingItem::Kind;

namespace {

const std::string movieJSON = R"({"title":"Night Train","genres":["Thriller"],"videos":[]})";

MovieListItem movieItem()
{
    // Must stay in step with movieJSON: title and genres are filled, the empty list at the end is
    // the videos, and the rest is absent.
    return MovieListItem(std::nullopt, "Night Train", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         {"Thriller"}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {});
}

// Returns members without the surrounding braces. The caller adds the opening one and may pass the
// closing one inside rest, so movieMembers("}") after "{" is an object with nothing but a movieID.
// Further members in rest have to begin with a comma.
std::string movieMembers(const std::string& rest = "") { return R"("movieID":)" + quotedID(9) + rest; }

ContinueWatchingItem movieEntry(boost::uuids::uuid movieID, std::optional<Date> lastPlayedAt)
{
    // The 12 minutes match movieEntryJSON(), and the rating is left absent.
    return ContinueWatchingItem(movieID, 12, lastPlayedAt, std::nullopt, movieItem());
}

ShowContinueWatchingItem showEntry(boost::uuids::uuid episodeID, std::optional<Date> lastPlayedAt)
{
    // The show is fixed at uuidOf(1) and just the episode varies, so differences in identity or
    // order between two such entries come from the episode or the date.
    return ShowContinueWatchingItem(uuidOf(1), episodeID, 42, lastPlayedAt, std::nullopt, episodeSummary(),
                                    minimalShowItem());
}

std::string showEntryJSON()
{
    return R"({"showID":)" + quotedID(1) + R"(,"episodeID":)" + quotedID(2) + R"(,"runtimeMinute":42,"episode":)" +
           episodeSummaryJSON() + R"(,"show":)" + minimalShowItemJSON() + "}";
}

std::string movieEntryJSON() { return "{" + movieMembers(R"(,"runtimeMinute":12,"movie":)" + movieJSON) + "}"; }

/// An identifier whose text starts with `first`'s two hexadecimal digits.
boost::uuids::uuid idStartingWith(unsigned char first)
{
    // The braces set the remaining bytes to zero, so two of these identifiers differ in their
    // first byte alone and that byte decides their order.
    boost::uuids::uuid id{};
    id.data[0] = first;
    return id;
}

} // namespace

TEST(MovieHistoryAndWatchlistTest, DecodeEncodeAndIdentity)
{
    // The fraction .25 has to arrive as 250 milliseconds. A rating of 11 is kept as sent, so
    // decoding applies no upper limit of 10.
    const std::string full = "{" + movieMembers(R"(,"runtimeMinute":12,"lastPlayedAt":1700000000.25,"myRating":11,)"
                                                R"("movie":)" + movieJSON) + "}";
    const HistoryEntry entry(uuidOf(9), 12, secondsAfter1970(1'700'000'000, 250), 11, movieItem());
    // The text uses camel-case keys, which the decoder with snake-case conversion must read just
    // as the plain one does.
    for (const auto& [name, decoder] : bothDecoders()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(decoder.decode<HistoryEntry>(full), entry);
    }
    for (const std::string& json : {"{" + movieMembers(R"(,"runtimeMinute":0})"),
                                    "{" + movieMembers(R"(,"runtimeMinute":0,"movie":null,"lastPlayedAt":null})")}) {
        SCOPED_TRACE(json);
        const HistoryEntry bare = snakeCaseDecoder().decode<HistoryEntry>(json);
        EXPECT_EQ(bare, HistoryEntry(uuidOf(9), 0, std::nullopt, std::nullopt, std::nullopt));
        // Absent members are left out rather than written as null, so both input texts lead to the
        // same output.
        EXPECT_EQ(encoded(bare), R"({"movieID":"00000000-0000-0000-0000-000000000009","runtimeMinute":0})");
    }

    // A malformed movie fails the entry although the entry may leave the movie out.
    for (const std::string& json : {"{" + movieMembers(R"(,"runtimeMinute":0,"movie":{"videos":7}})"),
                                    "{" + movieMembers(R"(,"runtimeMinute":0,"movie":[]})"),
                                    "{" + movieMembers("}"), std::string(R"({"runtimeMinute":0})")}) {
        SCOPED_TRACE(json);
        // The last two texts cover the required members: one has no runtimeMinute, the other no
        // movieID.
        decodingFailure<HistoryEntry>(snakeCaseDecoder(), json);
    }

    // A rating of 0 is a value of its own and must not be read as "no rating".
    const WatchlistItem item(uuidOf(9), secondsAfter1970(1'700'000'000), 0, movieItem());
    EXPECT_EQ(snakeCaseDecoder().decode<WatchlistItem>(
                  "{" + movieMembers(R"(,"addedAt":"2023-11-14T22:13:20Z","myRating":0,"movie":)" + movieJSON) + "}"),
              item);
    decodingFailure<WatchlistItem>(snakeCaseDecoder(), "{" + movieMembers("}"));
    decodingFailure<WatchlistItem>(snakeCaseDecoder(), R"({"movie":)" + movieJSON + "}");

    HistoryEntry later = entry;
    later.lastPlayedAt = secondsAfter1970(1'800'000'000);
    // The identity comes from the movie and not from the time of playing, so watching again keeps
    // the id while equality notices the new date.
    EXPECT_EQ(later.id(), entry.id());
    EXPECT_NE(later, entry);
    EXPECT_EQ(item.id(), uuidOf(9));
}

TEST(ContinueWatchingTest, MovieItemNeedsItsMovie)
{
    const std::string json = "{" + movieMembers(R"(,"runtimeMinute":12,"lastPlayedAt":null,"movie":)" + movieJSON) + "}";
    const ContinueWatchingItem item = snakeCaseDecoder().decode<ContinueWatchingItem>(json);
    EXPECT_EQ(item, movieEntry(uuidOf(9), std::nullopt));
    // The null date was read as absent and is then omitted. The unified item further down differs
    // here: it writes its unused side as null.
    EXPECT_EQ(encoded(item).find("lastPlayedAt"), std::string::npos);
    EXPECT_EQ(encoded(item).find("myRating"), std::string::npos);
    EXPECT_EQ(item.id(), uuidOf(9));
    // A history entry of the same shape decodes without its movie; here the movie is required.
    decodingFailure<ContinueWatchingItem>(snakeCaseDecoder(), "{" + movieMembers(R"(,"runtimeMinute":12})"));
}

TEST(ContinueWatchingTest, UnifiedItemNeedsExactlyTheItemOfItsKind)
{
    const std::string movie = movieEntryJSON();
    const std::string show = showEntryJSON();
    const auto unified = [](const std::string& members) { return "{" + members + "}"; };

    // The unused side may be missing or null, and both give the same item.
    const std::vector<std::pair<std::string, UnifiedContinueWatchingItem>> decoded = {
        {unified(R"("kind":"movie","movieItem":)" + movie), UnifiedContinueWatchingItem::movie(movieEntry(uuidOf(9), std::nullopt))},
        {unified(R"("kind":"movie","showItem":null,"movieItem":)" + movie),
         UnifiedContinueWatchingItem::movie(movieEntry(uuidOf(9), std::nullopt))},
        {unified(R"("kind":"show","movieItem":null,"showItem":)" + show),
         UnifiedContinueWatchingItem::show(showEntry(uuidOf(2), std::nullopt))},
    };
    for (const auto& [json, expected] : decoded) {
        SCOPED_TRACE(json);
        EXPECT_EQ(snakeCaseDecoder().decode<UnifiedContinueWatchingItem>(json), expected);
    }

    // Covers the ways kind and payload can disagree: just the wrong item, no item by absence or by
    // null, and both items at once. Having the right item does not help when the other one is
    // filled too.
    for (const std::string& json :
         {unified(R"("kind":"movie","showItem":)" + show), unified(R"("kind":"show")"),
          unified(R"("kind":"show","movieItem":null,"showItem":null)"), unified(R"("kind":"show","movieItem":)" + movie),
          unified(R"("kind":"movie","movieItem":)" + movie + R"(,"showItem":)" + show),
          unified(R"("kind":"show","movieItem":)" + movie + R"(,"showItem":)" + show)}) {
        SCOPED_TRACE(json);
        const DecodingError error = decodingFailure<UnifiedContinueWatchingItem>(snakeCaseDecoder(), json);
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        // The error points at the kind, not at either item, since it is the combination that is
        // wrong.
        EXPECT_EQ(error.codingPath(), "kind");
        EXPECT_EQ(error.debugDescription(), "Continue-watching payload must contain exactly one item matching its kind.");
    }

    // The kind and the items fail with their own errors first.
    const std::vector<std::pair<std::string, DecodingError::Kind>> ownErrors = {
        {unified(R"("kind":"episode","showItem":)" + show), DecodingError::Kind::dataCorrupted},
        {unified(R"("movieItem":)" + movie), DecodingError::Kind::keyNotFound},
        {unified(R"("kind":7,"movieItem":)" + movie), DecodingError::Kind::typeMismatch},
        {unified(R"("kind":"movie","movieItem":{"runtimeMinute":12})"), DecodingError::Kind::keyNotFound},
    };
    for (const auto& [json, kind] : ownErrors) {
        SCOPED_TRACE(json);
        const DecodingError error = decodingFailure<UnifiedContinueWatchingItem>(snakeCaseDecoder(), json);
        EXPECT_EQ(error.kind(), kind);
        // An unknown kind such as "episode" is also reported as dataCorrupted, so the error kind
        // alone cannot tell it from a mismatch. Comparing the description shows that the kind was
        // rejected before the payload was counted.
        EXPECT_NE(error.debugDescription(), "Continue-watching payload must contain exactly one item matching its kind.");
    }
}

TEST(ContinueWatchingTest, UnifiedItemWritesTheOtherItemAsNullAndNamesItsResource)
{
    const auto movie = UnifiedContinueWatchingItem::movie(movieEntry(uuidOf(0xAB), std::nullopt));
    // The identifier 0xAB contains letters, so this text also fixes that identifiers are written
    // in capitals.
    EXPECT_EQ(encoded(movie), R"({"kind":"movie","movieItem":{"movie":{"genres":["Thriller"],"title":"Night Train",)"
                              R"("videos":[]},"movieID":"00000000-0000-0000-0000-0000000000AB","runtimeMinute":12},)"
                              R"("showItem":null})");
    const auto show = UnifiedContinueWatchingItem::show(showEntry(uuidOf(0xCD), std::nullopt));
    const std::string showText = encoded(show);
    // rfind with position 0 tests for a prefix: it returns 0 when the text starts this way and
    // npos otherwise. The show's own content is left to the round trip below.
    EXPECT_EQ(showText.rfind(R"({"kind":"show","movieItem":null,"showItem":{)", 0), 0U) << showText;

    EXPECT_EQ(movie.id(), "movie:00000000-0000-0000-0000-0000000000AB");
    EXPECT_EQ(show.id(), "show:00000000-0000-0000-0000-0000000000CD"); // the episode, not the show
    EXPECT_EQ(show.resourceID(), uuidOf(0xCD));
    EXPECT_EQ(movie.kind(), Kind::movie);
    EXPECT_EQ(show.kind(), Kind::show);
    EXPECT_TRUE(show.isShow());
    EXPECT_EQ(show.asMovie(), nullptr);
    // The standard lets hashes of different values collide, so this is a demand on this
    // specialization in particular.
    EXPECT_NE(std::hash<Kind>()(Kind::movie), std::hash<Kind>()(Kind::show));

    EXPECT_EQ(roundTripped(movie), movie);
    EXPECT_EQ(roundTripped(show), show);
    // The two items differ in nothing but the date: they share an id but are not equal.
    EXPECT_NE(movie, UnifiedContinueWatchingItem::movie(movieEntry(uuidOf(0xAB), secondsAfter1970(1))));
}

TEST(ContinueWatchingTest, OrderPutsTheLatestFirstThenMoviesThenHigherIdentifiers)
{
    const Date early = secondsAfter1970(1'600'000'000);
    const Date late = secondsAfter1970(1'700'000'000);
    const auto movie = [](unsigned char first, std::optional<Date> at) {
        return UnifiedContinueWatchingItem::movie(movieEntry(idStartingWith(first), at));
    };
    const auto show = [](unsigned char first, std::optional<Date> at) {
        return UnifiedContinueWatchingItem::show(showEntry(idStartingWith(first), at));
    };
    struct Case {
        const char* label;
        UnifiedContinueWatchingItem left;
        UnifiedContinueWatchingItem right;
        bool before;
    };
    // The order is decided by date, then kind, then identifier. Many cases set a later criterion
    // against an earlier one: the later show wins although movies go first on equal dates and its
    // identifier is the lower one. The date of -1,000,000,000 seconds lies in 1938 and still
    // precedes no date, so a missing date must not be treated as 1970. The two cases comparing an
    // entry with itself expect false, which std::stable_sort requires of its comparison.
    const Case cases[] = {
        {"later show before earlier movie", show(0x00, late), movie(0xF0, early), true},
        {"earlier movie after later show", movie(0xF0, early), show(0x00, late), false},
        {"dated before undated", show(0x00, secondsAfter1970(-1'000'000'000)), movie(0xF0, std::nullopt), true},
        {"undated after dated", movie(0xF0, std::nullopt), show(0x00, early), false},
        {"same date: movie first", movie(0x00, late), show(0xF0, late), true},
        {"same date: show second", show(0xF0, late), movie(0x00, late), false},
        {"both undated: movie first", movie(0x00, std::nullopt), show(0xF0, std::nullopt), true},
        {"same date and kind: F before 0", movie(0xF0, late), movie(0x00, late), true},
        {"same date and kind: 0 after F", movie(0x00, late), movie(0xF0, late), false},
        {"same date and kind: A before 9", show(0xA0, late), show(0x90, late), true},
        {"never before itself", movie(0x50, late), movie(0x50, late), false},
        {"never before itself, undated", show(0x50, std::nullopt), show(0x50, std::nullopt), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(UnifiedContinueWatchingItem::isOrderedBefore(c.left, c.right), c.before);
    }

    // A stable sort keeps entries the rule cannot tell apart in their input order.
    auto first = UnifiedContinueWatchingItem::movie(ContinueWatchingItem(idStartingWith(0x50), 1, late, 1, movieItem()));
    // Differs from first in minutes and rating, which the ordering ignores but equality sees, so a
    // swap of the two would be noticed.
    auto second = UnifiedContinueWatchingItem::movie(ContinueWatchingItem(idStartingWith(0x50), 2, late, 2, movieItem()));
    std::vector<UnifiedContinueWatchingItem> list = {movie(0x00, std::nullopt), first,           show(0x10, late),
                                                     movie(0x00, early),        second,          show(0x20, std::nullopt),
                                                     movie(0xF0, late)};
    // Needs the stable version: std::sort could return first and second in either order.
    std::stable_sort(list.begin(), list.end(), UnifiedContinueWatchingItem::isOrderedBefore);
    // The late entries lead, with movies F0, 50 and 50 before show 10. The early movie follows,
    // and the undated movie and show come last, in that order.
    const std::vector<UnifiedContinueWatchingItem> expected = {
        movie(0xF0, late), first, second, show(0x10, late), movie(0x00, early), movie(0x00, std::nullopt),
        show(0x20, std::nullopt)};
    EXPECT_EQ(list, expected);
}
