#pragma once

// Small media files made with ffmpeg's generators for the player tests, each made once and kept
// in the build tree (VANTREL_FIXTURE_CACHE).

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace Vantrel::Testing {

/// Runs a program with its arguments (no shell); true when it exits with 0.
inline bool run(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// A two-second HLS stream (video and audio from ffmpeg's generators, half-second segments),
/// made once and kept in the build tree.
inline std::filesystem::path hlsFixture()
{
    const std::filesystem::path directory = std::filesystem::path(VANTREL_FIXTURE_CACHE) / "hls-2s";
    if (std::filesystem::exists(directory / "index.m3u8")) {
        return directory;
    }
    std::filesystem::create_directories(directory.parent_path());
    // Made aside and renamed into place, so test processes running at once never see half a
    // fixture.
    const std::filesystem::path scratch = directory.parent_path() / ("hls-2s." + std::to_string(::getpid()));
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    const bool made = run({"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                           "testsrc=duration=2:size=160x90:rate=10", "-f", "lavfi", "-i",
                           "sine=frequency=440:duration=2", "-c:v", "libx264", "-preset", "ultrafast", "-g", "5",
                           "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "hls", "-hls_time", "0.5",
                           "-hls_playlist_type", "vod", "-hls_segment_filename", (scratch / "seg%d.ts").string(),
                           (scratch / "index.m3u8").string()});
    if (!made) {
        std::filesystem::remove_all(scratch);
        return {};
    }
    std::error_code error;
    std::filesystem::rename(scratch, directory, error);
    if (error) {
        std::filesystem::remove_all(scratch); // another process got there first
    }
    return directory;
}

/// A two-second MP4 (H.264 and AAC from ffmpeg's generators), made once in the build tree.
inline std::filesystem::path mp4Fixture()
{
    const std::filesystem::path file = std::filesystem::path(VANTREL_FIXTURE_CACHE) / "clip-2s.mp4";
    if (std::filesystem::exists(file)) {
        return file;
    }
    std::filesystem::create_directories(file.parent_path());
    const std::filesystem::path scratch = file.parent_path() / ("clip-2s." + std::to_string(::getpid()) + ".mp4");
    if (!run({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
              "testsrc=duration=2:size=160x90:rate=10", "-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-c:v",
              "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", scratch.string()})) {
        return {};
    }
    std::error_code error;
    std::filesystem::rename(scratch, file, error);
    if (error) {
        std::filesystem::remove(scratch, error);
    }
    return file;
}

} // namespace Vantrel::Testing
