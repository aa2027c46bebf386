// What a window of posters keeps: a Qt Quick window of the client showing a page of 1,000
// posters (ArtworkImage at 360x540 through the application's artwork pipeline, 1,000 distinct
// addresses over three 2000x3000 JPEGs served by a separate loopback process), scrolled to its
// end and then idle for 5 s, its heap kept as the application keeps its own (the allocator's
// arenas capped as its start caps them, the freed heap given back once the artwork memory cache
// has stopped evicting, as its shell does), beside a bare Qt Quick window holding one Text. The
// figure is the resident set of each child process at the end. Goal: the posters' window at
// most 150 MB. While the posters' window scrolls and idles, the artwork pipeline's memory cache
// cost is sampled every 20 ms (goal: never above 64 MiB), and its resident set is also taken as
// its event loop starts, so the growth over the scroll shows. The same window with glibc's
// defaults (an arena per thread, nothing given back) is measured too, without a goal: what the
// application's heap rules save.
//
// Run on demand: `desktop_window_memory` prints the figures and their ratio, and each child
// where its memory goes on standard error (`residentBreakdown`; with VANTREL_BENCH_MAPPINGS set,
// every mapping). The children are this program again ("--serve", "--posters <base URL>
// [--application-heap]", "--bare"); their settings live in a temporary folder
// ($XDG_CONFIG_HOME), removed at the end; without a display they draw offscreen.
#include "poster_children.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

int main(int argc, char** argv)
{
    if (const std::optional<int> child = BenchSupport::runPosterChild(argc, argv)) {
        return *child;
    }
    if (argc == 2 && std::strcmp(argv[1], "--bare") == 0) {
        return BenchSupport::showBareWindow(1, argv, [] {
            std::fprintf(stderr, "bare window after 5 s idle:\n%s", BenchSupport::residentBreakdown().c_str());
        });
    }

    std::string posters;
    std::string glibcPosters;
    std::string bare;
    {
        const BenchSupport::PosterChildren children;
        if (!children.baseURL().empty()) {
            posters = children.run({"--posters", children.baseURL(), "--application-heap"});
            glibcPosters = children.run({"--posters", children.baseURL()});
        }
        bare = children.run({"--bare"});
    }

    const double postersMB = std::atof(posters.c_str()) / 1024.0;
    const double glibcPostersMB = std::atof(glibcPosters.c_str()) / 1024.0;
    const double bareMB = std::atof(bare.c_str()) / 1024.0;
    if (posters.empty() || glibcPosters.empty() || bare.empty() || postersMB <= 0 || glibcPostersMB <= 0 || bareMB <= 0) {
        std::fprintf(stderr, "a child gave no figure\n");
        return 1;
    }
    long long largestCost = 0;
    double shownKB = 0;
    std::sscanf(posters.c_str(), "%*f %lld %lf", &largestCost, &shownKB);
    std::printf("idle RSS, window of %d posters scrolled to its end: %.1f MB (goal: at most 150 MB)\n",
                BenchSupport::benchPosterCount, postersMB);
    std::printf("largest artwork memory cache cost sampled: %.1f MiB (goal: never above 64 MiB)\n",
                static_cast<double>(largestCost) / (1024.0 * 1024.0));
    std::printf("RSS growth from the window's start to the idle end: %.1f MB\n", postersMB - shownKB / 1024.0);
    std::printf("idle RSS, the same window with glibc's heap defaults: %.1f MB\n", glibcPostersMB);
    std::printf("idle RSS, bare window: %.1f MB\n", bareMB);
    std::printf("posters / bare: %.3fx\n", postersMB / bareMB);
    std::printf("posters with glibc's heap defaults / bare: %.3fx\n", glibcPostersMB / bareMB);
    return 0;
}
