#pragma once

// What the memory and artwork benchmarks share: this program run again as child processes (a
// child's first line of output is its figure), a loopback poster server in a child of its own
// (three 2000x3000 JPEGs behind any number of addresses), the window shell's bench page of
// 1,000 posters as a child's window, and the resident set of a process. The children's settings
// and caches live in a temporary folder ($XDG_CONFIG_HOME, $XDG_CACHE_HOME) removed at the end.

#include "desktop/app/QuickEngineSafety.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/artwork/ArtworkImagePipeline.h"
#include "desktop/app/MacApplicationEntry.h"
#include "desktop/runtime/IdleHeapRelease.h"
#include "desktop/runtime/QtMainExecutor.h"
#include "desktop/views/ArtworkImageProvider.h"
#include "desktop/views/ArtworkImages.h"
#include "memory_breakdown.h"
#include "platform/system/HeapRelease.h"
#include "poster_images.h"
#include "shell/composition/ApplicationProcess.h"

#include <QtCore/QBuffer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtQml/QQmlApplicationEngine>

#include <httplib.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace BenchSupport {

/// The resident set of this process in kB (VmRSS), or -1.
inline long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

/// The "--serve" child: paints the three posters (offscreen), then serves "/poster/<n>.jpg" and
/// "/p<n>.jpg" as poster n mod 3 on a loopback port, which it prints first.
inline int servePosters(char* argv0)
{
    std::vector<std::string> posters;
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int one = 1;
        char* arguments[] = {argv0, nullptr};
        QGuiApplication painting(one, arguments);
        for (int n = 0; n < 3; ++n) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            gradientPoster(n * 110).save(&buffer, "JPG", 85);
            posters.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        }
    }
    httplib::Server server;
    server.Get(R"(/(?:poster/|p)(\d+)\.jpg)", [&posters](const httplib::Request& request, httplib::Response& response) {
        const int index = std::atoi(request.matches[1].str().c_str());
        response.set_content(posters[static_cast<std::size_t>(index % 3)], "image/jpeg");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::printf("%d\n", port);
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}

/// Lets `engine`'s images load artwork through the application's pipeline, as the application's
/// engine does (the engine owns the provider).
inline void addArtworkProvider(QQmlEngine& engine)
{
    engine.addImageProvider(QString::fromLatin1(Vantrel::Desktop::ArtworkImageProvider::providerName),
                            new Vantrel::Desktop::ArtworkImageProvider(Vantrel::Desktop::sharedArtworkImagePipeline()));
}

/// Runs this program with `arguments` in `environment`; its first line of output, or empty.
/// With `keep` the child runs on (its id in `keep`); without, it is waited for.
inline std::string runChild(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                            pid_t* keep = nullptr)
{
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe[1], STDOUT_FILENO);
        ::close(pipe[0]);
        ::close(pipe[1]);
        std::vector<char*> argv;
        std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        argv.push_back(self.data());
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : environment) {
            envp.push_back(const_cast<char*>(entry.c_str()));
        }
        envp.push_back(nullptr);
        ::execve(self.c_str(), argv.data(), envp.data());
        std::_Exit(127);
    }
    ::close(pipe[1]);
    std::string line;
    char c = 0;
    while (::read(pipe[0], &c, 1) == 1 && c != '\n') {
        line.push_back(c);
    }
    ::close(pipe[0]);
    if (keep) {
        *keep = child;
    } else {
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    return line;
}

/// The environment for children, with their settings and caches in a temporary folder
/// (offscreen without a display), and the poster server running as a child; all gone at the end.
class PosterChildren {
public:
    PosterChildren()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            return;
        }
        folder_ = pattern;
        for (char** entry = environ; *entry; ++entry) {
            if (std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0 && std::strncmp(*entry, "XDG_CACHE_HOME=", 15) != 0) {
                environment_.emplace_back(*entry);
            }
        }
        environment_.push_back("XDG_CONFIG_HOME=" + folder_.string());
        environment_.push_back("XDG_CACHE_HOME=" + (folder_ / "cache").string());
        if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            environment_.emplace_back("QT_QPA_PLATFORM=offscreen");
        }
        const std::string port = runChild({"--serve"}, environment_, &server_);
        if (!port.empty()) {
            baseURL_ = "http://127.0.0.1:" + port;
        }
    }
    ~PosterChildren()
    {
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            int status = 0;
            ::waitpid(server_, &status, 0);
        }
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }
    PosterChildren(const PosterChildren&) = delete;
    PosterChildren& operator=(const PosterChildren&) = delete;

    /// Keeps this process's own settings and caches (the artwork pipeline's disk cache among
    /// them) in the folder too. Call before anything reads them.
    void adoptFolder() const
    {
        ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
    }
    /// "http://127.0.0.1:<port>", or empty when the server did not start.
    const std::string& baseURL() const { return baseURL_; }
    /// Runs this program with `arguments` in the children's environment; its first line.
    std::string run(const std::vector<std::string>& arguments) const { return runChild(arguments, environment_); }

private:
    std::filesystem::path folder_;
    std::vector<std::string> environment_;
    pid_t server_ = 0;
    std::string baseURL_;
};

// MARK: - The window shell's 1,000-poster page

constexpr int benchPosterCount = 1000;
constexpr int benchIdleMilliseconds = 5000;

/// The largest artwork memory cache cost sampled in the poster window, and its resident set at
/// the start.
inline std::atomic<long long> largestMemoryByteCost{0};
inline long residentWhenShown = -1;

inline Architecture::Task<void> sampleMemoryByteCost(std::shared_ptr<Vantrel::ArtworkImagePipeline> pipeline)
{
    const long long cost = co_await pipeline->memoryByteCost();
    long long seen = largestMemoryByteCost.load();
    while (cost > seen && !largestMemoryByteCost.compare_exchange_weak(seen, cost)) {
    }
}

/// The "--bare" child: a bare Qt Quick window holding one Text, idle 5 s; calls `atEnd` (when
/// given), prints its resident set (kB) and ends.
inline int showBareWindow(int argc, char** argv, const std::function<void()>& atEnd = {})
{
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 1200; height: 800; visible: true; Text { text: \"Vantrel\" } }");
    QTimer::singleShot(benchIdleMilliseconds, [atEnd] {
        if (atEnd) {
            atEnd();
        }
        std::printf("%ld\n", residentKilobytes());
        std::fflush(stdout);
        std::_Exit(0);
    });
    return QGuiApplication::exec();
}

/// How the poster window's process keeps its heap.
enum class PosterHeap {
    /// glibc's defaults: an arena per thread up to eight per core, freed memory kept.
    glibcDefaults,
    /// As the application keeps it: the arenas capped as its start caps them
    /// (`applicationHeapArenaCount`), and the freed heap given back once the artwork memory
    /// cache has stopped evicting for a while (`IdleHeapRelease`, installed as the shell
    /// installs it).
    application,
};

/// The "--posters <base URL> [--application-heap]" child: a window of 1,000 posters
/// (ArtworkImage at 360x540 through the application's artwork pipeline,
/// "<base>/poster/<n>.jpg"), scrolled down a screen at a time, letting each screen's posters
/// load, to its end, then idle for 5 s; its heap kept as `heap` says. Prints "<resident set at
/// the end> <largest cache cost> <resident set at the start>" (kB, bytes, kB), and where its
/// memory goes on standard error (`residentBreakdown`), and ends.
inline int showPosterWindow(int argc, char** argv, const char* baseURL, PosterHeap heap = PosterHeap::glibcDefaults)
{
    if (heap == PosterHeap::application) {
        // Before any thread, as the application's start does.
        Vantrel::limitHeapArenas(Vantrel::Desktop::applicationHeapArenaCount);
    }
    Vantrel::installApplicationProcessServices();
    QGuiApplication application(argc, argv);
    std::unique_ptr<Vantrel::Desktop::IdleHeapRelease> heapRelease;
    if (heap == PosterHeap::application) {
        heapRelease = std::make_unique<Vantrel::Desktop::IdleHeapRelease>(Vantrel::Desktop::IdleHeapRelease::defaultQuiet);
        Vantrel::Desktop::setSharedArtworkEvictionHandler(heapRelease->evictionHandler());
    }
    Vantrel::Desktop::selectApplicationControlsStyle();
    Vantrel::Desktop::QtMainExecutor& executor = *new Vantrel::Desktop::QtMainExecutor;
    Architecture::setMainExecutor(&executor);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    addArtworkProvider(engine);
    engine.setInitialProperties({{QStringLiteral("baseURL"), QString::fromUtf8(baseURL)}, {QStringLiteral("count"), benchPosterCount}});
    engine.loadData(R"(
import QtQuick
import Vantrel.Desktop
Window {
    id: window
    required property string baseURL
    required property int count
    width: 1200; height: 800; visible: true
    GridView {
        id: grid
        anchors.fill: parent
        cellWidth: 190; cellHeight: 280
        model: window.count
        delegate: ArtworkImage {
            required property int index
            width: 180; height: 270
            url: window.baseURL + "/poster/" + index + ".jpg"
            targetPixelSize: Qt.size(360, 540)
        }
    }
    // Down a screen at a time, letting each screen's posters load, to the end.
    Timer {
        interval: 150; repeat: true; running: true
        onTriggered: {
            if (grid.atYEnd) { running = false; window.scrolledToEnd() }
            else grid.contentY = Math.min(grid.contentY + grid.height, grid.contentHeight - grid.height)
        }
    }
    signal scrolledToEnd()
}
)");
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    QObject::connect(engine.rootObjects().first(), SIGNAL(scrolledToEnd()), &application, SLOT(quit()));
    QTimer::singleShot(0, [] { residentWhenShown = residentKilobytes(); });
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [] {
        Architecture::spawnDetached(sampleMemoryByteCost(Vantrel::Desktop::sharedArtworkImagePipeline()),
                                    &Architecture::globalExecutor());
    });
    sampler.start(20);
    QGuiApplication::exec();
    QTimer::singleShot(benchIdleMilliseconds, [] {
        const long resident = residentKilobytes();
        std::fprintf(stderr, "window of posters, idle at the end:\n%s", residentBreakdown().c_str());
        std::printf("%ld %lld %ld\n", resident, largestMemoryByteCost.load(), residentWhenShown);
        std::fflush(stdout);
        std::_Exit(0);
    });
    return QGuiApplication::exec();
}

/// Runs the poster server ("--serve") or the 1,000-poster page ("--posters <base URL>
/// [--application-heap]") when this process is that child; nothing otherwise.
inline std::optional<int> runPosterChild(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--serve") == 0) {
        return servePosters(argv[0]);
    }
    if (argc == 3 && std::strcmp(argv[1], "--posters") == 0) {
        return showPosterWindow(1, argv, argv[2]);
    }
    if (argc == 4 && std::strcmp(argv[1], "--posters") == 0 && std::strcmp(argv[3], "--application-heap") == 0) {
        return showPosterWindow(1, argv, argv[2], PosterHeap::application);
    }
    return std::nullopt;
}

} // namespace BenchSupport
