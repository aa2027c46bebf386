/*
 * Runs the Live TV repository against a loopback server that gives scripted replies and records
 * what it was sent. A test registers a reply for a method and path, runs the repository's task on
 * the main loop, then looks at the recorded request, the returned value or the error. The early
 * tests cover what goes out, the later ones what the repository does with the answer: cleaning the
 * catalogue, telling apart the ways a channel switch can fail, and cancelling. One group calls the
 * cleaning functions directly, without the server.
 */
#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/catalog/catalog_test_support.h"
#include "client/livetv/livetv_test_support.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Spawn.h"
#include "client/data/remote/RemoteLiveTVRepository.h"
#include "client/data/remote/LiveTVCatalogCleaning.h"
#include "client/data/remote/LiveTVRequests.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using namespace LiveTVTesting;
using Architecture::Task;
using boost::json::array;
using Testing::RecordedRequest;
using Testing::ScriptedReply;
using VantrelNetwork::NetworkError;

// The ids are in upper case because requests write them so, although the JSON fixtures spell
// theirs in lower case.
const std::string countryPath = "/api/live-tv/countries/0000000C-0000-0000-0000-00000000000A";
const std::string channelPath = "/api/live-tv/channels/00000000-0000-0000-0000-0000000000AB";

// Each test gets a new fixture, so scripted replies and request counts start afresh. `api` has to
// stay declared before `repository`, whose client comes from it: members are built in this order
// and destroyed in reverse.
class RemoteLiveTVRepositoryTest : public ::testing::Test {
protected:
    AccountTesting::LoopbackAPI api;
    CatalogTesting::MainLoop main;
    RemoteLiveTVRepository repository{api.authenticatedClient(), decoder(), nullptr};

    // Valid only after a request has reached the server, since `back()` on an empty list is
    // undefined. The request is returned by value, so later traffic does not change what a test
    // holds.
    RecordedRequest lastRequest() const { return api.server.requests().back(); }
};

TEST_F(RemoteLiveTVRepositoryTest, EveryOperationSendsItsRequestValue)
{
    // The replies must decode as the type each operation returns. Otherwise the call would throw
    // before the recorded request is checked.
    const std::string channelPage = text(pageObject(array{channelObject()}));
    const std::string favorite = text(boost::json::object{{"channelID", "00000000-0000-0000-0000-0000000000ab"},
                                                          {"channel", channelObject()}});
    const std::string availability = R"({"channelID":"00000000-0000-0000-0000-0000000000ab","availabilityState":"offline",)"
                                     R"("isActive":false,"playbackRetryAdvice":)" + adviceJSON + "}";
    const std::string slot = text(slotObject(2));
    // `call` is a function and not a ready task, so the request is made only once its row's reply
    // is registered. A row that leaves out `rawQuery` or `body` still checks something: that none
    // was sent.
    struct Case {
        const char* method;
        std::string path;
        std::string reply;
        std::function<Task<void>()> call;
        std::string rawQuery = "";
        std::string body = "";
    };
    auto& r = repository;
    // Numbers go out unchanged, even page 0, a size of -5 or slot -1. Search text is trimmed, so "
    // news\n" becomes `news`, and a blank one drops the parameter altogether. Reordering with no
    // channels still sends a body holding an empty list.
    const std::vector<Case> cases = {
        {"GET", "/api/live-tv/countries", text(pageObject(array{})),
         [&]() -> Task<void> { co_await r.fetchCountriesPage(0, -5); }, "page=0&per=-5"},
        {"GET", "/api/live-tv/categories", "[]", [&]() -> Task<void> { co_await r.fetchCategories(); }},
        {"GET", "/api/live-tv/channels", channelPage, [&]() -> Task<void> { co_await r.fetchChannels({}); }},
        {"GET", countryPath + "/categories", text(pageObject(array{})),
         [&]() -> Task<void> { co_await r.fetchCountryCategories(countryID, 2, 50, " news\n"); },
         "page=2&per=50&search=news"},
        {"GET", countryPath + "/categories/sports/channels", channelPage,
         [&]() -> Task<void> { co_await r.fetchCountryCategoryChannels(countryID, "sports", 1, 50, " \n "); },
         "page=1&per=50"},
        {"GET", "/api/live-tv/events", channelPage, [&]() -> Task<void> { co_await r.fetchEvents({}); }},
        {"GET", channelPath, text(channelObject()), [&]() -> Task<void> { co_await r.fetchChannel(channelID); }},
        {"GET", "/api/live-tv/favorites", "[" + favorite + "]", [&]() -> Task<void> { co_await r.fetchFavorites(); }},
        {"POST", channelPath + "/favorite", favorite, [&]() -> Task<void> { co_await r.addFavorite(channelID); }},
        {"DELETE", channelPath + "/favorite", "", [&]() -> Task<void> { co_await r.removeFavorite(channelID); }},
        {"PUT", "/api/live-tv/favorites/order", "[]", [&]() -> Task<void> { co_await r.reorderFavorites({}); }, "",
         R"({"channelIDs":[]})"},
        {"PUT", "/api/live-tv/favorites/order", "[]",
         [&]() -> Task<void> { co_await r.reorderFavorites({channelID, countryID}); }, "",
         R"({"channelIDs":["00000000-0000-0000-0000-0000000000AB","0000000C-0000-0000-0000-00000000000A"]})"},
        {"GET", "/api/live-tv/slots", "[" + slot + "]", [&]() -> Task<void> { co_await r.fetchSlots(); }},
        {"GET", "/api/live-tv/slots/-1", slot, [&]() -> Task<void> { co_await r.fetchSlot(-1); }},
        {"POST", "/api/live-tv/slots/2/join", slot, [&]() -> Task<void> { co_await r.joinSlot(2); }},
        {"POST", "/api/live-tv/slots/2/leave", slot, [&]() -> Task<void> { co_await r.leaveSlot(2); }},
        {"POST", "/api/live-tv/slots/2/heartbeat", slot, [&]() -> Task<void> { co_await r.heartbeatSlot(2); }},
        {"POST", "/api/live-tv/slots/2/switch-channel", slot,
         [&]() -> Task<void> { co_await r.switchSlotChannel(2, channelID); }, "",
         R"({"channelID":"00000000-0000-0000-0000-0000000000AB"})"},
        {"GET", channelPath + "/availability", availability,
         [&]() -> Task<void> { co_await r.fetchChannelAvailability(channelID); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        // An empty reply stands for success without content, which is how removing a favourite is
        // answered.
        api.server.on(c.method, c.path, c.reply.empty() ? ScriptedReply::withStatus(204) : ScriptedReply::json(c.reply));
        // The lambdas are coroutines, and their captures live in the closure and not in the
        // coroutine frame. The closures sit in `cases`, which outlives each run. A temporary
        // lambda here would leave the running task with dangling references.
        main.run(c.call());
        const RecordedRequest request = lastRequest();
        EXPECT_EQ(request.method, c.method);
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.rawQuery, c.rawQuery);
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(request.header("Accept"), "application/json");
        // The content type is expected on each request in the table, including those without a
        // body.
        EXPECT_EQ(request.header("Content-Type"), "application/json; charset=utf-8");
        EXPECT_EQ(request.header("Authorization"), "Bearer stored-active");
    }
}

TEST_F(RemoteLiveTVRepositoryTest, AFullQueryGoesOutSortedWithUpperCaseIdentifiers)
{
    api.server.on("GET", "/api/live-tv/channels", ScriptedReply::json(text(pageObject(array{}))));
    // `channelID` serves as the category id here, which is why its text appears under `categoryID`
    // below.
    const LiveTVChannelQuery query(1, 50, countryID, "us", channelID, "news", true, false,
                                   LiveTVAvailabilityState::temporarilyUnavailable, false, true);
    EXPECT_TRUE(main.run(repository.fetchChannels(query)).empty());
    // The parameters are sorted by name, whatever the order of the constructor's arguments. Flags
    // set to false are sent as "false" and not left out, and the availability uses its snake case
    // text.
    EXPECT_EQ(lastRequest().query,
              (std::vector<std::pair<std::string, std::string>>{
                  {"availabilityState", "temporarily_unavailable"},
                  {"categoryID", "00000000-0000-0000-0000-0000000000AB"},
                  {"countryCode", "us"},
                  {"countryID", "0000000C-0000-0000-0000-00000000000A"},
                  {"favoritesOnly", "true"},
                  {"hasEPG", "false"},
                  {"isEvent", "true"},
                  {"isPPV", "false"},
                  {"page", "1"},
                  {"per", "50"},
                  {"search", "news"}}));
}

TEST_F(RemoteLiveTVRepositoryTest, ACategoryKeyTravelsAsOneSegmentAndDotKeysAreRefused)
{
    api.server.on("GET", "/api/users/me/channels", ScriptedReply::json(text(pageObject(array{}))));
    const std::string channels = text(pageObject(array{}));
    // The server reads the path decoded: each key arrives whole, as the one segment it was sent as.
    const std::string sent[] = {"sports", "1f0e2a3b-0000-4000-8000-00000000000a", "../../../../users/me/channels",
                                "news?x=1#top", "kids & family"};

    // These keys hold characters with a meaning in URLs. Sent unescaped, the `?` in "news?x=1#top"
    // would end the path after `news`, and the slashes in the third key would split it into
    // several segments.
    for (const std::string& key : sent) {
        SCOPED_TRACE(key);
        // Counted anew for each key, so the check below proves that exactly one request went out,
        // with no retry and no silent refusal.
        const std::size_t before = api.server.requests().size();
        try {
            main.run(repository.fetchCountryCategoryChannels(countryID, key, std::nullopt, std::nullopt, std::nullopt));
        } catch (const NetworkError& error) {
            EXPECT_EQ(error.statusCode(), 404); // nothing answers the encoded paths but the plain one
        }
        ASSERT_EQ(api.server.requests().size(), before + 1);
        // The expected path holds the raw key, since the recorded path is already decoded.
        // Equality shows that nothing was lost, cut off or resolved on the way.
        EXPECT_EQ(lastRequest().path, countryPath + "/categories/" + key + "/channels");
        EXPECT_EQ(api.server.count("GET", "/api/users/me/channels"), 0u);
    }
    // Registered only now, so the loop above ran without a matching reply. With one in place the
    // same kind of call completes.
    api.server.on("GET", countryPath + "/categories/sports/channels", ScriptedReply::json(channels));
    EXPECT_NO_THROW(main.run(repository.fetchCountryCategoryChannels(countryID, "sports", 1, 2, std::nullopt)));

    const std::size_t before = api.server.requests().size();
    // Escaping cannot help these keys: dots are not escaped, URL handling removes `.` and `..` as
    // path steps, and an empty key leaves no segment at all. They are refused as an invalid URL.
    for (const char* key : {"", ".", ".."}) {
        const auto* error = as<NetworkError>(failureOf(
            main, repository.fetchCountryCategoryChannels(countryID, key, std::nullopt, std::nullopt, std::nullopt)));
        ASSERT_NE(error, nullptr) << key;
        EXPECT_TRUE(error->isInvalidURL()) << key;
    }
    // The refusal happens before anything is sent, so the server's count has not moved.
    EXPECT_EQ(api.server.requests().size(), before);
}

TEST_F(RemoteLiveTVRepositoryTest, CountriesAndCategoriesAreCleanedInTheServersOrder)
{
    const auto country = [](const char* id, const char* code, const char* name) {
        return countryObject(std::string("00000000-0000-0000-0000-00000000c0") + id, code, name);
    };
    // Of seven countries four remain. The first goes for its blank name, and EN "English" and ES
    // "Español" go because they name a language, not a country. " us " is trimmed and put in upper
    // case, a blank code becomes absent while its country stays, and the unfamiliar code XQ is
    // kept.
    api.server.on("GET", "/api/live-tv/countries",
                  ScriptedReply::json(text(pageObject(
                      array{country("01", "FR", "  "), country("02", " us ", " United States "),
                            country("03", "   ", "Nowhere"), country("04", "EN", "English"),
                            country("05", "ES", "Español"), country("06", "ES", "Spain"), country("07", "XQ", "Xq")},
                      true, 3))));
    const LiveTVCountryPage page = main.run(repository.fetchCountriesPage(3, 50));
    std::vector<std::pair<std::optional<std::string>, std::string>> kept;
    for (const LiveTVCountry& c : page.items) {
        kept.emplace_back(c.code, c.name);
    }
    EXPECT_EQ(kept, (std::vector<std::pair<std::optional<std::string>, std::string>>{
                        {"US", "United States"}, {std::nullopt, "Nowhere"}, {"ES", "Spain"}, {"XQ", "Xq"}}));
    // The metadata is passed on untouched: the total stays 120 although three rows were dropped.
    // It must not be used to count the items held.
    EXPECT_EQ(page.metadata, LiveTVPageMetadata(3, 50, 120, true));

    // A category whose country is really a language keeps its place and its name and loses only
    // the country code and name.
    boost::json::object aliasCategory = categoryObject("Talk");
    aliasCategory["countryCode"] = "en";
    aliasCategory["countryName"] = "English";
    api.server.on("GET", "/api/live-tv/categories",
                  ScriptedReply::json(text(array{categoryObject(" \\t"), aliasCategory, categoryObject(" Sport ")})));
    const std::vector<LiveTVCategory> categories = main.run(repository.fetchCategories());
    // Two of three remain, in the order they were sent: the one with a blank name is gone, and "
    // Sport " has been trimmed.
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0].name, "Talk");
    EXPECT_EQ(categories[0].countryCode, std::nullopt);
    EXPECT_EQ(categories[0].countryName, std::nullopt);
    EXPECT_EQ(categories[1].name, "Sport");
    EXPECT_EQ(categories[1].countryCode, "US");
}

TEST_F(RemoteLiveTVRepositoryTest, ChannelsFavouritesAndBucketsLoseAliasCountriesAndBlankCategoriesButGroupChannelsDoNot)
{
    // One channel with both faults: a language name in place of a country, here without its
    // accent, and a category with a blank name.
    boost::json::object odd = channelObject();
    odd["country"] = countryObject("00000000-0000-0000-0000-00000000c009", "ES", "Espanol");
    odd["category"] = categoryObject("  ");
    // Decoded without the repository, so this is the channel before any cleaning and the reference
    // for the group page below.
    const LiveTVChannel asRead = decode<LiveTVChannel>(odd);
    // The same text answers three endpoints, so any difference between the results comes from the
    // repository and not from the data.
    const std::string page = text(pageObject(array{odd, channelObject("00000000-0000-0000-0000-0000000000ac")}));
    api.server.on("GET", "/api/live-tv/channels", ScriptedReply::json(page));
    api.server.on("GET", "/api/live-tv/events", ScriptedReply::json(page));
    api.server.on("GET", countryPath + "/categories/news/channels", ScriptedReply::json(page));
    api.server.on("GET", "/api/live-tv/favorites",
                  ScriptedReply::json(text(array{boost::json::object{{"channelID", "00000000-0000-0000-0000-0000000000ab"},
                                                                     {"channel", odd}}})));
    api.server.on("GET", countryPath + "/categories",
                  ScriptedReply::json(text(pageObject(array{boost::json::object{
                      {"groupKey", "news"}, {"groupName", "News"}, {"channelCount", 2}, {"category", categoryObject("")}}}))));

    // Cleaning should remove only the two faulty parts. The channel itself stays, with all its
    // other fields as they were read.
    LiveTVChannel expected = asRead;
    expected.country.reset();
    expected.category.reset();
    for (const auto& channels : {main.run(repository.fetchChannels({})), main.run(repository.fetchEvents({}))}) {
        ASSERT_EQ(channels.size(), 2u);
        EXPECT_EQ(channels[0], expected);
        // A channel with nothing to clean must come through unchanged.
        EXPECT_EQ(channels[1], decode<LiveTVChannel>(channelObject("00000000-0000-0000-0000-0000000000ac")));
    }
    EXPECT_EQ(main.run(repository.fetchFavorites()).at(0).channel, expected);
    const LiveTVChannelPage group =
        main.run(repository.fetchCountryCategoryChannels(countryID, "news", std::nullopt, std::nullopt, std::nullopt));
    // Channels of a country's category are not cleaned, so the odd country and the blank category
    // are both still there.
    EXPECT_EQ(group.items.at(0), asRead);
    const LiveTVCountryCategoryPage buckets =
        main.run(repository.fetchCountryCategories(countryID, std::nullopt, std::nullopt, std::nullopt));
    // The bucket survives the loss of its category, because its name and count are its own.
    ASSERT_EQ(buckets.items.size(), 1u);
    EXPECT_EQ(buckets.items[0].groupName, "News");
    EXPECT_EQ(buckets.items[0].category, std::nullopt);
}

TEST(LiveTVCatalogCleaningTest, NamesComeFromICUAndKeysFoldToLettersAndDigits)
{
    using namespace LiveTVCatalogCleaning;
    // The key drops accents, letter case, spaces and punctuation, so "Español" and "ESPANOL" meet
    // in the same key. Text without letters or digits gives an empty key.
    EXPECT_EQ(normalizedLookupKey("C\xC3\xB4te d'Ivoire"), "cotedivoire");
    EXPECT_EQ(normalizedLookupKey("Espa\xC3\xB1ol"), "espanol");
    EXPECT_EQ(normalizedLookupKey("ESPANOL"), "espanol");
    EXPECT_EQ(normalizedLookupKey(" - "), "");
    // The second argument is the language the name is written in: `es` read in `es` gives
    // "español". The code may be in either letter case.
    EXPECT_EQ(languageDisplayName("EN", "en"), "English");
    EXPECT_EQ(languageDisplayName("es", "es"), "espa\xC3\xB1ol");
    EXPECT_EQ(regionDisplayName("ES", "en"), "Spain");
    // ICU answers a code it has no name for with the code itself. That answer is turned into an
    // absent name here, so a caller never takes "XQ" for a real one.
    EXPECT_EQ(regionDisplayName("XQ", "en"), std::nullopt);
    EXPECT_EQ(languageDisplayName("xq", "es"), std::nullopt);
    // A full locale such as `en_US` is not accepted as a language code.
    EXPECT_EQ(languageDisplayName("en_US", "en"), std::nullopt);
    EXPECT_TRUE(isLanguageAliasCountry("DE", "Deutsch") == false); // the language's own name is neither
    // DE is both a language code and a region code, so the name decides: "German" is the language,
    // "Germany" the country.
    EXPECT_TRUE(isLanguageAliasCountry("DE", "German"));
    EXPECT_FALSE(isLanguageAliasCountry("DE", "Germany"));
    // With no name or no code there is nothing to compare, and the answer is false.
    EXPECT_FALSE(isLanguageAliasCountry("EN", std::nullopt));
    EXPECT_FALSE(isLanguageAliasCountry("", "English"));
}

TEST_F(RemoteLiveTVRepositoryTest, ARefusedSwitchWithASlotActionBodyFailsWithThatErrorAndOtherFailuresPassUnchanged)
{
    const std::string body = text(slotActionErrorObject());
    const LiveTVSlotActionError expected = decode<LiveTVSlotActionError>(slotActionErrorObject());
    const std::string switchPath = "/api/live-tv/slots/3/switch-channel";
    // The body decides and not the status: the same slot action body gives the same error for all
    // three codes.
    for (const int status : {409, 423, 500}) {
        api.server.on("POST", switchPath, ScriptedReply::withStatus(status, body));
        const auto* refusal = as<LiveTVRepositoryError>(failureOf(main, repository.switchSlotChannel(3, channelID)));
        ASSERT_NE(refusal, nullptr) << status;
        EXPECT_EQ(refusal->slotActionError(), expected) << status;
    }
    // None of these bodies decodes as a slot action error: plain text, JSON with only a reason,
    // and nothing at all. The network error must then come through with its status and body
    // intact.
    for (const std::string& other : {std::string("Slot busy"), std::string(R"({"reason":"busy"})"), std::string()}) {
        api.server.on("POST", switchPath, ScriptedReply::withStatus(409, other));
        const auto* error = as<NetworkError>(failureOf(main, repository.switchSlotChannel(3, channelID)));
        ASSERT_NE(error, nullptr) << other;
        ASSERT_TRUE(error->isBadStatus()) << other;
        EXPECT_EQ(error->statusCode(), 409);
        const auto& sent = error->asBadStatus()->body;
        // An absent body and an empty one count as the same here, which the empty case needs.
        EXPECT_EQ(sent ? std::string(sent->view()) : std::string(), other);
    }
    // With an `error` flag beside the reason, the reply is reported as an API error with a parsed
    // payload, and the repository passes that on unchanged as well.
    api.server.on("POST", switchPath, ScriptedReply::withStatus(409, R"({"error":true,"reason":"Busy"})"));
    const auto* apiError = as<NetworkError>(failureOf(main, repository.switchSlotChannel(3, channelID)));
    ASSERT_NE(apiError, nullptr);
    ASSERT_TRUE(apiError->isAPI());
    EXPECT_EQ(apiError->asAPI()->payload.reason, "Busy");

    // The same body on a join is not converted and stays a plain bad status, so callers of
    // `joinSlot` must not expect the slot action error.
    api.server.on("POST", "/api/live-tv/slots/3/join", ScriptedReply::withStatus(409, body));
    const auto* joinError = as<NetworkError>(failureOf(main, repository.joinSlot(3)));
    ASSERT_NE(joinError, nullptr);
    EXPECT_TRUE(joinError->isBadStatus());

    // The connection is dropped instead of answered, so there is no body to convert and the
    // transport error is what the caller sees.
    ScriptedReply dropped = ScriptedReply::json(body);
    dropped.dropConnection = true;
    api.server.on("POST", switchPath, dropped);
    const auto* transport = as<NetworkError>(failureOf(main, repository.switchSlotChannel(3, channelID)));
    ASSERT_NE(transport, nullptr);
    EXPECT_TRUE(transport->isTransport());

    // The delay keeps the reply back long enough for the cancellation to arrive while the request
    // is still under way.
    ScriptedReply slow = ScriptedReply::json(text(slotObject()));
    slow.delay = std::chrono::seconds(2);
    api.server.on("POST", switchPath, slow);
    // The cases above already posted to this path, so the wait below has to look for an increase
    // and not for a first request.
    const std::size_t before = api.server.count("POST", switchPath);
    auto pending = Architecture::spawn(repository.switchSlotChannel(3, channelID));
    // Waits until the server has the request. Cancelling earlier could stop the task before it
    // sent anything, which would test something else.
    ASSERT_TRUE(main.loop.runUntil([&] { return api.server.count("POST", switchPath) > before; }, std::chrono::seconds(10)));
    pending.cancel();
    ASSERT_TRUE(main.loop.runUntil([&] { return pending.isFinished(); }, std::chrono::seconds(10)));
    // Cancellation keeps its own type and is not wrapped in a repository or network error, so
    // callers can tell it from a failure.
    EXPECT_NE(as<Architecture::CancellationError>(failureOf(main, pending.value())), nullptr);
}

TEST_F(RemoteLiveTVRepositoryTest, TheSlotEventStreamEndsAtOnceWhenStreamingIsNotConfigured)
{
    // Asking for the stream succeeds. The failure comes from the first `next()`, so a caller has
    // to handle errors while reading and not only when opening.
    const Architecture::AsyncStream<LiveTVSlotEvent> stream = main.run(repository.streamSlotEvents(3));
    const auto* error = as<Architecture::AppError>(failureOf(main, stream.next()));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->description(), "Network error: Live TV slot event streaming is not configured.");
    // The stream fails without contacting the server at all.
    EXPECT_TRUE(api.server.requests().empty());
}

} // namespace
} // namespace Vantrel
