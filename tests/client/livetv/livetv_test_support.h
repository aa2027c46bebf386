/*
 * Builds JSON replies for the live-TV tests and turns them into domain values. Small builders
 * splice their arguments into JSON text and parse it, and larger ones assign the smaller objects
 * under keys such as `currentChannel`. A test may edit the returned object and then pass it to
 * `decode`, which sends it through the network library's decoder as text. Two more helpers run a
 * task, capture what it threw and look at that error as a chosen type.
 */
#pragma once

// Live-TV replies as the server writes them, built as JSON objects a test can change key by key.

#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/livetv/LiveTVSlot.h"
#include "architecture/runtime/Task.h"
#include "network/coding/JSONCoder.h"

#include <boost/json.hpp>

#include <exception>
#include <optional>
#include <string>

namespace Vantrel::LiveTVTesting {

/// The country and the channel the fixtures name.
inline const boost::uuids::uuid countryID = *AccountCoding::parseUUID("0000000c-0000-0000-0000-00000000000a");
// Same id as the default in `channelObject()` and the `channelID` in `slotActionErrorObject()`, so
// these fixtures agree on one channel.
inline const boost::uuids::uuid channelID = *AccountCoding::parseUUID("00000000-0000-0000-0000-0000000000ab");

// Spliced unquoted into larger JSON texts as the value of `playbackRetryAdvice`, so it has to stay
// one complete JSON object.
inline const std::string adviceJSON =
    R"({"action":"poll_slot_state","retryAfterSeconds":5,"shouldRejoinSlot":false,"shouldPollSlotState":true,"message":"Wait"})";

// Parsing throws on malformed text, so a bad splice in a builder stops the test there and not
// later in decoding.
inline boost::json::object object(const std::string& json) { return boost::json::parse(json).as_object(); }

inline boost::json::object countryObject(const std::string& id = "00000000-0000-0000-0000-00000000c001",
                                         const std::string& code = "US", const std::string& name = "United States")
{
    // Arguments go in without escaping: a quote or backslash in `name` would break the JSON.
    return object(R"({"id":")" + id + R"(","code":")" + code + R"(","name":")" + name +
                  R"(","sortOrder":1,"isActive":true})");
}

inline boost::json::object categoryObject(const std::string& name = "News")
{
    return object(R"({"id":"00000000-0000-0000-0000-0000000ca7e1","providerKey":"xt","providerCategoryID":"7","name":")" +
                  name + R"(","countryCode":"US","countryName":"United States","sortOrder":2,"isActive":true})");
}

inline boost::json::object programObject(const std::string& title = "Evening news")
{
    // The two times use different forms on purpose of coverage: a number and an ISO string. Read
    // as Unix seconds, 1700000000 is 22:13:20Z on the same day, so the programme lasts one hour.
    return object(R"({"title":")" + title + R"(","subtitle":"Late","summary":"Today","categoryName":"News",)"
                  R"("iconURL":"https://img.invalid/p.png","startsAt":1700000000,"endsAt":"2023-11-14T23:13:20Z"})");
}

/// A channel with every field set.
inline boost::json::object channelObject(const std::string& id = "00000000-0000-0000-0000-0000000000ab")
{
    boost::json::object channel = object(
        R"({"id":")" + id + R"(","providerKey":"xt","providerStreamID":42,"name":"One","displayName":"One HD",)"
        R"("normalizedName":"one","streamIconURL":"https://i.invalid/s","xmltvChannelIconURL":"https://i.invalid/x",)"
        R"("logoOverrideURL":"https://i.invalid/o","resolvedLogoURL":"https://i.invalid/r","logoSource":"override",)"
        R"("epgChannelID":"one.us","isPPV":false,"isEvent":true,"eventPriorityRank":3,"eventTitle":"Final",)"
        R"("eventStartsAt":1700000000,"eventEndsAt":1700003600,"availabilityState":"starting_soon",)"
        R"("availabilityReason":"Soon","isActive":true,"lastSeenAt":"2023-11-14T22:13:20.500Z","playbackRetryAdvice":)" +
        adviceJSON + R"(,"isFavorite":true,"epgSource":"xmltv"})");
    // Nested objects are assigned after parsing, so a test can replace or erase one of them the
    // same way without touching the text above.
    channel["currentProgram"] = programObject();
    channel["nextProgram"] = programObject("Weather");
    channel["country"] = countryObject();
    channel["category"] = categoryObject();
    return channel;
}

/// A slot tuned to `channelObject()`.
inline boost::json::object slotObject(std::int64_t number = 3)
{
    // The number is spliced without quotes and so stays a JSON integer.
    boost::json::object slot = object(
        R"({"id":"00000000-0000-0000-0000-0000000005a1","slotNumber":)" + std::to_string(number) +
        R"(,"state":"playing","viewerCount":2,"failureReason":"None","hasController":true,"currentUserIsViewer":true,)"
        R"("currentUserIsController":false,"playbackRetryAdvice":)" + adviceJSON + "}");
    slot["currentChannel"] = channelObject();
    return slot;
}

inline boost::json::object slotActionErrorObject()
{
    return object(R"({"reasonCode":"channel_unavailable","reason":"Channel is offline","slotNumber":3,)"
                  R"("channelID":"00000000-0000-0000-0000-0000000000ab","availabilityState":"offline","playbackRetryAdvice":)" +
                  adviceJSON + "}");
}

inline boost::json::object pageObject(boost::json::array items, bool hasMore = false, std::int64_t page = 1)
{
    // The metadata does not follow from `items`: `per` stays 50 and `total` 120 even for an empty
    // array, so the caller picks `page` and `hasMore` to suit its case.
    boost::json::object result;
    result["items"] = std::move(items);
    result["metadata"] = object(R"({"page":)" + std::to_string(page) + R"(,"per":50,"total":120,"hasMore":)" +
                                (hasMore ? "true" : "false") + "}");
    return result;
}

inline std::string text(const boost::json::value& value) { return boost::json::serialize(value); }

/// The repository's decoder: snake-case keys, the library's date rule.
inline VantrelNetwork::JSONDecoder decoder()
{
    return VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase);
}

template <class T>
T decode(const boost::json::value& value)
{
    // Serialises the object and decodes the text again, so the value passes through the same text
    // decoding as a reply body would.
    return decoder().decode<T>(text(value));
}

/// What running `operation` on `main` (a loop with `run`) threw, or null.
template <class Main, class T>
std::exception_ptr failureOf(Main& main, Architecture::Task<T> operation)
{
    try {
        // The result of the operation is dropped; only a thrown exception matters here.
        main.run(std::move(operation));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

/// The error as an `E` (a copy kept until the next call on this thread), or null.
template <class E>
const E* as(const std::exception_ptr& error)
{
    try {
        // `error` must not be null, because rethrowing a null pointer is undefined; check the
        // result of `failureOf` first.
        std::rethrow_exception(error);
    } catch (const E& typed) {
        // The copy outlives the caught reference. Each `E` has its own slot, so a second call
        // overwrites the first result only when it asks for the same type.
        static thread_local std::optional<E> kept;
        kept.emplace(typed);
        return &*kept;
    } catch (...) {
        return nullptr;
    }
}

} // namespace Vantrel::LiveTVTesting
