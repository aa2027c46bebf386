// What a window of posters keeps: a Qt Quick window of the client showing a page of 1,000
// posters (ArtworkImage at 360x540 through the application's artwork pipeline, 1,000 distinct
// addresses over three 2000x3000 JPEGs served by a separate loopback process), scrolled to its
// end and then idle for 5 s, beside a bare Qt Quick window holding one Text. The figure is the
// resident set of each child process at the end. Goal: the posters' window at most 150 MB.
// While the posters' window scrolls and idles, the artwork pipeline's memory cache cost is
// sampled every 20 ms (goal: never above 64 MiB), and its resident set is also taken as its
// event loop starts, so the growth over the scroll shows.
//
// Run on demand: `desktop_window_memory` prints the two figures and their ratio. The children
// are this program again ("--serve <folder>", "--posters <base URL>", "--bare"); their settings
// live in a temporary folder ($XDG_CONFIG_HOME), removed at the end; without a display they draw
// offscreen.
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/artwork/ArtworkImagePipeline.h"
#include "desktop/runtime/QtMainExecutor.h"
#include "desktop/views/ArtworkImageProvider.h"
#include "desktop/views/ArtworkImages.h"
#include "poster_images.h"
#include "shell/composition/ApplicationProcess.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtQml/QQmlApplicationEngine>
#include <QtQuickControls2/QQuickStyle>

#include <httplib.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int posterCount = 1000;
constexpr int idleMilliseconds = 5000;

/// The resident set of this process in kB (VmRSS), or -1.
long residentKilobytes()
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

/// Prints the resident set on standard output and ends the process.
void reportAndExit()
{
    std::printf("%ld\n", residentKilobytes());
    std::fflush(stdout);
    std::_Exit(0);
}

// The posters' window: the largest memory cache cost sampled, and the resident set at the start.
std::atomic<long long> largestMemoryByteCost{0};
long residentWhenShown = -1;

Architecture::Task<void> sampleMemoryByteCost(std::shared_ptr<Vantrel::ArtworkImagePipeline> pipeline)
{
    const long long cost = co_await pipeline->memoryByteCost();
    long long seen = largestMemoryByteCost.load();
    while (cost > seen && !largestMemoryByteCost.compare_exchange_weak(seen, cost)) {
    }
}

/// The posters' line: resident set at the end, the largest cache cost, the resident set at the start.
void reportPostersAndExit()
{
    std::printf("%ld %lld %ld\n", residentKilobytes(), largestMemoryByteCost.load(), residentWhenShown);
    std::fflush(stdout);
    std::_Exit(0);
}

// MARK: - Children

int serve(const fs::path& folder)
{
    httplib::Server server;
    server.Get(R"(/poster/(\d+)\.jpg)", [&folder](const httplib::Request& request, httplib::Response& response) {
        const int index = std::atoi(request.matches[1].str().c_str());
        std::ifstream file(folder / ("poster-" + std::to_string(index % 3) + ".jpg"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        response.set_content(bytes, "image/jpeg");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::printf("%d\n", port);
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}

int showPosters(int argc, char** argv, const char* baseURL)
{
    Vantrel::installApplicationProcessServices();
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    Vantrel::Desktop::QtMainExecutor& executor = *new Vantrel::Desktop::QtMainExecutor;
    Architecture::setMainExecutor(&executor);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.addImageProvider(QString::fromLatin1(Vantrel::Desktop::ArtworkImageProvider::providerName),
                            new Vantrel::Desktop::ArtworkImageProvider(Vantrel::Desktop::sharedArtworkImagePipeline()));
    engine.setInitialProperties({{QStringLiteral("baseURL"), QString::fromUtf8(baseURL)}, {QStringLiteral("count"), posterCount}});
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
    QTimer::singleShot(idleMilliseconds, [] { reportPostersAndExit(); });
    return QGuiApplication::exec();
}

int showBareWindow(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 1200; height: 800; visible: true; Text { text: \"Vantrel\" } }");
    QTimer::singleShot(idleMilliseconds, [] { reportAndExit(); });
    return QGuiApplication::exec();
}

// MARK: - Parent

/// Runs this program with `arguments` in `environment`; its first line of output, or empty.
std::string runChild(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, pid_t* keep = nullptr)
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
        std::string self = fs::read_symlink("/proc/self/exe").string();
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

void writePosters(const fs::path& folder)
{
    for (int n = 0; n < 3; ++n) {
        const QImage image = BenchSupport::gradientPoster(n * 110);
        image.save(QString::fromStdString((folder / ("poster-" + std::to_string(n) + ".jpg")).string()), "JPG", 85);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--serve") == 0) {
        return serve(argv[2]);
    }
    if (argc == 3 && std::strcmp(argv[1], "--posters") == 0) {
        return showPosters(1, argv, argv[2]);
    }
    if (argc == 2 && std::strcmp(argv[1], "--bare") == 0) {
        return showBareWindow(1, argv);
    }

    std::string pattern = (fs::temp_directory_path() / "vantrel-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        return 1;
    }
    const fs::path folder = pattern;
    std::vector<std::string> environment;
    extern char** environ;
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0) {
            environment.emplace_back(*entry);
        }
    }
    environment.push_back("XDG_CONFIG_HOME=" + folder.string());
    environment.push_back("XDG_CACHE_HOME=" + (folder / "cache").string());
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        environment.emplace_back("QT_QPA_PLATFORM=offscreen");
    }

    {
        // The posters are painted without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int zero = 0;
        QGuiApplication painting(zero, argv);
        writePosters(folder);
    }
    pid_t server = 0;
    const std::string port = runChild({"--serve", folder.string()}, environment, &server);
    const std::string posters = port.empty() ? std::string() : runChild({"--posters", "http://127.0.0.1:" + port}, environment);
    const std::string bare = runChild({"--bare"}, environment);
    if (server > 0) {
        ::kill(server, SIGTERM);
        int status = 0;
        ::waitpid(server, &status, 0);
    }
    fs::remove_all(folder);

    const double postersMB = std::atof(posters.c_str()) / 1024.0;
    const double bareMB = std::atof(bare.c_str()) / 1024.0;
    if (posters.empty() || bare.empty() || postersMB <= 0 || bareMB <= 0) {
        std::fprintf(stderr, "a child gave no figure\n");
        return 1;
    }
    long long largestCost = 0;
    double shownKB = 0;
    std::sscanf(posters.c_str(), "%*f %lld %lf", &largestCost, &shownKB);
    std::printf("idle RSS, window of %d posters scrolled to its end: %.1f MB (goal: at most 150 MB)\n", posterCount, postersMB);
    std::printf("largest artwork memory cache cost sampled: %.1f MiB (goal: never above 64 MiB)\n",
                static_cast<double>(largestCost) / (1024.0 * 1024.0));
    std::printf("RSS growth from the window's start to the idle end: %.1f MB\n", postersMB - shownKB / 1024.0);
    std::printf("idle RSS, bare window: %.1f MB\n", bareMB);
    std::printf("posters / bare: %.3fx\n", postersMB / bareMB);
    return 0;
}
