// What the signed-in application keeps after browsing: the real library window over the
// loopback server, a genre of 150 movies (pages of 20, 150 distinct poster addresses over three
// 2000x3000 JPEGs served by a separate loopback process) scrolled down a screen at a time, letting
// each screen's posters load, to its end, then idle for 5 s; against a bare Qt Quick window
// holding one Text, idle 5 s, in the same run. The figure is each child's resident set at the
// end, the way `desktop_window_memory` measures; goal: at most 1.5x the bare window. Each child
// also prints where its memory goes (`residentBreakdown`: mappings by kind, the heap, threads)
// (the application also once signed in, before browsing) and the application the artwork memory
// cache's cost, on standard error.
//
// Run on demand: `desktop_application_memory`. The children are this program again ("--serve",
// "--application <base URL>", "--bare").

#include "collection_genre.h"
#include "memory_breakdown.h"
#include "poster_children.h"

#include "architecture/runtime/BlockingWait.h"
#include "desktop/app/MacApplicationEntry.h"
#include "platform/system/HeapRelease.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

using Vantrel::EndToEndTesting::PlayedApplication;

constexpr int browsedPosters = 150;

int showApplication(int argc, char** argv, const std::string& base)
{
    // As the application's start does, before any thread.
    Vantrel::limitHeapArenas(Vantrel::Desktop::applicationHeapArenaCount);
    const int figures = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    QuickTest::prepareEnvironment();
    ::unsetenv("ARCHITECTURE_SNAPSHOT_TESTING");
    return BenchSupport::inPlayedWindow(argc, argv, [&](PlayedApplication& application) {
        const long signedIn = BenchSupport::residentKilobytes();
        std::fprintf(stderr, "application signed in, before browsing:\n%s", BenchSupport::residentBreakdown().c_str());
        BenchSupport::addArtworkProvider(application.engine);
        BenchSupport::CollectionGenre genre(application, "Browsed", browsedPosters, 20,
                                            [&base](int index) { return base + "/poster/" + std::to_string(index) + ".jpg"; });
        if (!genre.open()) {
            return 1;
        }
        // Down a screen at a time, letting each screen's posters load, to the end of the genre.
        if (!genre.browseToEnd()) {
            return 1;
        }
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(BenchSupport::benchIdleMilliseconds));
        const long long cache = Architecture::blockingWait(Vantrel::Desktop::sharedArtworkImagePipeline()->memoryByteCost());
        std::fprintf(stderr, "application after %d posters and 5 s idle:\n%s  artwork memory cache: %.1f MB\n",
                     browsedPosters, BenchSupport::residentBreakdown().c_str(), cache / 1048576.0);
        const std::string line = std::to_string(BenchSupport::residentKilobytes()) + " " + std::to_string(signedIn) + "\n";
        (void)::write(figures, line.data(), line.size());
        std::_Exit(0);
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (const std::optional<int> child = BenchSupport::runPosterChild(argc, argv)) {
        return *child;
    }
    if (argc == 3 && std::strcmp(argv[1], "--application") == 0) {
        return showApplication(1, argv, argv[2]);
    }
    if (argc == 2 && std::strcmp(argv[1], "--bare") == 0) {
        return BenchSupport::showBareWindow(1, argv, [] {
            std::fprintf(stderr, "bare window after 5 s idle:\n%s", BenchSupport::residentBreakdown().c_str());
        });
    }
    std::string application;
    std::string bare;
    {
        const BenchSupport::PosterChildren children;
        if (!children.baseURL().empty()) {
            application = children.run({"--application", children.baseURL()});
        }
        bare = children.run({"--bare"});
    }
    const double applicationMB = std::atof(application.c_str()) / 1024.0;
    const double bareMB = std::atof(bare.c_str()) / 1024.0;
    if (applicationMB <= 0 || bareMB <= 0) {
        std::fprintf(stderr, "a child gave no figure\n");
        return 1;
    }
    double signedInKB = 0;
    std::sscanf(application.c_str(), "%*f %lf", &signedInKB);
    std::printf("idle RSS, the application after %d posters: %.1f MB (signed in, before browsing: %.1f MB)\n",
                browsedPosters, applicationMB, signedInKB / 1024.0);
    std::printf("idle RSS, a bare Qt Quick window: %.1f MB\n", bareMB);
    std::printf("application / bare window: %.3fx (goal: at most 1.5x)\n", applicationMB / bareMB);
    return 0;
}
