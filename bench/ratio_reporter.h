#pragma once

// A console reporter that ends with "a / b: 1.234x (goal: at most 2x)" lines, so that a
// program comparing its own code against a reference in the same run states the ratio itself.
// A ratio without a set goal is printed as it is ("a / b: 309.1x").

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace BenchSupport {

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        std::string measured;  // benchmark function names
        std::string reference;
        /// Only where one was set for this figure; never a guess.
        std::optional<double> goal;
    };

    explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Single runs and, with repetitions, their median.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || median)) {
                realTime_[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Ratio& ratio : ratios_) {
            const auto measured = realTime_.find(ratio.measured);
            const auto reference = realTime_.find(ratio.reference);
            if (measured != realTime_.end() && reference != realTime_.end() && reference->second > 0) {
                std::printf("%s / %s: %.3fx", ratio.measured.c_str(), ratio.reference.c_str(),
                            measured->second / reference->second);
                if (ratio.goal) {
                    std::printf(" (goal: at most %gx)", *ratio.goal);
                }
                std::printf("\n");
            }
        }
    }

private:
    std::vector<Ratio> ratios_;
    std::map<std::string, double> realTime_;
};

/// The body of a benchmark program's main() with the ratios it reports.
inline int runWithRatios(int argc, char** argv, std::vector<RatioReporter::Ratio> ratios)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchSupport
