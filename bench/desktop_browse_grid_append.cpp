// Applying a page to a long browse grid: the model appends the page to its list
// (`Observable::append`) and the screen's list model takes the new tail alone. Page 250 (20
// items onto 4,980) should cost about what page 2 (20 onto 20) costs; the old way, storing the
// whole list again and diffing it, is measured beside them for reference.

#include "ratio_reporter.h"

#include "architecture/presentation/ViewModel.h"
#include "client/domain/entities/movie/MovieListItem.h"
#include "client/presentation/browse/GenreGridViewModel.h"
#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/bridge/ScreenList.h"

#include <benchmark/benchmark.h>

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

using Vantrel::MovieListItem;

class GridBenchModel final : public Architecture::ViewModel<GridBenchModel, Vantrel::GenreGridAction> {
public:
    static constexpr std::string_view typeName = "GridBenchModel";
    Architecture::Observable<std::vector<MovieListItem>> movies;
    Architecture::Task<SideEffect> handleAction(Vantrel::GenreGridAction) override { co_return SideEffect::none(); }
};

std::vector<Vantrel::Desktop::ListRole<MovieListItem>> gridRoles()
{
    return {{"title", [](const MovieListItem& item) { return QVariant(QString::fromStdString(item.title.value_or(""))); }}};
}

// The list line of a screen adapter, as a grid page declares it.
class GridBenchScreen : public Vantrel::Desktop::ScreenAdapter<GridBenchModel> {
    VANTREL_LIST(movies, movies, &MovieListItem::id, gridRoles())

public:
    using ScreenAdapter::ScreenAdapter;
};

std::vector<MovieListItem> pageOfMovies(std::size_t page, std::size_t count)
{
    std::vector<MovieListItem> items;
    for (std::size_t index = 0; index < count; ++index) {
        boost::uuids::uuid id{};
        const std::uint32_t serial = static_cast<std::uint32_t>(page * 100000 + index);
        id.data[0] = static_cast<std::uint8_t>(serial >> 24);
        id.data[1] = static_cast<std::uint8_t>(serial >> 16);
        id.data[2] = static_cast<std::uint8_t>(serial >> 8);
        id.data[3] = static_cast<std::uint8_t>(serial);
        items.emplace_back(id, "Movie " + std::to_string(serial), "An overview long enough to be copied", std::nullopt,
                           7.5, 100, std::vector<std::string>{"Drama"}, 2020, 120, false, std::nullopt,
                           std::vector<Vantrel::VideoItem>{});
    }
    return items;
}

/// Shows pages 1 to `page - 1` (20 items each) the way a grid pages (the first page stored,
/// each later one appended, so both lists have grown as they do on screen), then measures
/// applying `page`. Every iteration builds a new model and screen outside the timing: storing
/// the shown list again would leave it with no spare room, and each append would then measure
/// a reallocation of the whole list that paging does not pay.
void applyPage(benchmark::State& state, std::size_t page, bool append)
{
    std::vector<std::vector<MovieListItem>> earlierPages;
    for (std::size_t earlier = 1; earlier < page; ++earlier) {
        earlierPages.push_back(pageOfMovies(earlier, 20));
    }
    const std::vector<MovieListItem> next = pageOfMovies(page, 20);
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_shared<GridBenchModel>();
        auto screen = std::make_unique<GridBenchScreen>(model);
        for (std::size_t index = 0; index < earlierPages.size(); ++index) {
            if (index == 0) {
                model->movies.set(earlierPages[index]);
            } else {
                model->movies.append(earlierPages[index]);
            }
        }
        std::vector<MovieListItem> incoming = next;
        std::vector<MovieListItem> whole;
        if (!append) {
            whole = *model->movies;
        }
        state.ResumeTiming();
        if (append) {
            model->movies.append(std::move(incoming));
        } else {
            whole.insert(whole.end(), incoming.begin(), incoming.end());
            model->movies.set(std::move(whole));
        }
        benchmark::DoNotOptimize(screen->movies()->count());
        state.PauseTiming();
        screen.reset();
        model.reset();
        state.ResumeTiming();
    }
}

void BM_AppendPage2(benchmark::State& state) { applyPage(state, 2, true); }
void BM_AppendPage250(benchmark::State& state) { applyPage(state, 250, true); }
void BM_StoreWholeListPage250(benchmark::State& state) { applyPage(state, 250, false); }

// A fixed count: building the 4,980 shown items takes far longer than the timed append.
BENCHMARK(BM_AppendPage2)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_AppendPage250)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_StoreWholeListPage250)->Unit(benchmark::kMicrosecond)->Iterations(100);

} // namespace

int main(int argc, char** argv)
{
    // Each iteration frees a grid of thousands of items and builds the next: keep the freed heap
    // instead of handing it back to the kernel, or the timed append of the long grid would fault
    // fresh pages in that the short grid's never needs.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return BenchSupport::runWithRatios(argc, argv,
                                       {{"BM_AppendPage250", "BM_AppendPage2", 1.5},
                                        {"BM_StoreWholeListPage250", "BM_AppendPage250", std::nullopt}});
}
