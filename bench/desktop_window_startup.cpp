// Starting the desktop client: from the process start to the library window's first frame (the
// root view over the test host's application model, which touches no keyring and no server),
// beside a bare Qt Quick window of the same size holding one Text, both measured as child
// processes in the same run. Goal: at most 2x the bare window.
//
// Each iteration starts this program again as a child ("--first-frame root" or "bare"), which
// writes one byte on its standard output at its first frame and ends at once; the figure is the
// time from the spawn to that byte. The children keep their settings in a temporary folder
// ($XDG_CONFIG_HOME), removed at the end; without a display they draw offscreen.
#include "desktop/app/MacApplicationEntry.h"
#include "ratio_reporter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlApplicationEngine>
#include <QtQuick/QQuickWindow>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// MARK: - Child

bool reportsFirstFrame = false;

/// Writes the byte and ends the process at the first frame of the first Qt Quick window shown.
class FirstFrameWatch final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QQuickWindow*>(watched);
        if (window && event->type() == QEvent::Show && !watching_) {
            watching_ = true;
            QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
                const char byte = '1';
                (void)!::write(STDOUT_FILENO, &byte, 1);
                std::_Exit(0);
            }, Qt::DirectConnection);
        }
        return false;
    }

private:
    bool watching_ = false;
};

void watchFirstFrame()
{
    if (reportsFirstFrame) {
        QCoreApplication::instance()->installEventFilter(new FirstFrameWatch);
    }
}
Q_COREAPP_STARTUP_FUNCTION(watchFirstFrame)

int runBareWindow(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 1200; height: 800; visible: true; Text { text: \"Vantrel\" } }");
    return QGuiApplication::exec();
}

// MARK: - Parent

struct Children {
    fs::path settings;
    std::vector<std::string> environment;

    Children()
    {
        std::string pattern = (fs::temp_directory_path() / "vantrel-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        settings = pattern;
        for (char** entry = environ; *entry; ++entry) {
            if (std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0) {
                environment.emplace_back(*entry);
            }
        }
        environment.push_back("XDG_CONFIG_HOME=" + settings.string());
        environment.emplace_back("VANTREL_MACOS_TEST_HOST=1");
        if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            environment.emplace_back("QT_QPA_PLATFORM=offscreen");
        }
    }
    ~Children() { fs::remove_all(settings); }

    /// Seconds from the spawn of a child showing `what` to its first frame; negative on failure.
    double firstFrame(const char* what)
    {
        int pipe[2];
        if (::pipe(pipe) != 0) {
            return -1;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe[0]);
        std::string self = fs::read_symlink("/proc/self/exe").string();
        std::vector<char*> arguments{self.data(), const_cast<char*>("--first-frame"), const_cast<char*>(what), nullptr};
        std::vector<char*> variables;
        for (std::string& entry : environment) {
            variables.push_back(entry.data());
        }
        variables.push_back(nullptr);

        const auto start = std::chrono::steady_clock::now();
        pid_t child = 0;
        const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, arguments.data(), variables.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe[1]);
        char byte = 0;
        const bool framed = spawned == 0 && ::read(pipe[0], &byte, 1) == 1;
        const auto end = std::chrono::steady_clock::now();
        ::close(pipe[0]);
        if (spawned == 0) {
            int status = 0;
            ::waitpid(child, &status, 0);
        }
        return framed ? std::chrono::duration<double>(end - start).count() : -1;
    }
};

Children& children()
{
    static auto* made = new Children();
    return *made;
}

void measureFirstFrame(benchmark::State& state, const char* what)
{
    for (auto _ : state) {
        const double seconds = children().firstFrame(what);
        if (seconds < 0) {
            state.SkipWithError("the child showed no frame");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_RootViewFirstFrame(benchmark::State& state) { measureFirstFrame(state, "root"); }
BENCHMARK(BM_RootViewFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BareWindowFirstFrame(benchmark::State& state) { measureFirstFrame(state, "bare"); }
BENCHMARK(BM_BareWindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--first-frame") == 0) {
        reportsFirstFrame = true;
        if (std::strcmp(argv[2], "bare") == 0) {
            return runBareWindow(1, argv);
        }
        return Vantrel::Desktop::runWindowedApplication(1, argv);
    }
    const int status = BenchSupport::runWithRatios(argc, argv, {{"BM_RootViewFirstFrame", "BM_BareWindowFirstFrame", 2.0}});
    fs::remove_all(children().settings);
    return status;
}
