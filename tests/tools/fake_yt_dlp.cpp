// Stands in for the yt-dlp program in the extractor's tests. What it does depends on the video
// key at the end of its last argument. Every run first appends, to
// "<temp>/fake-yt-dlp-<parent pid>.txt", its own pid, its arguments, the proxy variables it was
// given and its open descriptors, one per line (tests/platform/trailers/fake_yt_dlp_record.h
// reads it, and removes it before and after the runs a test looks at).

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace {

void recordFakeYtDlpRun(int count, char** arguments)
{
    const char* temporary = std::getenv("TMPDIR");
    const std::string path = std::string(temporary && *temporary ? temporary : "/tmp") + "/fake-yt-dlp-" +
                             std::to_string(getppid()) + ".txt";
    // The descriptors are listed before the record is opened, so its own is not among them.
    std::string descriptors;
    if (DIR* folder = opendir("/proc/self/fd")) {
        const int own = dirfd(folder);
        while (const dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && std::stoi(name) != own) {
                char target[512] = {};
                const std::string link = "/proc/self/fd/" + name;
                const auto length = readlink(link.c_str(), target, sizeof target - 1);
                descriptors += "fd " + name + " " + (length > 0 ? std::string(target, length) : std::string()) + "\n";
            }
        }
        closedir(folder);
    }
    std::ofstream record(path, std::ios::app);
    record << "pid " << getpid() << "\n";
    for (int index = 0; index < count; ++index) {
        record << "arg " << arguments[index] << "\n";
    }
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name)) {
            record << "env " << name << "=" << value << "\n";
        }
    }
    record << descriptors;
}

void sleepSeconds(int seconds)
{
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
}

} // namespace

int main(int count, char** arguments)
{
    recordFakeYtDlpRun(count, arguments);
    const std::string last = count > 1 ? arguments[count - 1] : "";
    const std::string key = last.size() >= 11 ? last.substr(last.size() - 11) : last;
    if (key == "fixtureJSON") {
        std::fputs(R"({"id":"fixtureJSON","formats":[)"
                   R"({"url":"https://media.test/18.mp4","ext":"mp4","protocol":"https","vcodec":"avc1.42001E","acodec":"mp4a.40.2","height":360,"tbr":500},)"
                   R"({"url":"https://media.test/140.m4a","ext":"m4a","protocol":"https","vcodec":"none","acodec":"mp4a.40.2","abr":129.5}]})"
                   "\n",
                   stdout);
        return 0;
    }
    if (key == "ageLimited0") {
        std::fputs("WARNING: [youtube] ageLimited0: a warning first\n"
                   "ERROR: [youtube] ageLimited0: Sign in to confirm your age. This video may be inappropriate for "
                   "some users. https://rr1---sn.media.test/videoplayback?ip=192.0.2.1&sig=secret\n",
                   stderr);
        return 1;
    }
    if (key == "fromEnvFile") {
        // The description a test wrote for its own server (whose port is known only at run time).
        const char* file = std::getenv("VANTREL_FAKE_YT_DLP_DESCRIPTION");
        std::ifstream description(file ? file : "");
        if (!description) {
            return 2;
        }
        std::fputs(std::string(std::istreambuf_iterator<char>(description), {}).c_str(), stdout);
        return 0;
    }
    if (key == "printsArray") {
        std::puts("[]");
        return 0;
    }
    if (key == "exitsQuiet3") {
        return 3;
    }
    if (key == "sleeps30sec") {
        sleepSeconds(30);
        return 0;
    }
    if (key == "ignoresTerm") {
        std::signal(SIGTERM, SIG_IGN);
        sleepSeconds(30);
        return 0;
    }
    if (key == "floodStdout") {
        const std::string chunk(65536, 'x');
        while (std::fwrite(chunk.data(), 1, chunk.size(), stdout) == chunk.size()) {
        }
        return 0;
    }
    std::fputs("ERROR: [youtube] unknown key\n", stderr);
    return 1;
}
