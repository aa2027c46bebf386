/*
 * Checks the records that tie a person to a show: history entries, continue-watching items and
 * watchlist items. History and continue-watching are read from the same JSON text and differ in
 * whether the show may be absent, so most cases run through both types. The builders below
 * assemble that text around a show passed in as raw JSON, and the expected values must mirror the
 * members supplied by the shared support code.
 */
#include "show_test_support.h"

using namespace Vantrel;
using namespace Vantrel::ShowTesting;

namespace {

// A quarter of a second past the whole second, written as 1700000000.25 in the watchlist JSON, so
// a decoder that dropped the fraction would fail the comparison.
const Date playedAt = secondsAfter1970(1'700'000'000, 250);

// Must agree with episodeProgressMembers(): show 1, episode 2 and the same progress values.
ShowHistoryEntry historyEntry(std::optional<ShowListItem> show)
{
    return ShowHistoryEntry(uuidOf(1), uuidOf(2), 42, playedAt, 9, episodeSummary(), std::move(show));
}

ShowContinueWatchingItem continueItem()
{
    return ShowContinueWatchingItem(uuidOf(1), uuidOf(2), 42, playedAt, 9, episodeSummary(), showItem());
}

// Takes raw JSON, so a test can pass "null" or a malformed object as well as a good show.
std::string withShow(const std::string& show) { return "{" + episodeProgressMembers() + R"(,"show":)" + show + "}"; }

// The rest follows the identifier directly, so it has to be empty or begin with a comma.
std::string watchlistJSON(const std::string& rest)
{
    return R"({"showID":)" + quotedID(1) + rest + "}";
}

} // namespace

TEST(PersonalShowItemsTest, DecodesHistoryContinueWatchingAndWatchlist)
{
    // Both decoders must read these records to the same values.
    for (const auto& [name, decoder] : bothDecoders()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(decoder.decode<ShowHistoryEntry>(withShow(showItemJSON())), historyEntry(showItem()));
        EXPECT_EQ(decoder.decode<ShowContinueWatchingItem>(withShow(showItemJSON())), continueItem());
        EXPECT_EQ(decoder.decode<ShowWatchlistItem>(
                      watchlistJSON(R"(,"addedAt":1700000000.25,"myRating":7,"show":)" + showItemJSON())),
                  ShowWatchlistItem(uuidOf(1), playedAt, 7, showItem()));
    }
    const ShowEpisodeSummary bare = snakeCaseDecoder().decode<ShowEpisodeSummary>(
        R"({"episodeID":)" + quotedID(2) + R"(,"seasonNumber":2,"episodeNumber":5,"title":null})");
    EXPECT_EQ(bare, ShowEpisodeSummary(uuidOf(2), 2, 5, std::nullopt, std::nullopt));
    // A null title and a missing one end up the same: absent, and left out when written.
    EXPECT_EQ(encoded(bare),
              R"({"episodeID":"00000000-0000-0000-0000-000000000002","episodeNumber":5,"seasonNumber":2})");
}

// The show is optional only in a history entry; a malformed one fails the entry all the same.
TEST(PersonalShowItemsTest, OnlyHistoryMayLeaveTheShowOut)
{
    const std::string noShow = "{" + episodeProgressMembers() + "}";
    for (const std::string& json : {noShow, withShow("null")}) {
        SCOPED_TRACE(json);
        const ShowHistoryEntry entry = snakeCaseDecoder().decode<ShowHistoryEntry>(json);
        EXPECT_EQ(entry, historyEntry(std::nullopt));
        // An absent show is dropped from the output, not written as null.
        EXPECT_EQ(encoded(entry).find("\"show\""), std::string::npos);
        decodingFailure<ShowContinueWatchingItem>(snakeCaseDecoder(), json);
    }
    decodingFailure<ShowWatchlistItem>(snakeCaseDecoder(), watchlistJSON(""));
    decodingFailure<ShowWatchlistItem>(snakeCaseDecoder(), watchlistJSON(R"(,"show":null)"));
    decodingFailure<ShowHistoryEntry>(snakeCaseDecoder(), withShow(R"({"genres":[]})"));
}

TEST(PersonalShowItemsTest, WrongFieldsFailTheWholeRecord)
{
    const std::string episode = episodeSummaryJSON();
    const std::string show = showItemJSON();
    const std::string ids = R"("showID":)" + quotedID(1) + R"(,"episodeID":)" + quotedID(2);
    // Besides wrong types, the third record lacks runtimeMinute, the seventh lacks the episode,
    // and the eighth has an episode without its episodeNumber. Each includes a full show, so a
    // continue-watching item cannot fail merely for want of one.
    const std::vector<std::string> failing = {
        "{" + ids + R"(,"runtimeMinute":"12","episode":)" + episode + R"(,"show":)" + show + "}",
        "{" + ids + R"(,"runtimeMinute":12.5,"episode":)" + episode + R"(,"show":)" + show + "}",
        "{" + ids + R"(,"episode":)" + episode + R"(,"show":)" + show + "}",
        "{" + ids + R"(,"runtimeMinute":12,"myRating":"8","episode":)" + episode + R"(,"show":)" + show + "}",
        "{" + ids + R"(,"runtimeMinute":12,"myRating":8.5,"episode":)" + episode + R"(,"show":)" + show + "}",
        "{" + ids + R"(,"runtimeMinute":12,"lastPlayedAt":"yesterday","episode":)" + episode + R"(,"show":)" + show +
            "}",
        "{" + ids + R"(,"runtimeMinute":12,"show":)" + show + "}",
        "{" + ids + R"(,"runtimeMinute":12,"episode":{"episodeID":)" + quotedID(2) + R"(,"seasonNumber":2},"show":)" +
            show + "}",
        R"({"showID":"not-a-uuid","episodeID":)" + quotedID(2) + R"(,"runtimeMinute":12,"episode":)" + episode +
            R"(,"show":)" + show + "}",
    };
    for (const auto& json : failing) {
        SCOPED_TRACE(json);
        decodingFailure<ShowHistoryEntry>(snakeCaseDecoder(), json);
        decodingFailure<ShowContinueWatchingItem>(snakeCaseDecoder(), json);
    }
    decodingFailure<ShowWatchlistItem>(snakeCaseDecoder(), watchlistJSON(R"(,"addedAt":"soon","show":)" + show));
    // A null date means no date, while an unreadable one just above fails the record.
    EXPECT_EQ(snakeCaseDecoder().decode<ShowWatchlistItem>(watchlistJSON(R"(,"addedAt":null,"show":)" + show)).addedAt,
              std::nullopt);
}

TEST(PersonalShowItemsTest, IdentitiesAndEquality)
{
    // An episode watched twice: one identity, two values.
    ShowHistoryEntry again = historyEntry(std::nullopt);
    again.lastPlayedAt = secondsAfter1970(1'800'000'000);
    EXPECT_EQ(again.id(), historyEntry(std::nullopt).id());
    EXPECT_NE(again, historyEntry(std::nullopt));
    EXPECT_EQ(historyEntry(std::nullopt), historyEntry(std::nullopt));

    // A continue-watching item is identified by its episode, a watchlist item by its show.
    EXPECT_EQ(continueItem().id(), uuidOf(2));
    EXPECT_EQ(episodeSummary().id(), uuidOf(2));
    EXPECT_EQ(ShowWatchlistItem(uuidOf(1), std::nullopt, std::nullopt, showItem()).id(), uuidOf(1));

    ShowContinueWatchingItem withoutArtwork = continueItem();
    // Equality reaches into the nested show. This works only while showItem() carries images;
    // otherwise the reset would change nothing.
    withoutArtwork.show.images = std::nullopt;
    EXPECT_NE(withoutArtwork, continueItem());
}
