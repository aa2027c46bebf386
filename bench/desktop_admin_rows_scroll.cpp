// Scrolling an admin console page of 10,000 navigation rows (every fifth with a poster from a
// local file) from top to bottom, against a bare ListView of the same texts and pictures in the
// same run: mean time of one step of 240 points with its frame rendered (see scroll_bench.h).

#include "admin_page_scroll.h"

namespace {

void BM_AdminRows(benchmark::State& state) { AdminPageScroll::scroll(state, "AdminRows.qml"); }
void BM_PlainRows(benchmark::State& state) { AdminPageScroll::scroll(state, "PlainRows.qml"); }
BENCHMARK(BM_AdminRows)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_PlainRows)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

int main(int argc, char** argv)
{
    return AdminPageScroll::run(argc, argv, {{"BM_AdminRows", "BM_PlainRows", 1.3}});
}
