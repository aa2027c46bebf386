// The live-TV screen model's two heaviest steps over an 870-channel category bucket:
// (1) storing a further page of 20 channels over 850 stored ones (the merge, the name sort and
// the favourite synchronisation over 100 favourites), beside a bare merge and stable sort of the
// same rows by collation keys made beforehand (goal: at most 3x), with storing page 2 (50 over
// 50) beside it; (2) the bucket channels shown for a one-letter search, beside a bare substring
// scan of the same texts folded beforehand (goal: at most 3x).
#include "architecture/core/Clock.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/logging/NoopLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/presentation/livetv/LiveTVViewModel.h"
#include "client/text/TextPatterns.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <boost/uuid/uuid_hash.hpp>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace {

using Vantrel::LiveTVChannel;
using UUID = boost::uuids::uuid;

// Puts n in the last four bytes, high byte first, so distinct numbers give distinct IDs: 870 is
// 0x0366 and becomes 0x03 in byte 14 and 0x66 in byte 15. The merges tell channels apart by these
// IDs alone.
UUID uuidNumber(int n)
{
    UUID id{};
    for (int index = 0; index < 4; ++index) {
        id.data[15 - index] = static_cast<std::uint8_t>((n >> (8 * index)) & 0xff);
    }
    // A fixed first byte keeps the ID from being the nil UUID, even for n = 0.
    id.data[0] = 0x11;
    return id;
}

// Fills in the subtitle and the summary for every programme, which `bareScan870` relies on when it
// dereferences them without a check.
Vantrel::LiveTVProgram program(std::string title)
{
    return Vantrel::LiveTVProgram(std::move(title), "Live from the studio", "The day's stories and the scores.",
                                  "News", std::nullopt, {}, {});
}

// The whole channel follows from n, so the model's benchmarks and the bare references can build
// equal rows separately.
LiveTVChannel benchChannel(int n)
{
    static const char* words[] = {"Noticias", "Deportes", "Cine", "Música", "Infantil", "Señal", "Canal", "Telé"};
    // As 7 and 8 share no factor, eight consecutive numbers use all eight words: 1 gives "Telé 1",
    // 2 gives "Canal 2", 3 gives "Señal 3". Rows made in number order are therefore out of name
    // order, which leaves real work for the sort. Multiples of 8 all get "Noticias".
    const std::string name = std::string(words[(n * 7) % 8]) + " " + std::to_string(n);
    return LiveTVChannel(uuidNumber(n), "xtream", 10000 + n, name, name + " HD", name, "https://img.invalid/i.png",
                         std::nullopt, std::nullopt, "https://img.invalid/l.png", "provider", "ch" + std::to_string(n),
                         false, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                         Vantrel::LiveTVAvailabilityState::available, std::nullopt, true, std::nullopt,
                         Vantrel::LiveTVPlaybackRetryAdvice(Vantrel::LiveTVPlaybackRetryAction::doNotRetry, std::nullopt,
                                                            false, false, ""),
                         false, program("Evening news " + std::to_string(n)), program("Late show"), "xmltv",
                         Vantrel::LiveTVCountry(uuidNumber(900000), "AR", "Argentina", 1, true), std::nullopt);
}

// Channels `first` to `first + count - 1`: rows(1, 850) and rows(851, 20) join up as 1 to 870
// without a shared ID.
std::vector<LiveTVChannel> rows(int first, int count)
{
    std::vector<LiveTVChannel> list;
    for (int n = first; n < first + count; ++n) {
        list.push_back(benchChannel(n));
    }
    return list;
}

/// Answers the bucket's channel pages at once with `page`; nothing else is asked.
class PageServer final : public Vantrel::LiveTVRepository {
public:
    // What the next channel request delivers. `Browser` changes it between its steps, so it has to
    // be assigned before the action that triggers the request.
    std::vector<LiveTVChannel> page;

// Serves as the whole body of an override. Without a co_return that body is no coroutine, so the
// exception leaves the call itself, before there is a task to await.
#define VANTREL_BENCH_UNUSED(...) { throw std::logic_error("unused"); }
    Architecture::Task<Vantrel::LiveTVCountryPage> fetchCountriesPage(std::optional<std::int64_t>, std::optional<std::int64_t>) override VANTREL_BENCH_UNUSED()
    Architecture::Task<std::vector<Vantrel::LiveTVCategory>> fetchCategories() override VANTREL_BENCH_UNUSED()
    Architecture::Task<std::vector<LiveTVChannel>> fetchChannels(Vantrel::LiveTVChannelQuery) override VANTREL_BENCH_UNUSED()
    Architecture::Task<Vantrel::LiveTVCountryCategoryPage> fetchCountryCategories(UUID, std::optional<std::int64_t>,
                                                                                  std::optional<std::int64_t>,
                                                                                  std::optional<std::string>) override
    {
        // The bucket's key has to be the "news" that the `Browser` constructor selects.
        co_return Vantrel::LiveTVCountryCategoryPage({Vantrel::LiveTVCountryCategoryBucket("news", "News", 870, std::nullopt)},
                                                     Vantrel::LiveTVPageMetadata(1, 50, 1, false));
    }
    Architecture::Task<Vantrel::LiveTVChannelPage> fetchCountryCategoryChannels(UUID, std::string, std::optional<std::int64_t> number,
                                                                                std::optional<std::int64_t>, std::optional<std::string>) override
    {
        // The rows are the same for every page number asked. The number is only echoed in the
        // metadata, with 1 standing in when none is given. `page` is copied, so the same rows can
        // be served again in the next iteration.
        co_return Vantrel::LiveTVChannelPage(page, Vantrel::LiveTVPageMetadata(number.value_or(1), 50, 870, true));
    }
    Architecture::Task<std::vector<LiveTVChannel>> fetchEvents(Vantrel::LiveTVChannelQuery) override VANTREL_BENCH_UNUSED()
    Architecture::Task<LiveTVChannel> fetchChannel(UUID) override VANTREL_BENCH_UNUSED()
    Architecture::Task<std::vector<Vantrel::LiveTVFavoriteChannel>> fetchFavorites() override VANTREL_BENCH_UNUSED()
    Architecture::Task<Vantrel::LiveTVFavoriteChannel> addFavorite(UUID) override VANTREL_BENCH_UNUSED()
    Architecture::Task<void> removeFavorite(UUID) override VANTREL_BENCH_UNUSED()
    Architecture::Task<std::vector<Vantrel::LiveTVFavoriteChannel>> reorderFavorites(std::vector<UUID>) override VANTREL_BENCH_UNUSED()
    Architecture::Task<std::vector<Vantrel::LiveTVSlot>> fetchSlots() override VANTREL_BENCH_UNUSED()
    Architecture::Task<Vantrel::LiveTVSlot> fetchSlot(std::int64_t) override VANTREL_BENCH_UNUSED()
    Architecture::Task<Vantrel::LiveTVSlot> joinSlot(std::int64_t) override VANTREL_BENCH_UNUSED()
    Architecture::Task<Vantrel::LiveTVSlot> leaveSlot(std::int64_t) override VANTREL_BENCH_UNUSED()
    Architecture::Task<Vantrel::LiveTVSlot> heartbeatSlot(std::int64_t) override VANTREL_BENCH_UNUSED()
    Architecture::Task<Vantrel::LiveTVSlot> switchSlotChannel(std::int64_t, UUID) override VANTREL_BENCH_UNUSED()
    Architecture::Task<Architecture::AsyncStream<Vantrel::LiveTVSlotEvent>> streamSlotEvents(std::int64_t) override VANTREL_BENCH_UNUSED()
    Architecture::Task<Vantrel::LiveTVChannelAvailability> fetchChannelAvailability(UUID) override VANTREL_BENCH_UNUSED()
#undef VANTREL_BENCH_UNUSED
};

/// A model with a bucket open whose stored rows are `stored` (a page was stored before, so the
/// next appearance of a last row asks for a further page), and `favoriteCount` of them favourites.
struct Browser {
    // Declared first because `main` is built on it. Members are destroyed in reverse order, so the
    // model and the server go while the loop still exists.
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    std::shared_ptr<PageServer> server = std::make_shared<PageServer>();
    std::shared_ptr<Vantrel::LiveTVViewModel> model;

    // Brings the model to the open bucket by the actions a user would take: section, country, then
    // category. Afterwards the server is left holding the further page, so the next request
    // delivers `pageCount` new rows.
    Browser(int storedCount, int pageCount, int favoriteCount)
    {
        auto logger = std::make_shared<Architecture::NoopLogger>();
        model = Architecture::DependencyContext()
                    .overriding([&](Architecture::DependencyValues& values) {
                        Vantrel::setLiveTVCatalogUseCase(values, Vantrel::LiveTVCatalogUseCase(server, logger));
                        Vantrel::setLiveTVSlotsUseCase(values, Vantrel::LiveTVSlotsUseCase(server, logger));
                        Vantrel::setLiveTVFavoritesUseCase(values, Vantrel::LiveTVFavoritesUseCase(server, logger));
                        values.set<Architecture::LoggerKey>(logger);
                    })
                    .scope([] { return std::make_shared<Vantrel::LiveTVViewModel>(); });
        // Countries and favourites are put into the model directly, because the server's fetches
        // for both only throw. The country's ID must equal the one selected below.
        model->countries.set({Vantrel::LiveTVCountry(uuidNumber(900000), "AR", "Argentina", 1, true)});
        std::vector<Vantrel::LiveTVFavoriteChannel> favorites;
        for (int n = 1; n <= favoriteCount; ++n) {
            // Favourites are every eighth channel. With 850 stored rows all 100 of them (channels
            // 8 to 800) are in the bucket; with 50 stored rows only six are (8 to 48), and twelve
            // once channels 51 to 100 have joined.
            favorites.emplace_back(uuidNumber(n * 8), std::nullopt, benchChannel(n * 8));
        }
        model->favorites.set(std::move(favorites));
        send(Vantrel::LiveTVAction::selectSection(Vantrel::LiveTVBrowseSection::countries));
        send(Vantrel::LiveTVAction::selectCountry(uuidNumber(900000)));
        // Must come before the category is selected, since that action makes the model fetch its
        // first rows.
        server->page = rows(1, storedCount);
        send(Vantrel::LiveTVAction::selectCountryCategory("news"));
        // The further rows start right after the stored ones, so no ID repeats and the row counts
        // simply add up.
        server->page = rows(storedCount + 1, pageCount);
        // Copied from the model, not from rows(), to keep the order the model gave them:
        // `stored.back()` is then the last row of the model's list. The check below also ensures
        // that back() is not called on an empty list.
        stored = *model->countryCategoryChannels;
        if (stored.size() != static_cast<std::size_t>(storedCount)) {
            throw std::logic_error("the bucket's first rows were not stored");
        }
    }
    // Waits for the action, then drains the loop, so that work the action left queued is counted
    // with it and does not spill into a later step.
    void send(Vantrel::LiveTVAction action)
    {
        Architecture::runUntilComplete(loop, model->submitActionAndWait(std::move(action)));
        loop.runUntilIdle();
    }

    std::vector<LiveTVChannel> stored;
};

// Times one `send` per iteration: the request for the further page, the merge, the sort and the
// favourites.
void storePage(benchmark::State& state, int storedCount, int pageCount)
{
    Browser browser(storedCount, pageCount, 100);
    for (auto _ : state) {
        state.PauseTiming();
        // Goes back to the rows before the page, outside the measured time. Without this, the
        // second iteration would receive rows that the model already holds.
        browser.model->countryCategoryChannels.set(browser.stored);
        state.ResumeTiming();
        browser.send(Vantrel::LiveTVAction::countryCategoryChannelAppeared(browser.stored.back().id));
        // For 850 and 20 this expects 870 rows. After SkipWithError the loop has to be left by
        // hand, hence the break.
        if (browser.model->countryCategoryChannels->size() != static_cast<std::size_t>(storedCount + pageCount)) {
            state.SkipWithError("the page was not stored");
            break;
        }
    }
}

// The bucket's last page: 870 channels in pages of 50 make 17 full pages (850 rows) and an 18th of
// 20.
void storePage18(benchmark::State& state) { storePage(state, 850, 20); }
void storePage2(benchmark::State& state) { storePage(state, 50, 50); }
BENCHMARK(storePage18)->Unit(benchmark::kMicrosecond);
BENCHMARK(storePage2)->Unit(benchmark::kMicrosecond);

// The reference for storing a page: the same 870 channels, merged by ID and sorted by name,
// without a model, a request or favourites.
void bareMergeAndSort870(benchmark::State& state)
{
    const std::vector<LiveTVChannel> stored = rows(1, 850);
    const std::vector<LiveTVChannel> page = rows(851, 20);
    const auto collation = Vantrel::LiveTVBrowserRules::NameCollation::forUserLocale();
    // Keys are made once, outside the timed loop, so the reference pays for looking them up but
    // not for the collation.
    std::unordered_map<UUID, std::string, boost::hash<UUID>> keys;
    for (const auto* list : {&stored, &page}) {
        for (const LiveTVChannel& channel : *list) {
            keys.emplace(channel.id, collation->sortKey(channel.displayName));
        }
    }
    for (auto _ : state) {
        std::vector<LiveTVChannel> merged;
        std::unordered_map<UUID, std::size_t, boost::hash<UUID>> positions;
        for (const auto* list : {&stored, &page}) {
            for (const LiveTVChannel& channel : *list) {
                // emplace reports false for an ID already seen, so the first copy of a channel
                // would win and keep its place. Here all 870 IDs differ and every row is copied.
                if (positions.emplace(channel.id, merged.size()).second) {
                    merged.push_back(channel);
                }
            }
        }
        std::stable_sort(merged.begin(), merged.end(), [&](const LiveTVChannel& lhs, const LiveTVChannel& rhs) {
            // Sort keys compare as plain strings. at() would throw for an unknown ID, but every
            // merged row comes from the two lists that filled `keys`.
            return keys.at(lhs.id) < keys.at(rhs.id);
        });
        benchmark::DoNotOptimize(merged);
    }
}
BENCHMARK(bareMergeAndSort870)->Unit(benchmark::kMicrosecond);

void searchBucket870(benchmark::State& state)
{
    // Opens with 850 rows and then takes in the other 20, so the search covers the same channels 1
    // to 870 as `bareScan870`.
    Browser browser(850, 20, 0);
    browser.send(Vantrel::LiveTVAction::countryCategoryChannelAppeared(browser.stored.back().id));
    bool spaced = false;
    for (auto _ : state) {
        // The same one-letter search each time, written apart so that the list is made again.
        browser.model->filter.modify([&](Vantrel::LiveTVFilter& filter) { filter.query = spaced ? "e " : "e"; });
        spaced = !spaced;
        benchmark::DoNotOptimize(browser.model->displayedCountryCategoryChannels().size());
    }
}
BENCHMARK(searchBucket870)->Unit(benchmark::kMicrosecond);

// The reference for the search. Every channel matches, so all 870 are copied in each iteration:
// "Telé 1" already has an e in its name, while "Canal 2" has none in its three name texts and is
// found by the fourth, "Evening news 2".
void bareScan870(benchmark::State& state)
{
    const std::vector<LiveTVChannel> channels = rows(1, 870);
    // The searched texts the channels have (names, both programmes' titles and subtitles, the
    // current summary, the country's name and code), folded beforehand.
    std::vector<std::vector<std::string>> folded;
    const auto fold = [](const std::string& text) { return Vantrel::TextPatterns::caseAndDiacriticFolded(text); };
    for (const LiveTVChannel& channel : channels) {
        // The optional fields are dereferenced unchecked, which holds because `benchChannel` sets
        // both programmes and the country with its code. The order matters for the time, as the
        // scan stops at the first text that matches.
        folded.push_back({fold(channel.displayName), fold(channel.name), fold(channel.normalizedName),
                          fold(channel.currentProgram->title), fold(*channel.currentProgram->subtitle),
                          fold(*channel.currentProgram->summary), fold(channel.nextProgram->title),
                          fold(*channel.nextProgram->subtitle), fold(channel.country->name),
                          fold(*channel.country->code)});
    }
    for (auto _ : state) {
        std::vector<LiveTVChannel> kept;
        for (std::size_t index = 0; index < channels.size(); ++index) {
            for (const std::string& text : folded[index]) {
                if (text.find('e') != std::string::npos) {
                    kept.push_back(channels[index]);
                    // One matching text is enough; going on would add the same channel again.
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(kept);
    }
}
BENCHMARK(bareScan870)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The names must match the registered benchmark functions, so renaming one means changing it
    // here too. `storePage2` ends with 100 rows against the reference's 870, so its ratio is shown
    // without a limit.
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"storePage18", "bareMergeAndSort870", 3.0},
                                        {"storePage2", "bareMergeAndSort870", std::nullopt},
                                        {"searchBucket870", "bareScan870", 3.0}});
}
