// Live-TV channel lists: decoding a page of 50 channels, each with its current and next
// programme, country and category, and one reply of 870 such channels, through the snake-case
// server decoder, beside Boost.JSON parsing the same bytes into a monotonic arena (goal: at most
// 1.5x the bare parse); and comparing two equal lists of 870 decoded channels field by field, as
// the screen model does on every write (texts by canonical equivalence), beside the same
// comparison with texts compared by their bytes alone (goal: at most 2x).
#include "client/domain/entities/livetv/LiveTVCatalog.h"
#include "network/coding/JSONCoder.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>

#include <cstdio>
#include <optional>
#include <string>

namespace {

// Builds a UUID-shaped identifier: kind fills the first eight hex digits and index the last
// twelve, so kind 1 with index 10 gives 00000001-0000-4000-8000-00000000000a. Channels use kind 1,
// countries 2 and categories 3, which keeps their identifiers apart.
std::string idText(int kind, int index)
{
    // The format yields 36 characters for these arguments, 32 hex digits and four hyphens, and the
    // last place holds the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", kind, index);
    return text;
}

// The title goes in without JSON escaping, so it must hold no quote, backslash or control
// character. The start is written as a number and the end as ISO 8601 text, so each programme
// carries both date forms.
std::string programJSON(const char* title, int start)
{
    return std::string(R"({"title":")") + title +
           R"(","subtitle":"Live from the studio","summary":"The day's stories, the weather and the scores.",)"
           R"("category_name":"News","iconURL":"https://img.invalid/guide/evening.png","starts_at":)" +
           std::to_string(start) + R"(,"ends_at":")" + "2023-11-14T23:13:20Z" + R"("})";
}

// The index varies the identifier, stream number, names and image addresses, while countries and
// categories repeat: channel 45 gets stream number 10045, country 45 % 40 = 5 and category 45 % 12
// = 9. Some keys are snake case and others, such as providerStreamID, are already camel case, so
// the key conversion meets both.
std::string channelJSON(int index)
{
    const std::string id = idText(1, index);
    return R"({"id":")" + id + R"(","provider_key":"xtream","providerStreamID":)" + std::to_string(10000 + index) +
           R"(,"name":"Channel )" + std::to_string(index) + R"(","display_name":"Channel )" + std::to_string(index) +
           R"( HD","normalized_name":"channel)" + std::to_string(index) +
           R"(","streamIconURL":"https://img.invalid/icons/)" + id +
           R"(.png","resolvedLogoURL":"https://img.invalid/logos/)" + id +
           R"(.png","logo_source":"provider","epgChannelID":"channel)" + std::to_string(index) +
           R"(.us","isPPV":false,"is_event":false,"availability_state":"available","is_active":true,)"
           R"("last_seen_at":"2023-11-14T22:13:20.500Z","playback_retry_advice":{"action":"retry_same_slot_stream",)"
           R"("retry_after_seconds":5,"should_rejoin_slot":false,"should_poll_slot_state":false,"message":""},)"
           R"("is_favorite":false,"current_program":)" +
           programJSON("Evening news", 1700000000) + R"(,"next_program":)" + programJSON("Late show", 1700003600) +
           R"(,"epg_source":"xmltv","country":{"id":")" + idText(2, index % 40) +
           R"(","code":"US","name":"United States","sort_order":1,"is_active":true},"category":{"id":")" +
           idText(3, index % 12) +
           R"(","provider_key":"xtream","providerCategoryID":"7","name":"News","country_code":"US",)"
           R"("country_name":"United States","sort_order":2,"is_active":true}})";
}

std::string pageJSON(int count)
{
    std::string json = R"({"items":[)";
    for (int index = 0; index < count; ++index) {
        // The comma goes before each channel but the first, so the array has no trailing comma,
        // and a count of 0 gives an empty array.
        json += (index ? "," : "") + channelJSON(index);
    }
    // Only "per" follows count; the total stays 870 and has_more stays false for the page of 50
    // too.
    return json + R"(],"metadata":{"page":1,"per":)" + std::to_string(count) + R"(,"total":870,"has_more":false}})";
}

const std::string& page50()
{
    // Built once on the first call and kept, so the returned reference stays valid and later calls
    // cost only the check of the static.
    static const std::string text = pageJSON(50);
    return text;
}

const std::string& page870()
{
    static const std::string text = pageJSON(870);
    return text;
}

const VantrelNetwork::JSONDecoder& decoder()
{
    // One decoder serves the decoding and comparing benchmarks alike. It is held through a pointer
    // and not deleted, so no destructor runs for it at exit. The key strategy has to stay snake
    // case, because the page text spells keys such as display_name that way.
    static const auto* decoder = new VantrelNetwork::JSONDecoder(
        VantrelNetwork::JSONCoder::decoder(std::nullopt, VantrelNetwork::KeyDecodingStrategy::convertFromSnakeCase));
    return *decoder;
}

void decode(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        // The decoded page is a temporary that dies at the end of this statement, so the time
        // includes freeing it as well as building it. DoNotOptimize keeps the compiler from
        // dropping the unused result.
        benchmark::DoNotOptimize(decoder().decode<Vantrel::LiveTVChannelPage>(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void parseOnly(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        // A fresh arena for each pass, declared before the parse because the parsed value lives in
        // its memory and does not own it. All of that memory is given back at once when the arena
        // goes out of scope, inside the timed loop.
        boost::json::monotonic_resource resource;
        benchmark::DoNotOptimize(boost::json::parse(text, &resource));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The page is an argument here, so its text is built before the timed loop in decode starts. The
// names of these four functions are also the names under which the benchmarks are registered, and
// main pairs them by those names.
void decodePage50(benchmark::State& state) { decode(state, page50()); }
void parsePage50(benchmark::State& state) { parseOnly(state, page50()); }
void decodeReply870(benchmark::State& state) { decode(state, page870()); }
void parseReply870(benchmark::State& state) { parseOnly(state, page870()); }
BENCHMARK(decodePage50)->Unit(benchmark::kMicrosecond);
BENCHMARK(parsePage50)->Unit(benchmark::kMicrosecond);
BENCHMARK(decodeReply870)->Unit(benchmark::kMillisecond);
BENCHMARK(parseReply870)->Unit(benchmark::kMillisecond);

void compareChannels870(benchmark::State& state)
{
    // Two lists decoded apart, so no text is shared between them.
    const auto first = decoder().decode<Vantrel::LiveTVChannelPage>(page870()).items;
    const auto second = decoder().decode<Vantrel::LiveTVChannelPage>(std::string(page870())).items;
    for (auto _ : state) {
        // Equal lists are the costly case: no difference ends the comparison early, so every
        // channel has to be gone through.
        benchmark::DoNotOptimize(first == second);
    }
}
BENCHMARK(compareChannels870)->Unit(benchmark::kMicrosecond);

// The reference: every field as the channel equality takes it, texts by their bytes.
bool sameBytes(const Vantrel::LiveTVProgram& a, const Vantrel::LiveTVProgram& b)
{
    // The chain stops at the first field that differs; for equal programmes, all seven are
    // compared.
    return a.title == b.title && a.subtitle == b.subtitle && a.summary == b.summary &&
           a.categoryName == b.categoryName && a.iconURL == b.iconURL && a.startsAt == b.startsAt &&
           a.endsAt == b.endsAt;
}

// Two filled optionals are compared by the given function; otherwise they match only if both are
// empty, so one filled and one empty give false. The function is passed in because plain == on the
// optionals would use the entity's own equality, and the reference would then no longer compare
// texts by bytes.
template <class T, class Same>
bool sameOptional(const std::optional<T>& a, const std::optional<T>& b, Same same)
{
    return a && b ? same(*a, *b) : a.has_value() == b.has_value();
}

// The ratio is fair only while this covers the same fields as the channel's own equality, so a
// field added there belongs here too. The nested retry advice, country, category and programmes
// are spelled out or handed to byte comparers for the same reason as in sameOptional.
bool sameBytes(const Vantrel::LiveTVChannel& a, const Vantrel::LiveTVChannel& b)
{
    const auto& x = a.playbackRetryAdvice;
    const auto& y = b.playbackRetryAdvice;
    const auto country = [](const Vantrel::LiveTVCountry& c, const Vantrel::LiveTVCountry& d) {
        return c.id == d.id && c.code == d.code && c.name == d.name && c.sortOrder == d.sortOrder &&
               c.isActive == d.isActive;
    };
    const auto category = [](const Vantrel::LiveTVCategory& c, const Vantrel::LiveTVCategory& d) {
        return c.id == d.id && c.providerKey == d.providerKey && c.providerCategoryID == d.providerCategoryID &&
               c.name == d.name && c.countryCode == d.countryCode && c.countryName == d.countryName &&
               c.sortOrder == d.sortOrder && c.isActive == d.isActive;
    };
    // The lambda is needed because sameBytes is overloaded, and a template parameter cannot be
    // deduced from the bare name of an overloaded function.
    const auto program = [](const Vantrel::LiveTVProgram& c, const Vantrel::LiveTVProgram& d) { return sameBytes(c, d); };
    return a.id == b.id && a.providerKey == b.providerKey && a.providerStreamID == b.providerStreamID &&
           a.name == b.name && a.displayName == b.displayName && a.normalizedName == b.normalizedName &&
           a.streamIconURL == b.streamIconURL && a.xmltvChannelIconURL == b.xmltvChannelIconURL &&
           a.logoOverrideURL == b.logoOverrideURL && a.resolvedLogoURL == b.resolvedLogoURL &&
           a.logoSource == b.logoSource && a.epgChannelID == b.epgChannelID && a.isPPV == b.isPPV &&
           a.isEvent == b.isEvent && a.eventPriorityRank == b.eventPriorityRank && a.eventTitle == b.eventTitle &&
           a.eventStartsAt == b.eventStartsAt && a.eventEndsAt == b.eventEndsAt &&
           a.availabilityState == b.availabilityState && a.availabilityReason == b.availabilityReason &&
           a.isActive == b.isActive && a.lastSeenAt == b.lastSeenAt && x.action == y.action &&
           x.retryAfterSeconds == y.retryAfterSeconds && x.shouldRejoinSlot == y.shouldRejoinSlot &&
           x.shouldPollSlotState == y.shouldPollSlotState && x.message == y.message && a.isFavorite == b.isFavorite &&
           sameOptional(a.currentProgram, b.currentProgram, program) &&
           sameOptional(a.nextProgram, b.nextProgram, program) && a.epgSource == b.epgSource &&
           sameOptional(a.country, b.country, country) && sameOptional(a.category, b.category, category);
}

void compareBytes870(benchmark::State& state)
{
    // The lists are made just as in compareChannels870, so the two benchmarks differ only in how
    // they compare.
    const auto first = decoder().decode<Vantrel::LiveTVChannelPage>(page870()).items;
    const auto second = decoder().decode<Vantrel::LiveTVChannelPage>(std::string(page870())).items;
    for (auto _ : state) {
        bool same = first.size() == second.size();
        // The size check before the loop keeps the index within second, and a mismatch ends the
        // loop at once through same.
        for (std::size_t index = 0; same && index < first.size(); ++index) {
            same = sameBytes(first[index], second[index]);
        }
        benchmark::DoNotOptimize(same);
    }
}
BENCHMARK(compareBytes870)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Each row names the measured benchmark, its reference and the highest ratio aimed at: if
    // parsePage50 took 100 microseconds, decodePage50 would have up to 150. The texts must match
    // the registered function names, so renaming a benchmark means changing its row.
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"decodePage50", "parsePage50", 1.5},
                                        {"decodeReply870", "parseReply870", 1.5},
                                        {"compareChannels870", "compareBytes870", 2.0}});
}
