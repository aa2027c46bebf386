#pragma once

// The shape every admin console page scrolling benchmark shares: a console page over its
// adapter (`screen`) and a bare ListView of the same texts, both loaded from the benchmark's
// own folder beside it (`VANTREL_BENCH_QML_DIR`), scrolled top to bottom in the same run (see
// scroll_bench.h), the page's figure reported as a ratio to the bare list's.
//
//     void BM_Page(benchmark::State& state)
//     {
//         PageBench bench; // the model filled, the adapter over it
//         AdminPageScroll::scroll(state, "Page.qml", bench.screen.get());
//     }
//     void BM_Plain(benchmark::State& state) { AdminPageScroll::scroll(state, "Plain.qml"); }
//     int main(int argc, char** argv)
//     {
//         return AdminPageScroll::run(argc, argv, {{"BM_Page", "BM_Plain", 1.3}});
//     }
//
// The models are built inside the benchmark function, after the application and its main
// executor exist.

#include "desktop/runtime/QtMainExecutor.h"
#include "ratio_reporter.h"
#include "scroll_bench.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <vector>

namespace AdminPageScroll {

/// A distinct identifier per `index` of a benchmark's records of `kind`.
inline boost::uuids::uuid recordID(std::uint8_t kind, std::uint32_t index)
{
    boost::uuids::uuid id{};
    id.data[0] = kind;
    for (int byte = 0; byte < 4; ++byte) {
        id.data[15 - byte] = static_cast<std::uint8_t>(index >> (8 * byte));
    }
    return id;
}

/// Scrolls `file` of the benchmark's folder to the end, with `screen` (when given) as its
/// adapter.
inline void scroll(benchmark::State& state, const char* file, QObject* screen = nullptr)
{
    QVariantMap properties;
    if (screen != nullptr) {
        properties.insert(QStringLiteral("screen"), QVariant::fromValue(screen));
    }
    ScrollBench::scrollToTheEnd(state, QStringLiteral(VANTREL_BENCH_QML_DIR), file, properties);
}

/// The body of the benchmark's main(): the offscreen application with its main executor and
/// the local posters, then the benchmarks with `ratios`.
inline int run(int argc, char** argv, std::vector<BenchSupport::RatioReporter::Ratio> ratios)
{
    ScrollBench::prepareProcess();
    QGuiApplication application(argc, argv);
    static auto* const executor = new Vantrel::Desktop::QtMainExecutor;
    Architecture::ScopedMainExecutor installed(*executor);
    QTemporaryDir folder;
    ScrollBench::fillAssets(folder);
    return BenchSupport::runWithRatios(argc, argv, std::move(ratios));
}

} // namespace AdminPageScroll
