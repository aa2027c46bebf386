/*
 * Checks how Live TV replies become values and how those values are compared and written back,
 * without any server. Each test takes a JSON fixture from the support header, alters a copy of it,
 * and decodes the result. `reads` serves where only success or failure matters, and `decode` where
 * the value itself is compared. The closing tests go the other way, encoding values to exact text
 * and turning a refused slot action into the error description an application sees.
 */
#include "client/livetv/livetv_test_support.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "network/coding/CodingError.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using namespace LiveTVTesting;
using boost::json::array;
using boost::json::object;
using boost::json::value;
using VantrelNetwork::DecodingError;

/// Whether the reply decodes as `T`; any failure must be a decoding error.
template <class T>
bool reads(const value& reply)
{
    // Another exception type is not turned into false but leaves this function, and gtest then
    // fails the test. A row that expects false therefore cannot pass because of an unrelated
    // fault.
    try {
        (void)decode<T>(reply);
        return true;
    } catch (const DecodingError&) {
        return false;
    }
}

/// `base` with `change` applied.
object changed(object base, const std::function<void(object&)>& change)
{
    // `base` is this function's own copy, so the edit never reaches the object the caller passed
    // in and one fixture can feed several cases.
    change(base);
    return base;
}

TEST(LiveTVValuesTest, RequiredFieldsFailTheWholeReplyAndOptionalNullsReadAsAbsent)
{
    // `read` is a plain function pointer so that `reads<T>` for different types fits into one
    // table.
    struct Case {
        const char* name;
        value reply;
        bool (*read)(const value&);
        bool expected;
    };
    // Erasing a key that is not there does nothing. A misspelt key would leave the fixture whole,
    // and the row expecting false would then fail and show the mistake.
    const auto without = [](object base, const char* key) {
        base.erase(key);
        return base;
    };
    // The key stays present with a JSON null, which a decoder can tell from a missing key.
    // Required fields must refuse both forms.
    const auto nulled = [](object base, const char* key) {
        base[key] = nullptr;
        return base;
    };
    // The first channel is whole and the second lacks its advice. The page must fail as a unit,
    // not come back with one item.
    const auto oneBadChannel = [&] {
        return pageObject(array{channelObject(), without(channelObject(), "playbackRetryAdvice")});
    };
    // Null is accepted only where the field is optional: a country's `code` may be null, a
    // channel's advice may not. An optional object that is present must still be complete, so a
    // bucket reads with a null category but fails when the category has no name. An empty list or
    // an empty message is a value, not a missing field, and reads.
    const Case cases[] = {
        {"full channel", channelObject(), reads<LiveTVChannel>, true},
        {"channel without advice", without(channelObject(), "playbackRetryAdvice"), reads<LiveTVChannel>, false},
        {"channel with null advice", nulled(channelObject(), "playbackRetryAdvice"), reads<LiveTVChannel>, false},
        {"one bad channel fails its page", oneBadChannel(), reads<LiveTVChannelPage>, false},
        {"one bad favourite fails the list",
         array{object{{"channelID", "00000000-0000-0000-0000-0000000000ab"}, {"channel", channelObject()}},
               object{{"channelID", "00000000-0000-0000-0000-0000000000ac"}}},
         reads<std::vector<LiveTVFavoriteChannel>>, false},
        {"country without sortOrder", without(countryObject(), "sortOrder"), reads<LiveTVCountry>, false},
        {"country with null code", nulled(countryObject(), "code"), reads<LiveTVCountry>, true},
        {"country with a numeric code", changed(countryObject(), [](object& o) { o["code"] = 1; }),
         reads<LiveTVCountry>, false},
        {"channel with a textual rank", changed(channelObject(), [](object& o) { o["eventPriorityRank"] = "3"; }),
         reads<LiveTVChannel>, false},
        {"channel with a fractional stream id", changed(channelObject(), [](object& o) { o["providerStreamID"] = 4.5; }),
         reads<LiveTVChannel>, false},
        {"channel with a malformed id", changed(channelObject(), [](object& o) { o["id"] = "00ab"; }),
         reads<LiveTVChannel>, false},
        {"bucket with null category",
         object{{"groupKey", "news"}, {"groupName", "News"}, {"channelCount", 4}, {"category", nullptr}},
         reads<LiveTVCountryCategoryBucket>, true},
        {"bucket whose category has no name",
         object{{"groupKey", "news"}, {"groupName", "News"}, {"channelCount", 4},
                {"category", without(categoryObject(), "name")}},
         reads<LiveTVCountryCategoryBucket>, false},
        {"program without endsAt", without(programObject(), "endsAt"), reads<LiveTVProgram>, false},
        {"slot without viewerCount", without(slotObject(), "viewerCount"), reads<LiveTVSlot>, false},
        {"event without trigger",
         object{{"event", "x"}, {"slotNumber", 3}, {"emittedAt", 1}, {"state", slotObject()}}, reads<LiveTVSlotEvent>,
         false},
        {"empty items", pageObject(array{}), reads<LiveTVCountryPage>, true},
        {"page without metadata", object{{"items", array{}}}, reads<LiveTVCountryPage>, false},
        {"metadata without hasMore", object{{"page", 1}, {"per", 50}, {"total", 0}}, reads<LiveTVPageMetadata>, false},
        {"advice without message", without(LiveTVTesting::object(adviceJSON), "message"), reads<LiveTVPlaybackRetryAdvice>, false},
        {"advice with an empty message", changed(LiveTVTesting::object(adviceJSON), [](object& o) { o["message"] = ""; }),
         reads<LiveTVPlaybackRetryAdvice>, true},
        {"slot-action error with an unknown availability",
         changed(slotActionErrorObject(), [](object& o) { o["availabilityState"] = "gone"; }),
         reads<LiveTVSlotActionError>, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.read(c.reply), c.expected) << c.name;
    }

    // Two forms of the same channel: `bare` loses every listed optional key, while `nulls` keeps
    // the keys with null values. Both must decode to equal channels.
    object bare = channelObject();
    object nulls = channelObject();
    // If one of these fields became required, the decoding of `bare` below would throw and fail
    // the test. A new optional channel field belongs in this list too.
    for (const char* key : {"streamIconURL", "xmltvChannelIconURL", "logoOverrideURL", "resolvedLogoURL", "logoSource",
                            "epgChannelID", "eventPriorityRank", "eventTitle", "eventStartsAt", "eventEndsAt",
                            "availabilityReason", "lastSeenAt", "currentProgram", "nextProgram", "epgSource",
                            "country", "category"}) {
        bare.erase(key);
        nulls[key] = nullptr;
    }
    const LiveTVChannel channel = decode<LiveTVChannel>(bare);
    // Each operand is true when its optional holds a value, so a single field left set is enough
    // to fail the check.
    EXPECT_FALSE(channel.streamIconURL || channel.eventStartsAt || channel.currentProgram || channel.country ||
                 channel.category || channel.eventPriorityRank);
    EXPECT_EQ(decode<LiveTVChannel>(nulls), channel);
}

TEST(LiveTVValuesTest, EnumerationTextsReadExactly)
{
    // Swaps only the availability text of a good channel, so a false result can come only from
    // that text.
    const auto state = [](const char* text) {
        return reads<LiveTVChannel>(changed(channelObject(), [&](object& o) { o["availabilityState"] = text; }));
    };
    EXPECT_TRUE(state("starting_soon"));
    EXPECT_TRUE(state("unknown"));
    // The text in the reply is the snake case form. The C++ spelling of the same case is refused,
    // and so is a different letter case.
    EXPECT_FALSE(state("startingSoon"));
    EXPECT_FALSE(state("Unknown"));
    // `unknown` is a case with its own text, not a fallback: the unrecognised texts above fail the
    // decoding and are not mapped to it.
    EXPECT_EQ(decode<LiveTVChannel>(changed(channelObject(), [](object& o) { o["availabilityState"] = "unknown"; }))
                  .availabilityState,
              LiveTVAvailabilityState::unknown);
    // The lookup goes by the raw text and not by the C++ name, and gives an empty optional when no
    // case has that text.
    EXPECT_EQ(RawValueCoding::caseNamed<LiveTVAvailabilityState>("starting_soon"), LiveTVAvailabilityState::startingSoon);
    EXPECT_EQ(RawValueCoding::caseNamed<LiveTVAvailabilityState>("startingSoon"), std::nullopt);
    // Pins the number of cases and, on the next line, which retry action is listed last. Adding or
    // moving a case means updating these expectations.
    EXPECT_EQ(RawValueCoding::allCases<LiveTVAvailabilityState>().size(), 6u);
    EXPECT_EQ(RawValueCoding::allCases<LiveTVPlaybackRetryAction>().back(), LiveTVPlaybackRetryAction::doNotRetry);

    const auto slotState = [](const char* text) {
        return reads<LiveTVSlot>(changed(slotObject(), [&](object& o) { o["state"] = text; }));
    };
    EXPECT_TRUE(slotState("switching"));
    EXPECT_FALSE(slotState("paused"));
    EXPECT_FALSE(slotState("Playing"));
    // The bad text sits one level down, inside the advice object, and still fails the whole
    // channel.
    EXPECT_FALSE(reads<LiveTVChannel>(changed(channelObject(), [](object& o) {
        o["playbackRetryAdvice"].as_object()["action"] = "retry";
    })));
}

TEST(LiveTVValuesTest, SnakeCaseKeysReadExceptForNamesWithARunOfCapitals)
{
    // Moves each value to its new key. The value is copied before the erase, which would destroy
    // the original, and `at` throws when the old key is missing, so an outdated rename cannot go
    // unnoticed.
    const auto snake = [](object base, std::initializer_list<std::pair<const char*, const char*>> renames) {
        for (const auto& [from, to] : renames) {
            const value moved = base.at(from);
            base.erase(from);
            base[to] = moved;
        }
        return base;
    };
    EXPECT_EQ(decode<LiveTVCategory>(snake(categoryObject(), {{"providerKey", "provider_key"},
                                                              {"sortOrder", "sort_order"},
                                                              {"isActive", "is_active"},
                                                              {"countryCode", "country_code"}})),
              decode<LiveTVCategory>(categoryObject()));
    // Turning snake case into camel case capitalises only the first letter of a word, so
    // `provider_category_id` gives `providerCategoryId`. That does not match `providerCategoryID`,
    // and the required field counts as missing.
    EXPECT_FALSE(reads<LiveTVCategory>(snake(categoryObject(), {{"providerCategoryID", "provider_category_id"}})));
    EXPECT_EQ(decode<LiveTVSlot>(snake(slotObject(), {{"slotNumber", "slot_number"},
                                                      {"viewerCount", "viewer_count"},
                                                      {"hasController", "has_controller"},
                                                      {"currentUserIsViewer", "current_user_is_viewer"},
                                                      {"currentUserIsController", "current_user_is_controller"}})),
              decode<LiveTVSlot>(slotObject()));
    EXPECT_TRUE(decode<LiveTVPageMetadata>(object{{"page", 1}, {"per", 50}, {"total", 0}, {"has_more", true}}).hasMore);
    EXPECT_FALSE(reads<LiveTVChannel>(snake(channelObject(), {{"providerStreamID", "provider_stream_id"}})));
    // The same mismatch in the middle of a name: `is_ppv` gives `isPpv`, not `isPPV`.
    EXPECT_FALSE(reads<LiveTVChannel>(snake(channelObject(), {{"isPPV", "is_ppv"}})));
    EXPECT_FALSE(reads<LiveTVFavoriteChannel>(
        object{{"channel_id", "00000000-0000-0000-0000-0000000000ab"}, {"channel", channelObject()}}));
    // For an optional field the mismatch raises no error. The reply decodes and the value is
    // simply absent, so the next checks look at the field and not at success.
    EXPECT_FALSE(decode<LiveTVProgram>(snake(programObject(), {{"iconURL", "icon_url"}})).iconURL);
    EXPECT_FALSE(decode<LiveTVChannel>(snake(channelObject(), {{"resolvedLogoURL", "resolved_logo_url"}})).resolvedLogoURL);
    EXPECT_FALSE(decode<LiveTVSlotActionError>(snake(slotActionErrorObject(), {{"channelID", "channel_id"}})).channelID);
    // Shows that the fixture does carry a `channelID`, so its absence on the line before comes
    // from the rename.
    EXPECT_TRUE(decode<LiveTVSlotActionError>(slotActionErrorObject()).channelID);
    // An unknown key is ignored and leaves the decoded value equal to the plain one.
    const object extra = changed(channelObject(), [](object& o) { o["somethingNew"] = array{1, 2}; });
    EXPECT_EQ(decode<LiveTVChannel>(extra), decode<LiveTVChannel>(channelObject()));
}

TEST(LiveTVValuesTest, DatesReadAsSecondsNumericTextOrInternetDateTime)
{
    // Decodes a whole program with just `startsAt` replaced, so each date form goes through the
    // same path as a real reply.
    const auto startsAt = [](value date) {
        return decode<LiveTVProgram>(changed(programObject(), [&](object& o) { o["startsAt"] = date; })).startsAt;
    };
    // The plain number is the reference. 1700000000 seconds after the start of 1970 is 2023-11-14
    // at 22:13:20 UTC, so the number as text, both date-time texts and the floating-point number
    // must give the same instant.
    const LiveTVDate expected = startsAt(1700000000);
    for (const value& same : {value("1700000000"), value("2023-11-14T22:13:20Z"), value("2023-11-14T22:13:20.000Z"),
                              value(1700000000.0)}) {
        EXPECT_EQ(startsAt(same), expected) << text(same);
    }
    EXPECT_FALSE(reads<LiveTVProgram>(changed(programObject(), [](object& o) { o["startsAt"] = "tomorrow"; })));
    // The empty event name is deliberate: the field must be present but may be empty. `emittedAt`
    // is numeric text here, to show that events read dates as programs do.
    const object event{{"event", ""}, {"slotNumber", 3}, {"trigger", "switch"}, {"emittedAt", "1700000000"},
                       {"state", slotObject()}};
    EXPECT_EQ(decode<LiveTVSlotEvent>(event).event, "");
    EXPECT_EQ(decode<LiveTVSlotEvent>(event).emittedAt, expected);
    EXPECT_FALSE(reads<LiveTVSlotEvent>(changed(event, [](object& o) { o["emittedAt"] = "yesterday"; })));
}

TEST(LiveTVValuesTest, PagesKeepTheServersOrderAndHasMore)
{
    const object first = countryObject("00000000-0000-0000-0000-00000000c001", "US", "United States");
    const object second = countryObject("00000000-0000-0000-0000-00000000c002", "FR", "France");
    // The second argument of `pageObject` sets `hasMore`, as the checks below and the comparison
    // with a true page show.
    const LiveTVCountryPage page = decode<LiveTVCountryPage>(pageObject(array{first, second}, false));
    ASSERT_EQ(page.items.size(), 2u);
    // France stays second. Sorting by name would have moved it in front of United States.
    EXPECT_EQ(page.items[1].name, "France");
    EXPECT_FALSE(page.metadata.hasMore);
    // The total is taken as the server states it and is not checked against the two items that
    // arrived.
    EXPECT_EQ(page.metadata.total, 120);
    EXPECT_TRUE(decode<LiveTVPageMetadata>(object{{"page", 1}, {"per", 50}, {"total", 0}, {"hasMore", true}}).hasMore);

    const LiveTVCountryPage reversed = decode<LiveTVCountryPage>(pageObject(array{second, first}, false));
    // Order counts in equality: the same two countries the other way round make a different page.
    // So does a different `hasMore`, even when the items match.
    EXPECT_NE(page, reversed);
    EXPECT_NE(page, decode<LiveTVCountryPage>(pageObject(array{first, second}, true)));
    EXPECT_EQ(page, decode<LiveTVCountryPage>(pageObject(array{first, second}, false)));
}

TEST(LiveTVValuesTest, EqualityComparesEveryFieldAndTextsByCanonicalEquivalence)
{
    const LiveTVChannel channel = decode<LiveTVChannel>(channelObject());
    // Equal ids do not make equal channels. Code that compares values notices a changed favourite
    // flag, while code that compares ids does not.
    LiveTVChannel notFavourite = channel;
    notFavourite.isFavorite = false;
    EXPECT_NE(channel, notFavourite);
    EXPECT_EQ(channel.id, notFavourite.id);

    LiveTVChannel composed = channel;
    // The bytes differ, 65 CC 81 here against C3 A9 below, but both spell the same letter. A plain
    // byte comparison of the strings would call the channels unequal.
    composed.displayName = "Cafe\xCC\x81"; // "e" and a combining acute accent
    LiveTVChannel precomposed = channel;
    precomposed.displayName = "Caf\xC3\xA9";
    EXPECT_EQ(composed, precomposed);

    LiveTVChannel laterProgram = channel;
    // A single microsecond in a nested program must be noticed, so dates may not be rounded to
    // whole seconds when compared.
    laterProgram.currentProgram->endsAt += std::chrono::microseconds(1);
    EXPECT_NE(channel, laterProgram);

    LiveTVSlot slot = decode<LiveTVSlot>(slotObject());
    LiveTVSlot otherChannel = slot;
    // Changes a field of the channel inside the slot, to prove that slot equality reaches into
    // nested values.
    otherChannel.currentChannel->providerStreamID = 43;
    EXPECT_NE(slot, otherChannel);
    LiveTVSlot moreViewers = slot;
    moreViewers.viewerCount = 3;
    EXPECT_NE(slot, moreViewers);

    // The two buckets differ only in their count, 4 against 5: they keep one id but are unequal.
    const LiveTVCountryCategoryBucket bucket("news", "News", 4, std::nullopt);
    const LiveTVCountryCategoryBucket bigger("news", "News", 5, std::nullopt);
    EXPECT_EQ(bucket.id(), bigger.id());
    EXPECT_NE(bucket, bigger);

    // A favourite takes its id from the channel id it was given, while its equality also covers
    // the channel it holds.
    const LiveTVFavoriteChannel favourite(channel.id, std::nullopt, channel);
    EXPECT_EQ(favourite.id(), channel.id);
    EXPECT_NE(favourite, LiveTVFavoriteChannel(channel.id, std::nullopt, notFavourite));

    // An empty search text is a set value and differs from no search at all.
    LiveTVChannelQuery searchEmpty;
    searchEmpty.search = "";
    EXPECT_EQ(LiveTVChannelQuery(), LiveTVChannelQuery());
    EXPECT_NE(LiveTVChannelQuery(), searchEmpty);
    // Filtering by `unknown` is likewise a real filter and must not compare equal to an unset one.
    LiveTVChannelQuery unknown;
    unknown.availabilityState = LiveTVAvailabilityState::unknown;
    EXPECT_NE(LiveTVChannelQuery(), unknown);
}

TEST(LiveTVValuesTest, WritingMirrorsReadingAndLeavesAbsentFieldsOut)
{
    // Dates are written as seconds and keys stay as they are named, both of which the decoder
    // accepts. That is what makes the round trips below possible.
    const VantrelNetwork::JSONEncoder encoder = VantrelNetwork::JSONCoder::encoder(
        VantrelNetwork::DateEncodingStrategy::secondsSince1970(), VantrelNetwork::KeyEncodingStrategy::useDefaultKeys);
    const LiveTVSlot slot = decode<LiveTVSlot>(slotObject());
    EXPECT_EQ(decoder().decode<LiveTVSlot>(encoder.encode(slot)), slot);
    const auto favourites = decode<std::vector<LiveTVFavoriteChannel>>(
        array{object{{"channelID", "00000000-0000-0000-0000-0000000000ab"}, {"addedAt", 5}, {"channel", channelObject()}}});
    EXPECT_EQ(decoder().decode<std::vector<LiveTVFavoriteChannel>>(encoder.encode(favourites)), favourites);
    const auto error = decode<LiveTVSlotActionError>(slotActionErrorObject());
    EXPECT_EQ(decoder().decode<LiveTVSlotActionError>(encoder.encode(error)), error);

    // The four absent optionals must leave no key behind, not even a null. Default dates are the
    // 1970 epoch and come out as 0, and the keys are written in alphabetical order.
    const LiveTVProgram program("Quiz", std::nullopt, std::nullopt, std::nullopt, std::nullopt, LiveTVDate(),
                                LiveTVDate());
    EXPECT_EQ(encoder.encode(program).view(), R"({"endsAt":0,"startsAt":0,"title":"Quiz"})");
    // The absent optional is left out, but the empty message is written because it is a value.
    const LiveTVPlaybackRetryAdvice advice(LiveTVPlaybackRetryAction::rejoinSlot, std::nullopt, true, false, "");
    EXPECT_EQ(encoder.encode(advice).view(),
              R"({"action":"rejoin_slot","message":"","shouldPollSlotState":false,"shouldRejoinSlot":true})");

    // The id is parsed from lower-case text and written in upper case, so comparing the encoded
    // text with a lower-case source would fail. Reading it back gives an equal request.
    const LiveTVSwitchChannelRequest body(*AccountCoding::parseUUID("00000000-0000-0000-0000-0000000000ab"));
    EXPECT_EQ(encoder.encode(body).view(), R"({"channelID":"00000000-0000-0000-0000-0000000000AB"})");
    EXPECT_EQ(decoder().decode<LiveTVSwitchChannelRequest>(encoder.encode(body)), body);
}

TEST(LiveTVValuesTest, ARefusedSlotActionConvertsToANetworkErrorWithTheServersReason)
{
    const LiveTVSlotActionError body = decode<LiveTVSlotActionError>(slotActionErrorObject());
    // The exception goes through `AppError` as a caught error would, and the server's reason ends
    // up after the network prefix.
    EXPECT_EQ(Architecture::AppError(std::make_exception_ptr(LiveTVRepositoryError::slotAction(body))).description(),
              "Network error: Channel is offline");
    LiveTVSlotActionError silent = body;
    // An empty reason is passed on as it is: the description stops after the prefix and its space,
    // with no substitute text.
    silent.reason = "";
    EXPECT_EQ(LiveTVRepositoryError::slotAction(silent).appError().description(), "Network error: ");
    // Two errors built from equal bodies are equal, and a different reason alone makes them
    // differ.
    EXPECT_EQ(LiveTVRepositoryError::slotAction(body), LiveTVRepositoryError::slotAction(body));
    EXPECT_FALSE(LiveTVRepositoryError::slotAction(body) == LiveTVRepositoryError::slotAction(silent));
}

} // namespace
} // namespace Vantrel
