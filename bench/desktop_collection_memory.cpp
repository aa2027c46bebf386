// What the collection page keeps: the real library window over the loopback server showing a
// genre of 1,000 movies (50 pages of 20, 1,000 distinct poster addresses over three 2000x3000
// JPEGs served by a separate loopback process), scrolled down a screen at a time, letting each
// screen's posters load, to the end of the whole genre, then idle for 5 s; against the window
// shell's bench page of 1,000 posters (`desktop_window_memory`'s) scrolled and idle the same
// way, in the same run. The figure is each child process's resident set at the end; goal: the
// collection page at most 1.2x the bench page. The application gives its freed heap back once
// the artwork memory cache has stopped evicting for 3 s (its shell's `IdleHeapRelease`, inside
// the 5 s); the bench page is a bare program without the shell, so it keeps what glibc keeps.
//
// Run on demand: `desktop_collection_memory` prints both figures and their ratio. The children
// are this program again ("--serve", "--collection <base URL>", "--posters <base URL>").

#include "collection_genre.h"
#include "poster_children.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace {

using Vantrel::EndToEndTesting::PlayedApplication;

/// The "--collection <base URL>" child: prints "<resident set at the end> <resident set once
/// signed in>" (kB) on what was its standard output (anything else the application prints goes
/// to standard error) and ends.
int showCollection(int argc, char** argv, const std::string& base)
{
    const int figures = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    QuickTest::prepareEnvironment();
    // Only the posters on screen are built, as users see the grid, and remote artwork loads.
    ::unsetenv("ARCHITECTURE_SNAPSHOT_TESTING");
    return BenchSupport::inPlayedWindow(argc, argv, [&](PlayedApplication& application) {
        const long signedIn = BenchSupport::residentKilobytes();
        BenchSupport::addArtworkProvider(application.engine);
        BenchSupport::CollectionGenre genre(application, "Kept", BenchSupport::benchPosterCount, 20,
                                            [&base](int index) { return base + "/poster/" + std::to_string(index) + ".jpg"; });
        if (!genre.open()) {
            return 1;
        }
        // Down a screen at a time, letting each screen's posters load, to the end of the genre.
        if (!genre.browseToEnd()) {
            return 1;
        }
        QuickTest::waitFor([] { return false; }, std::chrono::milliseconds(BenchSupport::benchIdleMilliseconds));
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
    if (argc == 3 && std::strcmp(argv[1], "--collection") == 0) {
        return showCollection(1, argv, argv[2]);
    }

    std::string collection;
    std::string posters;
    {
        const BenchSupport::PosterChildren children;
        if (!children.baseURL().empty()) {
            collection = children.run({"--collection", children.baseURL()});
            posters = children.run({"--posters", children.baseURL()});
        }
    }
    const double collectionMB = std::atof(collection.c_str()) / 1024.0;
    const double postersMB = std::atof(posters.c_str()) / 1024.0;
    if (collectionMB <= 0 || postersMB <= 0) {
        std::fprintf(stderr, "a child gave no figure\n");
        return 1;
    }
    double signedInKB = 0;
    std::sscanf(collection.c_str(), "%*f %lf", &signedInKB);
    double shownKB = 0;
    std::sscanf(posters.c_str(), "%*f %*d %lf", &shownKB);
    std::printf("idle RSS, collection page of %d titles scrolled to its end: %.1f MB (signed in, before the page: %.1f MB)\n",
                BenchSupport::benchPosterCount, collectionMB, signedInKB / 1024.0);
    std::printf("idle RSS, the window shell's page of %d posters scrolled to its end: %.1f MB (as its event loop started: %.1f MB)\n",
                BenchSupport::benchPosterCount, postersMB, shownKB / 1024.0);
    std::printf("growth over the scroll and the idle time: collection %.1f MB, poster page %.1f MB\n",
                collectionMB - signedInKB / 1024.0, postersMB - shownKB / 1024.0);
    std::printf("collection / poster page: %.3fx (goal: at most 1.2x)\n", collectionMB / postersMB);
    return 0;
}
