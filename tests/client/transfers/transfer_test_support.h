#pragma once

// Shared pieces of the transfer tests: the libcurl session as the offline session's URL
// session, a session over a scratch staging folder, and small file helpers.

#include "client/networking/OfflineDownloadSession.h"
#include "platform/CurlApplicationURLSession.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace Vantrel::Testing {

inline std::shared_ptr<VantrelNetwork::URLSession> makeLoopbackTransferSession(const URLSessionConfiguration& configuration)
{
    return std::make_shared<CurlApplicationURLSession>(configuration, nullptr);
}

inline std::string readFileBytes(const std::filesystem::path& path)
{
    std::ifstream input(path, std::ios::binary);
    std::stringstream bytes;
    bytes << input.rdbuf();
    return bytes.str();
}

/// Names of the items in a folder, sorted.
inline std::vector<std::string> folderItems(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// Collects diagnostic lines from any thread.
class LineCollector {
public:
    OfflineDownloadSession::Diagnostics sink()
    {
        return [this](const std::string& line) {
            std::lock_guard lock(lock_);
            lines_.push_back(line);
        };
    }
    std::vector<std::string> lines() const
    {
        std::lock_guard lock(lock_);
        return lines_;
    }
    bool contains(const std::string& start) const
    {
        std::lock_guard lock(lock_);
        return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& line) { return line.starts_with(start); });
    }

private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

} // namespace Vantrel::Testing
