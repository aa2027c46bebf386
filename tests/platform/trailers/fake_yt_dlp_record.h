#pragma once

// The stand-in yt-dlp's record of its runs for this test process (tests/tools/fake_yt_dlp.cpp
// writes it): "<temp>/fake-yt-dlp-<our pid>.txt", a "pid", "arg", "env" or "fd" line at a time.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Vantrel::Testing {

/// Empties the record when made and removes it when gone, so a run leaves no record behind,
/// whatever its verdict.
class FakeYtDlpRecord {
public:
    FakeYtDlpRecord() { clear(); }
    ~FakeYtDlpRecord() { clear(); }
    FakeYtDlpRecord(const FakeYtDlpRecord&) = delete;
    FakeYtDlpRecord& operator=(const FakeYtDlpRecord&) = delete;

    static std::filesystem::path path()
    {
        const char* temporary = std::getenv("TMPDIR");
        return std::filesystem::path(temporary && *temporary ? temporary : "/tmp") /
               ("fake-yt-dlp-" + std::to_string(::getpid()) + ".txt");
    }
    static bool exists() { return std::filesystem::exists(path()); }
    static void clear()
    {
        std::error_code ignored;
        std::filesystem::remove(path(), ignored);
    }
    /// The values of the lines of one kind the runs since the last clear wrote, in order.
    static std::vector<std::string> lines(const std::string& kind)
    {
        std::ifstream record(path());
        std::vector<std::string> values;
        for (std::string line; std::getline(record, line);) {
            if (line.starts_with(kind + " ")) {
                values.push_back(line.substr(kind.size() + 1));
            }
        }
        return values;
    }
};

} // namespace Vantrel::Testing
